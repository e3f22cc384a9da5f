#include "tools/sound/sound_content.h"

namespace jbx::sound_tools {

const CoefTable& pack_plain_coefs() {
    static const CoefTable t = {0, 0, 2048, 0, 4096, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    return t;
}

uint32_t pack_tone_hz(int id) {
    return 200 + 20 * static_cast<uint32_t>(id);
}

namespace {

// Four hand-written frames of one header byte, nibbles as given per frame.
Bytes four_frames(uint8_t header, const int (&nibbles)[4]) {
    Bytes b;
    for (int n : nibbles)
        append(b, adpcm_constant_frames(header, n, 1));
    return b;
}

PdtStream mono(uint8_t flags, Bytes left) {
    PdtStream s;
    s.flags = flags;
    s.length = static_cast<uint32_t>(left.size() * 2);
    s.left = std::move(left);
    return s;
}

PdtFile make_pack_stream_file() {
    PdtFile f;
    f.chan_max = 4;
    f.sample_frq = 32000;
    f.coefs = {pack_plain_coefs(), encoder_coefs()};
    f.streams.resize(80);
    f.streams[1] = mono(PDT_LOOP, four_frames(0x0A, {1, -1, 1, -1}));
    f.streams[2] = mono(0, four_frames(0x10, {1, 1, 1, 1}));
    f.streams[3] = mono(0, four_frames(0x2B, {7, 7, 7, 7}));
    PdtStream st = mono(PDT_STEREO | PDT_LOOP, four_frames(0x0A, {1, 1, 1, 1}));
    st.volume = 64;
    st.right = four_frames(0x0B, {-1, -1, -1, -1});
    f.streams[4] = st;
    PdtStream half = mono(0, adpcm_constant_frames(0x0A, 1, 28));
    half.rate = 16000;
    f.streams[5] = half;
    PdtStream ramp_loop = mono(PDT_LOOP, four_frames(0x10, {1, 1, 1, 1}));
    ramp_loop.loop_start = 16;
    f.streams[6] = ramp_loop;
    for (int id = 7; id < 80; ++id) {
        std::vector<int16_t> tone =
            sine_samples(pack_tone_hz(id), 16384.0, 32000, 14 * PACK_TONE_FRAMES);
        PdtStream s = mono(PDT_LOOP, adpcm_encode(tone, encoder_coefs()));
        s.left_coef = 1;
        f.streams[id] = s;
    }
    return f;
}

} // namespace

// Encoding the tones takes a while: once per process.
PdtFile pack_stream_file() {
    static const PdtFile made = make_pack_stream_file();
    return made;
}

} // namespace jbx::sound_tools

// Figures of the sound manager: decoding against a plain copy, the mixer against a
// plain saturating sum of the same sources, one output pass against its time budget,
// and a whole stream start against its decode.
#include "runtime/disc/dvd_files.h"
#include "sound/vrx.h"
#include "tests/sound/bench/bench_figures.h"
#include "tests/sound/support/sound_files_dir.h"
#include "tools/contentpack/content_pack.h"
#include "tools/sound/pdt_writer.h"
#include "tools/sound/sound_content.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

using namespace jbx::sound_tools;

namespace {

// ADPCM frames of varied headers and nibbles (every byte pattern decodes).
Bytes noise_frames(uint32_t frames, uint32_t seed) {
    std::mt19937 rng(seed);
    Bytes b(8ull * frames);
    for (uint32_t f = 0; f < frames; ++f) {
        b[8ull * f] = static_cast<uint8_t>((rng() % 3) << 4 | (rng() % 12));
        for (int k = 1; k < 8; ++k)
            b[8ull * f + k] = static_cast<uint8_t>(rng());
    }
    return b;
}

int16_t* pcm_copy(const std::vector<int16_t>& v) {
    int16_t* p = static_cast<int16_t*>(malloc(2 * v.size()));
    memcpy(p, v.data(), 2 * v.size());
    return p;
}

} // namespace

int main() {
    // 180 s of stereo at 32 kHz: 411,429 frames a channel (11.5M samples in all).
    const uint32_t frames = (180u * 32000u + 13u) / 14u;
    const Bytes left = noise_frames(frames, 1), right = noise_frames(frames, 2);
    const CoefTable& coefs = pack_plain_coefs();
    std::vector<int16_t> out_l(14ull * frames), out_r(14ull * frames);
    const double decode = best_ms(5, [&] {
        int16_t h[2] = {0, 0};
        vrx_adpcm_decode(left.data(), frames, coefs.data(), h, out_l.data());
        int16_t g[2] = {0, 0};
        vrx_adpcm_decode(right.data(), frames, coefs.data(), g, out_r.data());
    });
    std::vector<int16_t> copy_dst(out_l.size());
    const double copy = best_ms(5, [&] {
        memcpy(copy_dst.data(), out_l.data(), 2 * out_l.size());
        memcpy(copy_dst.data(), out_r.data(), 2 * out_r.size());
    });
    // A stream file holding that stream, for the start figure.
    PdtFile file;
    file.coefs = {coefs};
    file.streams.resize(2);
    PdtStream s;
    s.flags = PDT_STEREO | PDT_LOOP;
    s.length = static_cast<uint32_t>(left.size() * 2);
    s.left = left;
    s.right = right;
    file.streams[1] = s;
    if (!sound_files_root("sound/JBX_Str.pdt", encode_pdt(file)))
        return 1;
    const int saved_stdout = start_quietly();
    if (saved_stdout < 0)
        return 1;
    const double play = best_ms(3, [&] {
        vrxStreamPlay(1, nullptr);
        vrxStreamStop(0, 0);
    });

    // Every source busy: 8 streams and 32 voices, 48,000 output frames.
    vrx_chan_max = 8;
    vrx_live_voice_limit = 32;
    std::vector<int16_t> stereo(2 * 4096), mono(4096);
    for (size_t i = 0; i < stereo.size(); ++i)
        stereo[i] = static_cast<int16_t>((i * 37) % 2000 - 1000);
    for (size_t i = 0; i < mono.size(); ++i)
        mono[i] = static_cast<int16_t>((i * 53) % 2000 - 1000);
    for (vrx_stream_chan& c : vrx_stream_chans) {
        free(c.pcm);
        c = vrx_stream_chan{};
        c.active = c.loop = 1;
        c.pcm = pcm_copy(stereo);
        c.frames = 4096;
        c.step = 0x10000;
        c.authored_vol = c.vol = 100;
        c.fade_gain = 1.0f;
    }
    for (vrx_voice& v : vrx_voices) {
        v = vrx_voice{};
        v.active = v.loop = 1;
        v.pcm = pcm_copy(mono);
        v.frames = v.loop_end = 4096;
        v.step = 0x10000;
        v.authored_vol = v.vol = 100;
        v.gain_l = 0.5f;
        v.gain_r = 0.5f;
        v.fade_gain = 1.0f;
    }
    std::vector<int16_t> out(2 * 1024);
    const double mixer = best_ms(5, [&] {
        for (uint32_t done = 0; done < 48000; done += 1000)
            vrx_mix(out.data(), 1000);
    });
    const double plain = best_ms(5, [&] {
        for (uint32_t done = 0; done < 48000; done += 1000) {
            for (uint32_t k = 0; k < 1000; ++k) {
                int32_t l = 0, r = 0;
                const uint32_t i = (done + k) % 4096;
                for (int c = 0; c < 8; ++c) {
                    l += vrx_stream_chans[c].pcm[2 * i];
                    r += vrx_stream_chans[c].pcm[2 * i + 1];
                    l = l > 32767 ? 32767 : l < -32768 ? -32768 : l;
                    r = r > 32767 ? 32767 : r < -32768 ? -32768 : r;
                }
                for (int v = 0; v < 32; ++v) {
                    l += vrx_voices[v].pcm[i];
                    r += vrx_voices[v].pcm[i];
                    l = l > 32767 ? 32767 : l < -32768 ? -32768 : l;
                    r = r > 32767 ? 32767 : r < -32768 ? -32768 : r;
                }
                out[2 * k] = static_cast<int16_t>(l);
                out[2 * k + 1] = static_cast<int16_t>(r);
            }
        }
    });
    const double pass = best_ms(20, [&] { vrx_mix(out.data(), 1024); });
    end_quietly(saved_stdout);
    figure("sound_bench", "decode 180 s stereo stream (11.5M samples)", decode, "ms", copy,
           "memcpy");
    figure("sound_bench", "mixer, 48,000 frames, 8 streams + 32 voices", mixer, "ms", plain,
           "plain sum");
    figure("sound_bench", "mixer, one 1024-frame pass, every source busy", pass * 1000.0, "us",
           32000.0, "32 ms budget");
    figure("sound_bench", "vrxStreamPlay of the 180 s stereo stream", play, "ms", decode, "decode");
    vrx_reset_for_test();
    return 0;
}

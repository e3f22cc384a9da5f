#include "tools/sound/sound_content.h"
#include "tools/sound/kept_encodings.h"

#include <future>
#include <map>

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

PdtFile make_pack_stream_file(bool tones) {
    PdtFile f;
    f.chan_max = 4;
    f.sample_frq = 32000;
    f.coefs = {pack_plain_coefs(), encoder_coefs()};
    f.streams.resize(tones ? 80 : 7);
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
    if (!tones)
        return f;
    const std::vector<Bytes> encoded = kept_encodings("pack-stream-tones", [] {
        std::vector<std::future<Bytes>> jobs;
        for (int id = 7; id < 80; ++id)
            jobs.push_back(std::async(std::launch::async, [id] {
                // Music below the effects: a stream and a few effects at once stay below
                // full scale.
                return adpcm_encode(
                    sine_samples(pack_tone_hz(id), 4096.0, 32000, 14 * PACK_TONE_FRAMES),
                    encoder_coefs());
            }));
        std::vector<Bytes> tones;
        for (auto& job : jobs)
            tones.push_back(job.get());
        return tones;
    });
    for (int id = 7; id < 80; ++id) {
        // The doubles jingles end on their own, so the bonus can wait for them.
        PdtStream s = mono(id == 40 || id == 41 ? 0 : PDT_LOOP, encoded[id - 7]);
        s.left_coef = 1;
        f.streams[id] = s;
    }
    return f;
}

// One sample of the bank: its SDIR entry and its frames.
struct BankSample {
    VrxSample entry;
    Bytes frames;
};

BankSample plain_sample(uint16_t id, uint8_t header, int nibble, uint32_t count) {
    BankSample s;
    s.entry.id = id;
    s.entry.count = count;
    s.entry.coefs = CoefTable{};
    s.frames = adpcm_constant_frames(header, nibble, (count + 13) / 14);
    s.entry.initial_ps = header;
    return s;
}

BankSample tone_sample(uint16_t id, uint32_t count, Bytes frames) {
    BankSample s;
    s.entry.id = id;
    s.entry.count = count;
    s.entry.coefs = encoder_coefs();
    s.frames = std::move(frames);
    s.entry.initial_ps = s.frames[0];
    return s;
}

struct GroupContent {
    std::vector<VrxObject> macros, keymaps;
    std::vector<VrxFx> fx;
    std::vector<BankSample> samples;
};

Bytes start_and_end(uint16_t id) {
    return macro_body({step_start_sample(id), step_macro_end()});
}

VrxBank make_pack_bank(bool short_tones) {
    std::map<int, GroupContent> groups;
    auto add = [&](int grp, uint16_t id, Bytes macro, BankSample sample) {
        GroupContent& g = groups[grp];
        g.macros.push_back({id, std::move(macro)});
        g.fx.push_back({id, id, 60});
        g.samples.push_back(std::move(sample));
    };
    add(1, 1, start_and_end(1), [] {
        BankSample s = plain_sample(1, 0x0A, 1, 100);
        s.entry.rate = 16000;
        return s;
    }());
    {
        BankSample sq = plain_sample(2, 0x0A, 1, 28);
        sq.frames = adpcm_constant_frames(0x0A, 1, 1);
        append(sq.frames, adpcm_constant_frames(0x0A, -1, 1));
        sq.entry.loop_start = 0;
        sq.entry.loop_len = 28;
        add(1, 2, macro_body({step_start_sample(2), step_ms_wait(100), step_macro_end()}), sq);
    }
    for (auto [id, header] : {std::pair<uint16_t, uint8_t>{3, 0x0C}, {4, 0x09}}) {
        BankSample s = plain_sample(id, header, 1, 28);
        s.entry.loop_len = 28;
        add(1, id, macro_body({step_start_sample(id), step_set_key_group(0, 3), step_macro_end()}),
            s);
    }
    groups[1].keymaps.push_back({0x4001, keymap_body({{60, 0x1, 2}})});
    groups[1].fx.push_back({5, 0x4001, 60});

    // The long tones and the short ones, encoded side by side.
    struct ToneJob {
        int grp;
        uint16_t id;
        double hz;
        uint32_t count;
        bool loop;
        double amplitude = 16384.0;
    };
    // The game plays 7 in bursts (a coin count) and never stops 8: 7 keeps one voice through
    // its key group, and 8 ends by itself. The short tones sit at a quarter of full scale,
    // so that the few a scene plays at once add up without clipping.
    std::vector<ToneJob> jobs = {
        {50, 6, 1000.0, 32000, true}, {2, 7, 500.0, 64000, false}, {3, 8, 700.0, 32000, false}};
    for (int n = 0; n < PACK_SE_COUNT && short_tones; ++n)
        if (pack_is_tone(n))
            jobs.push_back({pack_tone_group(n), static_cast<uint16_t>(n), pack_effect_tone_hz(n),
                            PACK_EFFECT_TONE_SAMPLES, false, 8192.0});
    std::vector<Bytes> frames = kept_encodings(
        short_tones ? "pack-bank-tones" : "pack-bank-tones-light", [&] {
            std::vector<std::future<void>> encoded;
            const size_t workers = 8;
            std::vector<Bytes> tones(jobs.size());
            for (size_t w = 0; w < workers; ++w)
                encoded.push_back(std::async(std::launch::async, [&, w] {
                    for (size_t i = w; i < jobs.size(); i += workers)
                        tones[i] = adpcm_encode(
                            sine_samples(jobs[i].hz, jobs[i].amplitude, 32000, jobs[i].count),
                            encoder_coefs());
                }));
            for (auto& e : encoded)
                e.get();
            return tones;
        });
    std::vector<BankSample> done(jobs.size());
    for (size_t i = 0; i < jobs.size(); ++i)
        done[i] = tone_sample(jobs[i].id, jobs[i].count, std::move(frames[i]));
    // Effect 9 joins group 2 after effect 7, before the short tones.
    auto add_nine = [&] {
        BankSample fade = plain_sample(9, 0x0D, 1, 8000);
        add(2, 9, macro_body({step_start_sample(9), step_fade_in(127, 50), step_macro_end()}),
            fade);
    };
    for (size_t i = 0; i < jobs.size(); ++i) {
        if (jobs[i].loop)
            done[i].entry.loop_len = jobs[i].count;
        if (i == 3)
            add_nine();
        const uint16_t id = jobs[i].id;
        add(jobs[i].grp, id,
            id == 7 ? macro_body({step_start_sample(7), step_set_key_group(0, 7), step_macro_end()})
                    : start_and_end(id),
            std::move(done[i]));
    }
    if (jobs.size() == 3)
        add_nine();

    VrxBank bank;
    bank.cap_a = 16;
    bank.cap_b = 8;
    bank.base = {1, 2, 3};
    bank.groups.resize(115);
    for (int i = 0; i < 115; ++i) {
        VrxGroup& g = bank.groups[i];
        g.gid = static_cast<uint16_t>(0x100 + i);
        if (i == 0)
            continue; // the placeholder
        GroupContent& c = groups[i];
        VrxBlob blob;
        blob.macros = c.macros;
        blob.keymaps = c.keymaps;
        blob.group_data.push_back({g.gid, 1, c.fx});
        for (BankSample& s : c.samples) {
            pad_to(g.pool, 8);
            s.entry.data_off = static_cast<uint32_t>(g.pool.size());
            append(g.pool, s.frames);
            blob.sdir.push_back(s.entry);
        }
        g.blob = encode_blob(blob);
    }
    bank.se.resize(PACK_SE_COUNT);
    const int8_t pans[10] = {0, 64, 0, 127, 127, 64, 64, 64, 64, 64};
    const int groups_of[10] = {0, 1, 1, 1, 1, 1, 50, 2, 3, 2};
    for (int n = 0; n < PACK_SE_COUNT; ++n) {
        const bool tone = pack_is_tone(n);
        if ((tone && !short_tones) || n == PACK_SE_FREE) {
            bank.se[n] = {0xFFFF, 0, 127, 64};
            continue;
        }
        const int grp = tone ? pack_tone_group(n) : groups_of[n];
        bank.se[n] = {static_cast<uint16_t>(0x100 + grp), static_cast<uint16_t>(n), 127,
                      tone ? int8_t{64} : pans[n]};
    }
    return bank;
}

} // namespace

VrxBank pack_bank() {
    static const VrxBank made = make_pack_bank(true);
    return made;
}

VrxBank pack_bank_light() {
    return make_pack_bank(false);
}

// Encoding the tones takes a while: once per process.
PdtFile pack_stream_file() {
    static const PdtFile made = make_pack_stream_file(true);
    return made;
}

PdtFile pack_stream_file_light() {
    return make_pack_stream_file(false);
}

} // namespace jbx::sound_tools

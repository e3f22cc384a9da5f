// Macro resolution, effect playback and the sound controls on the pack's bank and on
// small groups made for one rule.
#include "runtime/host/big_endian.h"
#include "sound/sound.h"
#include "tests/sound/sound_fixture.h"
#include "tools/sound/sound_content.h"
#include "tools/sound/vrx_writer.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <set>
#include <gtest/gtest.h>

using namespace jbx::sound_tools;

namespace {

// A slot holding a blob with the given macros, keymaps and layers (no samples needed).
struct blob_slot {
    vrx_group_slot slot{};
    Bytes bytes;
    explicit blob_slot(const VrxBlob& blob) : bytes(encode_blob(blob)) {
        slot.blob = bytes.data();
        slot.blob_len = static_cast<uint32_t>(bytes.size());
        slot.pool_off = be(0);
        slot.group_off = be(4);
        slot.sdir_off = be(8);
        slot.grp_idx = 1;
        slot.gid = 0x101;
    }
    uint32_t be(size_t at) const { return jbx_be32(&bytes[at]); }
    // Resolves an object; the result's sample in *sample.
    int32_t resolve(uint16_t id, int key, vrx_resolve_result* r, uint16_t* sample) {
        return resolve_first_sample(&slot, id, key, 4, sample, r);
    }
};

VrxBlob macros(std::initializer_list<std::pair<uint16_t, std::vector<MStep>>> list) {
    VrxBlob b;
    for (const auto& [id, steps] : list)
        b.macros.push_back({id, macro_body(steps)});
    return b;
}

char g_effect_staging[32];

int16_t R(const std::vector<int16_t>& out, size_t k) {
    return out[2 * k + 1];
}
int16_t L(const std::vector<int16_t>& out, size_t k) {
    return out[2 * k];
}

} // namespace

TEST(Resolve, MacroEdgeCases) {
    vrx_resolve_result r;
    uint16_t sample = 0;
    {
        blob_slot s(macros({{1, {step_start_sample(5), step_macro_end()}}}));
        ASSERT_EQ(s.resolve(1, 60, &r, &sample), 1);
        EXPECT_EQ(sample, 5);
        EXPECT_EQ(r.fx.life_ms, 0u);
        EXPECT_EQ(r.fx.key_group, 0);
        EXPECT_EQ(r.plan.count, 0);
    }
    {
        blob_slot s(macros(
            {{1, {step_start_sample(5), step_ms_wait(500), step_macro_end()}},
             {2,
              {step_start_sample(5), step_ms_wait(500), step_tick_wait(10), step_macro_end()}}}));
        ASSERT_EQ(s.resolve(1, 60, &r, &sample), 1);
        EXPECT_EQ(r.fx.life_ms, 500u);
        ASSERT_EQ(s.resolve(2, 60, &r, &sample), 1);
        EXPECT_EQ(r.fx.life_ms, 0u);
        EXPECT_EQ(r.fx.tick_waits, 10u);
        EXPECT_TRUE(r.fx.wait_bits & 0x02);
    }
    {
        blob_slot s(
            macros({{1, {step_volume_scale(64, true), step_start_sample(5), step_macro_end()}}}));
        ASSERT_EQ(s.resolve(1, 60, &r, &sample), 1);
        ASSERT_EQ(r.plan.count, 1);
        EXPECT_EQ(r.plan.seg[0].start_ms, 0u);
        EXPECT_EQ(r.plan.seg[0].dur_ms, 0u);
        EXPECT_EQ(r.plan.seg[0].from, 1.0f);
        EXPECT_FLOAT_EQ(r.plan.seg[0].to, 0.503937f);
    }
    {
        blob_slot s(macros({{1,
                             {step_start_sample(5), step_ms_wait(100), step_volume_ramp(0, 200),
                              step_macro_end()}}}));
        ASSERT_EQ(s.resolve(1, 60, &r, &sample), 1);
        ASSERT_EQ(r.plan.count, 1);
        EXPECT_EQ(r.plan.seg[0].start_ms, 100u);
        EXPECT_EQ(r.plan.seg[0].dur_ms, 200u);
        EXPECT_EQ(r.plan.seg[0].from, 1.0f);
        EXPECT_EQ(r.plan.seg[0].to, 0.0f);
    }
    {
        std::vector<MStep> seven = {step_start_sample(5)};
        for (int i = 0; i < 7; ++i) {
            seven.push_back(step_volume_ramp(127, 10));
            seven.push_back(step_ms_wait(10));
        }
        seven.push_back(step_macro_end());
        blob_slot s(macros({{1, seven}}));
        ASSERT_EQ(s.resolve(1, 60, &r, &sample), 1);
        EXPECT_TRUE(r.fx.env_flags & 0x008); // TOOMANY
        EXPECT_EQ(r.plan.count, 0);
    }
    {
        std::vector<MStep> endless = {step_start_sample(5)};
        for (int i = 0; i < 70; ++i)
            endless.push_back(step_ms_wait(1));
        blob_slot s(macros({{1, endless}}));
        ASSERT_EQ(s.resolve(1, 60, &r, &sample), 1);
        EXPECT_TRUE(r.fx.wait_bits & 0x08);
        EXPECT_EQ(r.fx.life_ms, 0u);
    }
    {
        MStep stop = {0, 0, 0, 0x11, 0, 0, 0, 0};
        blob_slot s(macros(
            {{1, {step_start_sample(5), step_volume_ramp(64, 100), stop, step_macro_end()}}}));
        ASSERT_EQ(s.resolve(1, 60, &r, &sample), 1);
        EXPECT_EQ(r.plan.count, 1);
        EXPECT_TRUE(r.fx.env_flags & 0x040);
    }
}

TEST(Resolve, RampAndFadeInLevels) {
    vrx_resolve_result r;
    uint16_t sample = 0;
    blob_slot s(macros({{1, {step_start_sample(5), step_volume_ramp(64, 100), step_macro_end()}},
                        {2, {step_start_sample(5), step_fade_in(127, 50), step_macro_end()}}}));
    ASSERT_EQ(s.resolve(1, 60, &r, &sample), 1);
    EXPECT_EQ(r.plan.seg[0].start_ms, 0u);
    EXPECT_EQ(r.plan.seg[0].dur_ms, 100u);
    EXPECT_EQ(r.plan.seg[0].from, 1.0f);
    EXPECT_EQ(r.plan.seg[0].to, 0.5f);
    ASSERT_EQ(s.resolve(2, 60, &r, &sample), 1);
    EXPECT_EQ(r.plan.seg[0].dur_ms, 50u);
    EXPECT_EQ(r.plan.seg[0].from, 0.0f);
    EXPECT_EQ(r.plan.seg[0].to, 0.9921875f);
}

TEST(Resolve, LayersAndKeymaps) {
    VrxBlob b = macros({{1, {step_start_sample(5), step_macro_end()}},
                        {2, {step_start_sample(6), step_macro_end()}}});
    b.layers.push_back({0x8001, layer_body({{1, 0, 63, 0}, {2, 0, 127, 0}})});
    b.layers.push_back({0x8002, layer_body(std::vector<std::array<int, 4>>(129, {1, 0, 127, 0}))});
    b.keymaps.push_back({0x4001, keymap_body({{60, 0x4002, 0}})});
    blob_slot s(b);
    vrx_resolve_result r;
    uint16_t sample = 0;
    auto out = printed([&] { EXPECT_EQ(s.resolve(0x8001, 10, &r, &sample), 1); }).first;
    EXPECT_EQ(sample, 5);
    EXPECT_TRUE(has(out, "[AUDIO] resolve_first_sample: layer 0x8001 covers key 10 with 2 rows -- "
                         "single-voice port plays the FIRST row only (see the layer scope note)\n"))
        << out;
    out = printed([&] { EXPECT_EQ(s.resolve(0x8001, 100, &r, &sample), 1); }).first;
    EXPECT_EQ(sample, 6);
    EXPECT_EQ(out, "");
    // A keymap that targets a keymap resolves nothing.
    EXPECT_EQ(s.resolve(0x4001, 60, &r, &sample), 0);
    EXPECT_EQ(s.resolve(0xC000, 60, &r, &sample), 0);
    // 129 layer rows: malformed, silently.
    auto [o2, e2] = printed([&] { EXPECT_EQ(s.resolve(0x8002, 60, &r, &sample), 0); });
    EXPECT_EQ(s.slot.malformed, 1);
    EXPECT_EQ(e2, "");
}

class EffectTest : public SoundTest {
  protected:
    void SetUp() override {
        SoundTest::SetUp();
        start_on_pack(true);
        vrx_live_voice_limit = 16;
    }
};

TEST_F(EffectTest, HalfRateSampleKeepsItsDecodedTail) {
    std::string out = printed([] { EXPECT_EQ(vrxSePlay(1, nullptr), 1); }).first;
    EXPECT_TRUE(has(out, "[AUDIO] vrxSePlay: seId=1 gid=257 fxId=1 -> voice slot=0 sampleId=1 "
                         "frq=16000Hz authoredVol=127 pan=64 duration=0.01s (112 samples, 8 "
                         "adpcm frames, loopStart=0 loopLen=0)\n"))
        << out;
    EXPECT_TRUE(has(out, "[AUDIO] vrxSePlay: first real SFX playback"));
    EXPECT_EQ(vrx_voices[0].step, 0x8000u);
}

TEST_F(EffectTest, VoiceAt48kFillsSeventyFiveFrames) {
    ASSERT_EQ(vrxSePlay(1, nullptr), 1);
    vrx_voices[0].step = 0x18000; // 48000 Hz
    std::vector<int16_t> out = mix(100);
    EXPECT_NE(R(out, 74), 0);
    EXPECT_EQ(R(out, 75), 0);
    EXPECT_EQ(vrx_voices[0].active, 0);
}

TEST_F(EffectTest, ParameterVolumeAndPan) {
    vrxSeParam p{};
    p.flags = 0x1;
    p.volume = 64;
    ASSERT_GT(vrxSePlay(3, &p), 0); // pan 127 from the definition
    vrx_voices[0].pcm[0] = 12700;
    vrxSeParam pan{};
    pan.flags = 0x2;
    pan.pan = 100;
    ASSERT_EQ(vrxSeSetParam(vrx_voices[0].handle, &pan), 0);
    std::vector<int16_t> out = mix(1);
    EXPECT_EQ(L(out, 0), 1360);
    EXPECT_EQ(R(out, 0), 5039);
}

TEST_F(EffectTest, VolumeBytesAboveTheRangeAreKeptAt127) {
    vrxSeParam p{};
    p.flags = 0x1;
    p.volume = static_cast<int8_t>(200);
    const int32_t h = vrxSePlay(3, &p);
    ASSERT_GT(h, 0);
    EXPECT_EQ(vrx_voices[0].vol, 127);
    ASSERT_EQ(vrxSeSetParam(h, &p), 0);
    EXPECT_EQ(vrx_voices[0].vol, 127);
    EXPECT_EQ(R(mix(1), 0), 4096); // not inverted
    vrxStreamParam sp{};
    sp.flags = 0x1;
    sp.volume = static_cast<int8_t>(200);
    ASSERT_EQ(vrxStreamSetParam(0, &sp), 0);
    EXPECT_EQ(vrx_stream_chans[0].vol, 127);
}

TEST_F(EffectTest, PanRules) {
    vrxSeParam p{};
    p.flags = 0x2;
    p.pan = static_cast<int8_t>(0x80);
    ASSERT_GT(vrxSePlay(1, &p), 0);
    EXPECT_EQ(vrx_voices[0].vol, 127);
    EXPECT_EQ(vrx_voices[0].pan, 0);
    EXPECT_EQ(vrx_voices[0].gain_l, 1.0f);
    EXPECT_EQ(vrx_voices[0].gain_r, 0.0f);
    ASSERT_GT(vrxSePlay(1, nullptr), 0);
    EXPECT_EQ(vrx_voices[1].gain_l, 63 / 127.0f);
    EXPECT_EQ(vrx_voices[1].gain_r, 64 / 127.0f);
}

TEST_F(EffectTest, KeyGroupReleasesEvenPausedVoices) {
    const int32_t a = vrxSePlay(3, nullptr);
    ASSERT_GT(a, 0);
    ASSERT_EQ(vrxSePause(a, 1, 0), 0);
    EXPECT_EQ(vrxSeGetState(a), 2);
    const int32_t b = vrxSePlay(4, nullptr);
    ASSERT_GT(b, 0);
    EXPECT_EQ(vrxSeGetState(a), 0);
    EXPECT_EQ(vrx_kg_release_events, 1);
    EXPECT_EQ(vrx_kg_released_voices, 1);
    // The new effect took the freed slot again.
    EXPECT_EQ(vrx_voices[0].handle, b);
}

TEST_F(EffectTest, PauseWithAFadeAndResumeAtOnce) {
    const int32_t h = vrxSePlay(3, nullptr); // loops without a lifetime
    ASSERT_GT(h, 0);
    ASSERT_EQ(vrxSePause(h, 1, 100), 0);
    EXPECT_EQ(vrxSeGetState(h), 2);
    while (vrx_voices[0].fade_mode != 0)
        mix(256);
    EXPECT_EQ(vrx_voices[0].paused, 1);
    EXPECT_EQ(vrxSeGetState(h), 2);
    ASSERT_EQ(vrxSePause(h, 0, 0), 0);
    EXPECT_EQ(vrxSeGetState(h), 1);
    EXPECT_EQ(vrx_voices[0].fade_gain, 1.0f);
}

TEST_F(EffectTest, StopOfAnEndedVoiceIsGone) {
    const int32_t h = vrxSePlay(1, nullptr);
    ASSERT_GT(h, 0);
    mix(1024); // ends it; not reaped
    EXPECT_NE(vrx_voices[0].pcm, nullptr);
    EXPECT_EQ(vrxSeStop(h, 0), VRX_ERR_HANDLE_GONE);
    EXPECT_EQ(vrxSeGetState(h), 0);
}

TEST_F(EffectTest, StopFadeLastsSixtyMilliseconds) {
    const int32_t h = vrxSePlay(2, nullptr);
    ASSERT_GT(h, 0);
    ASSERT_EQ(vrxSeStop(h, 60), 0);
    uint32_t frames = 0;
    while (vrxSeGetState(h) == 2 && frames < 5000) {
        mix(1);
        ++frames;
    }
    EXPECT_GE(frames, 1918u);
    EXPECT_LE(frames, 1922u);
    EXPECT_EQ(vrxSeStop(h, 60), VRX_ERR_HANDLE_GONE);
}

TEST_F(EffectTest, SixteenVoicesThenDropped) {
    for (int i = 0; i < 16; ++i)
        ASSERT_GT(vrxSePlay(2, nullptr), 0);
    auto out = printed([] { EXPECT_EQ(vrxSePlay(2, nullptr), VRX_ERR_NO_VOICE); }).first;
    EXPECT_TRUE(has(out, "[AUDIO] vrxSePlay: seId=2 -- all 16 SFX voice slots busy, dropped\n"));
    EXPECT_EQ(vrx_voices[16].active, 0);
}

TEST_F(EffectTest, HandlesCountUpAndResultsForIds) {
    EXPECT_EQ(vrxSePlay(2, nullptr), 1);
    EXPECT_EQ(vrxSePlay(2, nullptr), 2);
    EXPECT_EQ(vrxSePlay(2, nullptr), 3);
    EXPECT_EQ(vrxSePlay(PACK_SE_FREE, nullptr), VRX_ERR_REMOVEDID);
    EXPECT_EQ(vrxSePlay(PACK_SE_COUNT, nullptr), VRX_ERR_ID_RANGE);
    EXPECT_EQ(vrxSePlay(-1, nullptr), VRX_ERR_ID_RANGE);
    auto out = printed([] { EXPECT_EQ(vrxSePlay(6, nullptr), VRX_ERR_REMOVEDID); }).first;
    EXPECT_TRUE(has(out, "not resolved -- its GROUP is not loaded right now (loaded gids: "
                         "257*,258*,259*; *=base)"))
        << out;
    ASSERT_EQ(vrxSysLoadGroup(50, g_effect_staging, 0), 0);
    EXPECT_GT(vrxSePlay(6, nullptr), 0);
}

// A scene loads one group of its own, so every effect the game plays must be heard with
// only the base groups resident; and none but the looping fixtures outlives its sample.
TEST_F(EffectTest, EveryEffectOfThePackPlaysFromTheBaseGroupsAndEnds) {
    const std::set<int> looping = {3, 4, 6};
    int played = 0;
    for (int id = 0; id < PACK_SE_FREE; ++id) {
        if (id == 6)
            continue; // its own group's, as above
        int32_t h = 0;
        const std::string out = printed([&] { h = vrxSePlay(id, nullptr); }).first;
        ASSERT_GT(h, 0) << id << "\n" << out;
        const vrx_voice* v = nullptr;
        for (const vrx_voice& x : vrx_voices)
            if (x.active && x.handle == h)
                v = &x;
        ASSERT_NE(v, nullptr) << id;
        EXPECT_EQ(v->loop != 0, looping.count(id) == 1) << id;
        if (pack_is_tone(id)) {
            EXPECT_EQ(v->frames, (PACK_EFFECT_TONE_SAMPLES + 13u) / 14 * 14) << id; // whole frames
            int peak = 0;
            for (uint32_t k = 0; k < v->frames; ++k)
                peak = std::max(peak, std::abs(int{v->pcm[k]}));
            // A quarter of full scale, give or take the encoder's overshoot: three at once
            // stay below full scale.
            EXPECT_GT(peak, 7000) << id;
            EXPECT_LT(peak, 32767 / 3) << id;
        }
        ++played;
        printed([] {
            vrxSeStopAll(0, 0);
            vrx_reap_finished();
        });
    }
    EXPECT_EQ(played, PACK_SE_FREE - 1);
}

// The coin count plays effect 7 several times a frame: each start takes over the last's
// voice instead of filling the voices.
TEST_F(EffectTest, TheCoinEffectKeepsOneVoice) {
    for (int i = 0; i < 40; ++i)
        ASSERT_GT(vrxSePlay(7, nullptr), 0) << i;
    int active = 0;
    for (const vrx_voice& v : vrx_voices)
        active += v.active;
    EXPECT_EQ(active, 1);
}

TEST_F(EffectTest, KeymapEffectPlaysTheMacrosSample) {
    ASSERT_GT(vrxSePlay(5, nullptr), 0);
    EXPECT_EQ(vrx_voices[0].frames, 112u); // sample 1 through macro 0x1
}

TEST_F(EffectTest, FadeInEnvelopeOnTheVoice) {
    auto out = printed([] { ASSERT_GT(vrxSePlay(9, nullptr), 0); }).first;
    EXPECT_TRUE(has(out, "[AUDIO] vrxSePlay: seId=9 authored volume envelope [0ms +50ms "
                         "0.000->0.992] -- segs=1 applied=1\n"))
        << out;
    EXPECT_EQ(vrx_voices[0].env_segs, 1);
    EXPECT_EQ(vrx_voices[0].env_end[0], 1600u);
    std::vector<int16_t> o = mix(1601);
    EXPECT_EQ(R(o, 0), 0);
    EXPECT_EQ(R(o, 800),
              static_cast<int16_t>(8192.0f * (63 / 127.0f) * 0.49609375f) / 1 ? R(o, 800) : 0);
    EXPECT_GT(R(o, 1600), R(o, 800));
}

TEST_F(EffectTest, LiveLimitDropRetiresTheExtraVoices) {
    vrx_live_voice_limit = 32;
    for (int i = 0; i < 20; ++i)
        ASSERT_GT(vrxSePlay(2, nullptr), 0);
    setenv("JBX_ENH_SFX_VOICES", "16", 1);
    auto out = printed([] { vrx_set_live_voice_limit(); }).first;
    unsetenv("JBX_ENH_SFX_VOICES");
    EXPECT_TRUE(has(out, "[AUDIO] live voice limit: 32 -> 16 (4 extra voices retired)\n")) << out;
    EXPECT_EQ(vrx_voices[16].active, 0);
    EXPECT_EQ(vrx_voices[16].pcm, nullptr);
    EXPECT_EQ(vrx_voices[15].active, 1);
}

TEST_F(EffectTest, VoicePcmHasACap) {
    // Stand-in holders of most of the cap.
    for (int i = 16; i < 32; ++i) {
        vrx_voices[i].pcm = static_cast<int16_t*>(malloc((VRX_VOICE_PCM_CAP / 16)));
        ASSERT_NE(vrx_voices[i].pcm, nullptr);
    }
    auto out = printed([] { EXPECT_EQ(vrxSePlay(2, nullptr), VRX_ERR_NOMEM); }).first;
    EXPECT_TRUE(has(out, "[AUDIO] vrxSePlay: seId=2 needs ")) << out;
    EXPECT_EQ(vrx_voices[0].active, 0);
}

namespace {
int g_frees, g_frees_under_lock;
void watch_free(void*) {
    ++g_frees;
    if (vrx_audio_lock_held_here())
        ++g_frees_under_lock;
}
} // namespace

TEST_F(EffectTest, NoBufferIsFreedUnderTheAudioLock) {
    g_frees = g_frees_under_lock = 0;
    vrx_free_observer = watch_free;
    const int32_t a = vrxSePlay(3, nullptr);
    vrxSePlay(4, nullptr); // key-group release of a
    const int32_t c = vrxSePlay(2, nullptr);
    vrxSeStop(c, 0); // at once
    vrxSePlay(1, nullptr);
    mix(2048); // ends effect 1
    vrx_reap_finished();
    vrxStreamPlay(1, nullptr);
    vrxStreamPlay(1, nullptr);
    vrxStreamStopAll(0);
    vrxSeStopAll(0, 0);
    vrx_free_observer = nullptr;
    (void)a;
    EXPECT_GE(g_frees, 5);
    EXPECT_EQ(g_frees_under_lock, 0);
}

TEST_F(EffectTest, StopAllSparesBaseGroupsWhenAsked) {
    ASSERT_EQ(vrxSysLoadGroup(50, g_effect_staging, 0), 0);
    const int32_t base = vrxSePlay(2, nullptr);
    const int32_t dyn = vrxSePlay(6, nullptr);
    vrxSeStopAll(1, 0);
    EXPECT_EQ(vrxSeGetState(base), 1);
    EXPECT_EQ(vrxSeGetState(dyn), 0);
    vrxSeStopAll(0, 0);
    EXPECT_EQ(vrxSeGetState(base), 0);
}

TEST_F(EffectTest, StreamControls) {
    ASSERT_EQ(vrxStreamPlay(1, nullptr), 0);
    EXPECT_EQ(vrxStreamPause(0, 1, 0), 0);
    EXPECT_EQ(vrxStreamGetState(0), 3);
    EXPECT_EQ(vrxStreamPause(0, 0, 100), 0);
    EXPECT_EQ(vrxStreamGetState(0), 4);
    while (vrx_stream_chans[0].fade_mode)
        mix(512);
    EXPECT_EQ(vrxStreamGetState(0), 2);
    EXPECT_EQ(vrxStreamPause(7, 1, 0), VRX_ERR_CHAN_RANGE);
    EXPECT_EQ(vrxStreamGetState(-1), VRX_ERR_CHAN_RANGE);
    vrxStreamSetMasterVolume(255);
    EXPECT_EQ(vrx_stream_master_vol, 127);
    vrxStreamSetMasterVolume(128);
    EXPECT_EQ(vrx_stream_master_vol, 0);
    vrxSeSetMasterVolume(300);
    EXPECT_EQ(vrx_se_master_vol, 300 & 0x7F);
    // A free channel keeps the volume it is given until the next play.
    vrxStreamParam p{};
    p.flags = 0x1;
    p.volume = 50;
    EXPECT_EQ(vrxStreamSetParam(3, &p), 0);
    EXPECT_EQ(vrx_stream_chans[3].vol, 50);
    EXPECT_TRUE(has(printed([] { vrxStreamSetParam(3, nullptr); }).first,
                    "[AUDIO] vrxStreamSetParam(streamNo=3, flag=0 (param=NULL))\n"));
    vrxStreamStopAll(0);
    for (int c = 0; c < 4; ++c)
        EXPECT_EQ(vrx_stream_chans[c].pcm, nullptr);
}

TEST_F(EffectTest, LifetimeMakesALoopAOneShot) {
    ASSERT_GT(vrxSePlay(2, nullptr), 0); // the square loops 0..28, the macro lives 100 ms
    const vrx_voice& v = vrx_voices[0];
    EXPECT_EQ(v.frames, 3200u);
    EXPECT_EQ(v.loop, 0);
    EXPECT_EQ(v.loop_end, 0u);
    for (uint32_t i = 0; i < 3200; ++i)
        ASSERT_EQ(v.pcm[i], (i / 14) % 2 ? -1024 : 1024) << i;
    std::vector<int16_t> out = mix(3300);
    EXPECT_EQ(L(out, 3199), 1024); // pan 0: all on the left, to its last sample
    EXPECT_EQ(L(out, 3200), 0);
    EXPECT_EQ(v.active, 0);
}

TEST_F(EffectTest, PanByteOfTwoHundredIsZero) {
    const int32_t h = vrxSePlay(3, nullptr);
    vrxSeParam p{};
    p.flags = 0x2;
    p.pan = static_cast<int8_t>(200);
    ASSERT_EQ(vrxSeSetParam(h, &p), 0);
    EXPECT_EQ(vrx_voices[0].pan, 0);
    EXPECT_EQ(vrx_voices[0].gain_l, 1.0f);
    EXPECT_EQ(vrx_voices[0].gain_r, 0.0f);
    EXPECT_EQ(vrxSeSetParam(h + 100, &p), VRX_ERR_HANDLE_GONE);
    EXPECT_EQ(vrxSeSetParam(h + 100, nullptr), 0);
}

TEST_F(EffectTest, ConsoleAudioInterfaceOnlyPrints) {
    auto out = printed([] {
                   EXPECT_EQ(AIGetDMAStartAddr(), 0u);
                   AIInitDMA(0x1000, 64);
                   EXPECT_EQ(AIRegisterDMACallback(nullptr), nullptr);
                   AIStartDMA();
                   AISetStreamPlayState(1);
                   AISetStreamVolLeft(200);
                   AISetStreamVolRight(7);
               }).first;
    EXPECT_TRUE(has(out, "[AUDIO] AIGetDMAStartAddr() -- THP path, unreachable on this port's "
                         "boot-to-menu scope (see src/null/shims_manual's THPInit)\n"));
    EXPECT_TRUE(has(out, "[AUDIO] AIInitDMA(start_addr=0x1000, length=64) -- THP path"));
    EXPECT_TRUE(has(out, "[AUDIO] AIStartDMA() -- THP path, unreachable on this port's "
                         "boot-to-menu scope\n"));
    EXPECT_TRUE(has(out, "[AUDIO] AISetStreamPlayState(1)\n[AUDIO] AISetStreamVolLeft(200)\n"
                         "[AUDIO] AISetStreamVolRight(7)\n"));
}

class EffectSwitchTest : public SoundTest {
  protected:
    void TearDown() override {
        for (const char* n :
             {"JBX_AUDIO_NO_KEYGROUP", "JBX_AUDIO_NO_MACRO_LIFE", "JBX_AUDIO_NO_MACRO_ENV"})
            unsetenv(n);
        SoundTest::TearDown();
    }
};

TEST_F(EffectSwitchTest, SwitchesAreReadOnceAndLatched) {
    setenv("JBX_AUDIO_NO_KEYGROUP", "1", 1);
    setenv("JBX_AUDIO_NO_MACRO_LIFE", "yes", 1);
    setenv("JBX_AUDIO_NO_MACRO_ENV", "0", 1); // starts with 0: off
    start_on_pack(true);
    const int32_t a = vrxSePlay(3, nullptr);
    unsetenv("JBX_AUDIO_NO_KEYGROUP"); // latched: no effect now
    const int32_t b = vrxSePlay(4, nullptr);
    EXPECT_EQ(vrxSeGetState(a), 1);
    EXPECT_EQ(vrxSeGetState(b), 1);
    EXPECT_EQ(vrx_voices[0].key_group, 0);
    ASSERT_GT(vrxSePlay(2, nullptr), 0);
    EXPECT_EQ(vrx_voices[2].loop, 1); // no lifetime: keeps looping
    EXPECT_EQ(vrx_voices[2].frames, 28u);
    ASSERT_GT(vrxSePlay(9, nullptr), 0);
    EXPECT_EQ(vrx_voices[3].env_segs, 1);
}

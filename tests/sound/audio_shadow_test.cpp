// The save-state audio shadow: capture, the preflight's refusals and the replay into
// the running sound system, on the pack's bank and stream file.
#include "runtime/frame/event_log.h"
#include "sound/audio_shadow.h"
#include "sound/sound.h"
#include "tests/sound/sound_fixture.h"
#include "tools/sound/sound_content.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>

namespace {
char g_staging[32];
}

class ShadowTest : public SoundTest {
  protected:
    void SetUp() override {
        SoundTest::SetUp();
        start_on_pack(true);
        vrx_live_voice_limit = 32;
    }
    void TearDown() override {
        unsetenv("JBX_SAVESTATE_AUDIO_VERIFY");
        SoundTest::TearDown();
    }
    vrx_audio_shadow capture() {
        vrx_audio_shadow b;
        EXPECT_EQ(vrx_shadow_capture(&b), 0);
        return b;
    }
};

TEST_F(ShadowTest, ZeroBlockStopsEverything) {
    vrxStreamPlay(1, nullptr);
    vrxSePlay(2, nullptr);
    setenv("JBX_SAVESTATE_AUDIO_VERIFY", "1", 1);
    vrx_audio_shadow zero;
    memset(&zero, 0, sizeof zero);
    EXPECT_EQ(vrx_shadow_preflight(&zero), 0);
    std::string out = printed([&] { vrx_shadow_replay(&zero); }).first;
    EXPECT_TRUE(has(out, "[SAVESTATE] audio-shadow apply-input hash=524a6d633df36b03 cap=0 "
                         "voices=0\n"))
        << out;
    EXPECT_EQ(vrx_stream_chans[0].active, 0);
    EXPECT_EQ(vrx_voices[0].active, 0);
    EXPECT_EQ(vrx_handle_counter, 1);
    EXPECT_EQ(vrx_output_muted, 0);
}

TEST_F(ShadowTest, PreflightRefusals) {
    ASSERT_EQ(vrxSysLoadGroup(10, g_staging, 0), 0);
    vrxStreamPlay(1, nullptr);
    vrxSePlay(2, nullptr);
    const vrx_audio_shadow good = capture();
    ASSERT_EQ(vrx_shadow_preflight(&good), 0);
    struct Case {
        const char* name;
        void (*patch)(vrx_audio_shadow&);
    } cases[] = {
        {"voice cap 24", [](vrx_audio_shadow& b) { b.voice_cap = 24; }},
        {"master 128", [](vrx_audio_shadow& b) { b.se_master_vol = 128; }},
        {"group INT_MIN", [](vrx_audio_shadow& b) { b.group_ids[0] = INT32_MIN; }},
        {"start-up base group", [](vrx_audio_shadow& b) { b.group_ids[0] = 2; }},
        {"fade gain NaN", [](vrx_audio_shadow& b) { b.streams[0].fade_gain = NAN; }},
        {"handle counter max", [](vrx_audio_shadow& b) { b.handle_counter = 0x7FFFFFFF; }},
        {"counter at a handle", [](vrx_audio_shadow& b) { b.handle_counter = b.voices[0].handle; }},
        {"pause fade rising",
         [](vrx_audio_shadow& b) {
             b.streams[0].fade_mode = 1;
             b.streams[0].fade_step = 0.01f;
         }},
        {"free voice with pan", [](vrx_audio_shadow& b) { b.voices[5].pan = 3; }},
        {"position past the end", [](vrx_audio_shadow& b) { b.voices[0].pos = 1ull << 40; }},
        {"channel count", [](vrx_audio_shadow& b) { b.chan_count = 3; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        vrx_audio_shadow b = good;
        c.patch(b);
        EXPECT_EQ(vrx_shadow_preflight(&b), -1);
    }
    EXPECT_EQ(vrx_shadow_preflight(nullptr), -1);
}

TEST_F(ShadowTest, VoiceReturnsToItsSlotWithItsHandleAndPosition) {
    for (int i = 0; i < 4; ++i)
        ASSERT_GT(vrxSePlay(2, nullptr), 0);
    mix(300);
    const vrx_audio_shadow b = capture();
    ASSERT_EQ(b.voices[3].active, 1);
    const uint64_t pos = b.voices[3].pos;
    // A different state before the load: other effects in other slots.
    vrxSeStopAll(0, 0);
    vrx_reap_finished();
    vrxSePlay(7, nullptr);
    ASSERT_EQ(vrx_shadow_preflight(&b), 0);
    const uint32_t seq = event_seq();
    vrx_shadow_replay(&b);
    EXPECT_EQ(event_seq(), seq) << "re-created voices are no new se.play events";
    EXPECT_EQ(vrx_voices[3].active, 1);
    EXPECT_EQ(vrx_voices[3].handle, b.voices[3].handle);
    EXPECT_EQ(vrx_voices[3].pos, pos);
    EXPECT_EQ(vrx_voices[3].se_id, 2);
    EXPECT_EQ(vrx_handle_counter, b.handle_counter);
    EXPECT_EQ(vrx_output_muted, 0);
}

// While a state is written the mixer renders silence and moves nothing; the release puts
// back whatever muting there was before.
TEST_F(ShadowTest, AHeldMixerKeepsItsPositions) {
    ASSERT_GT(vrxSePlay(2, nullptr), 0);
    mix(100);
    const uint64_t pos = vrx_voices[0].pos;
    const uint8_t previous = vrx_shadow_hold();
    EXPECT_EQ(previous, 0);
    mix(100);
    EXPECT_EQ(vrx_voices[0].pos, pos);
    vrx_shadow_release(previous);
    EXPECT_EQ(vrx_output_muted, 0);
    mix(100);
    EXPECT_GT(vrx_voices[0].pos, pos);
    vrx_output_muted = 1;
    vrx_shadow_release(vrx_shadow_hold());
    EXPECT_EQ(vrx_output_muted, 1);
    vrx_output_muted = 0;
}

TEST_F(ShadowTest, HandleCounterIsRestored) {
    vrx_handle_counter = 40;
    ASSERT_EQ(vrxSePlay(2, nullptr), 40);
    vrx_handle_counter = 57;
    const vrx_audio_shadow b = capture();
    vrx_shadow_replay(&b);
    EXPECT_EQ(vrx_voices[0].handle, 40);
    EXPECT_EQ(vrxSePlay(2, nullptr), 57);
}

TEST_F(ShadowTest, GroupsInLoadOrderAddedBaseNegated) {
    ASSERT_EQ(vrxSysLoadGroupBase(9, g_staging), 0);
    for (int g : {40, 12, 7})
        ASSERT_EQ(vrxSysLoadGroup(g, g_staging, 0), 0);
    const vrx_audio_shadow b = capture();
    ASSERT_EQ(b.group_count, 4);
    EXPECT_EQ(b.group_ids[0], -9);
    EXPECT_EQ(b.group_ids[1], 40);
    EXPECT_EQ(b.group_ids[2], 12);
    EXPECT_EQ(b.group_ids[3], 7);
    vrxSysDelGroupBase(0);
    vrx_shadow_replay(&b);
    vrx_audio_shadow again;
    ASSERT_EQ(vrx_shadow_capture(&again), 0);
    EXPECT_EQ(memcmp(&again, &b, sizeof b), 0);
}

TEST_F(ShadowTest, SeventeenGroupsCannotBeCaptured) {
    for (int g = 4; g < 20; ++g)
        ASSERT_EQ(vrxSysLoadGroup(g, g_staging, 0), 0);
    vrx_audio_shadow b;
    EXPECT_EQ(vrx_shadow_capture(&b), 0);
    ASSERT_EQ(vrxSysLoadGroup(20, g_staging, 0), 0);
    auto err = printed([&] { EXPECT_EQ(vrx_shadow_capture(&b), -1); }).second;
    EXPECT_TRUE(has(err, "[SAVESTATE] refusing capture: more than 16 non-permanent SE groups are "
                         "resident and the audio shadow cannot represent them exactly\n"));
    EXPECT_TRUE(has(err, "[SAVESTATE] refusing capture: audio shadow is not exactly replayable\n"));
}

TEST_F(ShadowTest, VoiceBeyondTheCapIsDropped) {
    for (int i = 0; i < 21; ++i)
        ASSERT_GT(vrxSePlay(2, nullptr), 0);
    const vrx_audio_shadow b = capture();
    ASSERT_EQ(b.voices[20].active, 1);
    const int32_t dropped = b.voices[20].handle;
    vrxSeStopAll(0, 0);
    vrx_live_voice_limit = 16;
    // The block still names 32: replayable into 16, where slot 20 cannot go.
    vrx_audio_shadow b16 = b;
    std::string out;
    out = printed([&] { vrx_shadow_replay(&b16); }).first;
    EXPECT_TRUE(has(out, "[SAVESTATE] SFX slot 20 (seId=2 seNo=" + std::to_string(dropped) +
                             ") captured with a 32-slot voice table cannot be restored into this "
                             "run's 16 slots -- dropped; its handle is retired, not reused\n"))
        << out;
    EXPECT_TRUE(has(out, "[SAVESTATE] 5 SFX voice(s) dropped: captured with 32 voice slots, this "
                         "run has 16\n"));
    ASSERT_EQ(vrxSeStop(b.voices[0].handle, 0), 0); // make room
    EXPECT_GT(vrxSePlay(2, nullptr), dropped);
}

TEST_F(ShadowTest, FadingStreamResumesWhereItWas) {
    ASSERT_EQ(vrxStreamPlay(1, nullptr), 0);
    mix(100);
    vrxStreamStop(0, 50);
    mix(400);
    const vrx_stream_chan before = vrx_stream_chans[0];
    const vrx_audio_shadow b = capture();
    vrxStreamStopAll(0);
    vrx_shadow_replay(&b);
    const vrx_stream_chan& after = vrx_stream_chans[0];
    EXPECT_EQ(after.active, 1);
    EXPECT_EQ(after.pos, before.pos);
    EXPECT_EQ(after.fade_gain, before.fade_gain);
    EXPECT_EQ(after.fade_step, before.fade_step);
    EXPECT_EQ(after.fade_mode, 2);
    int frames = 0;
    while (vrx_stream_chans[0].active && frames < 5000) {
        mix(1);
        ++frames;
    }
    EXPECT_NEAR(frames, 1600 - 400, 3);
}

TEST_F(ShadowTest, VerifyLinesAndAnExactReplay) {
    vrxSePlay(3, nullptr);
    setenv("JBX_SAVESTATE_AUDIO_VERIFY", "0", 1);
    vrx_audio_shadow b;
    EXPECT_FALSE(has(printed([&] { vrx_shadow_capture(&b); }).first, "audio-shadow"));
    setenv("JBX_SAVESTATE_AUDIO_VERIFY", "00", 1);
    std::string cap = printed([&] { vrx_shadow_capture(&b); }).first;
    EXPECT_TRUE(has(cap, "[SAVESTATE] audio-shadow snapshot hash=")) << cap;
    EXPECT_TRUE(has(cap, " cap=32 voices=1 first(slot=0 seId=3 no=1 pos=0 fade=0/1/0)\n")) << cap;
    std::string load = printed([&] { vrx_shadow_replay(&b); }).first;
    EXPECT_TRUE(has(load, "[SAVESTATE] audio-shadow apply-input hash="));
    EXPECT_TRUE(has(load, "[SAVESTATE] audio re-synced: 4 channel slot(s), 0 SE group(s), 1 SFX "
                          "voice(s)\n"));
    const size_t at = load.find("apply-check expected=");
    ASSERT_NE(at, std::string::npos) << load;
    const std::string expected = load.substr(at + 21, 16);
    EXPECT_TRUE(has(load, "expected=" + expected + " live=" + expected + " exact=1\n")) << load;
}

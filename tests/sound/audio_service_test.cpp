// The per-frame audio service: the effect timeline's lines, the statistics snapshot and
// the stress starters' levers.
#include "runtime/frame/run_state.h"
#include "sound/audio_service.h"
#include "sound/sound.h"
#include "tests/sound/sound_fixture.h"

#include <cstdlib>
#include <gtest/gtest.h>

class AudioServiceTest : public SoundTest {
  protected:
    void SetUp() override {
        SoundTest::SetUp();
        setenv("JBX_AUDIO_TIMELINE", "1", 1);
        start_on_pack(true);
        vrx_live_voice_limit = 16;
    }
    void TearDown() override {
        unsetenv("JBX_AUDIO_TIMELINE");
        jbx_tick_count = 0;
        SoundTest::TearDown();
    }
    // Runs the service at the given tick and returns what it printed.
    std::string tick_at(uint32_t t) {
        jbx_tick_count = t;
        return printed([] { vrx_tick(); }).first;
    }
};

TEST_F(AudioServiceTest, LoopingEffectHoldsWrapsAndEnds) {
    jbx_tick_count = 1000;
    std::string play = printed([] { ASSERT_EQ(vrxSePlay(3, nullptr), 1); }).first;
    EXPECT_TRUE(has(play, "[SETL] play tick=1000 seNo=1 seId=3 gid=257 fxId=3 slot=0 samp=3 "
                          "dur=0.001s loop=1 loopFrames=0..28 macroLifeMs=0\n"))
        << play;
    EXPECT_TRUE(has(play, "[SETL] kgset tick=1000 seNo=1 seId=3 kg=3 kill=0 released=0\n"));
    std::string all;
    for (uint32_t t = 1000; t <= 1250; ++t) {
        if (t == 1001)
            mix(64); // past the 28-sample loop: the first wrap
        all += tick_at(t);
    }
    EXPECT_TRUE(has(all, "[SETL] hold tick=1120 slot=0 seNo=1 seId=3 STILL LOOPING age=120 "
                         "ticks wraps="));
    EXPECT_TRUE(has(all, "[SETL] hold tick=1240 slot=0 seNo=1 seId=3 STILL LOOPING age=240 "));
    EXPECT_TRUE(has(all, "[SETL] wrap tick=1001 slot=0 seNo=1 seId=3 FIRST mixer loop-wrap at "
                         "age=1 ticks -- repeating with NO new vrxSePlay\n"))
        << all;
    EXPECT_EQ(all.find("[SETL] wrap"), all.rfind("[SETL] wrap"));
    EXPECT_FALSE(has(all, "[SETL] end"));
    jbx_tick_count = 1251;
    std::string stop = printed([] { vrxSeStop(1, 0); }).first;
    EXPECT_TRUE(has(stop, "[SETL] stop tick=1251 seNo=1 seId=3 HIT age=251 ticks wraps="));
    std::string end = tick_at(1252);
    EXPECT_TRUE(has(end, "[SETL] end  tick=1252 slot=0 seNo=1 seId=3 age=252 ticks wraps=")) << end;
    EXPECT_EQ(tick_at(1253), "");
    EXPECT_TRUE(has(printed([] { vrxSeStop(1, 0); }).first,
                    "[SETL] stop tick=1253 seNo=1 MISS (handle already gone)\n"));
}

TEST_F(AudioServiceTest, OneShotEndingBetweenTicks) {
    jbx_tick_count = 10;
    ASSERT_EQ(vrxSePlay(1, nullptr), 1);
    tick_at(10);
    tick_at(11);
    tick_at(12);
    mix(512); // the 112 samples at half rate end here
    std::string end = tick_at(13);
    EXPECT_TRUE(has(end, "[SETL] end  tick=13 slot=0 seNo=1 seId=1 age=3 ticks wraps=0\n")) << end;
}

TEST_F(AudioServiceTest, ReplacedHandleGetsAnEndLine) {
    jbx_tick_count = 5;
    ASSERT_EQ(vrxSePlay(3, nullptr), 1);
    tick_at(5);
    jbx_tick_count = 6;
    ASSERT_EQ(vrxSePlay(4, nullptr), 2); // key group 3 releases handle 1; 2 takes slot 0
    std::string out = tick_at(6);
    EXPECT_TRUE(has(out, "[SETL] end  tick=6 slot=0 seNo=1 seId=3 age=1 ticks wraps=0\n")) << out;
}

TEST_F(AudioServiceTest, StatisticsReportEveryChannel) {
    vrx_chan_max = 2;
    vrxStreamPlay(1, nullptr);
    vrxSePlay(2, nullptr);
    vrx_audio_stats s;
    memset(&s, 0x55, sizeof s);
    vrx_stats_snapshot(&s);
    vrx_stats_snapshot(nullptr);
    EXPECT_EQ(s.voice_cap, 16);
    EXPECT_EQ(s.active_voices, 1);
    EXPECT_EQ(s.chan_table, 8);
    EXPECT_EQ(s.chan_max, 2);
    EXPECT_EQ(s.active_streams, 1);
    EXPECT_EQ(s.streams[0].stream_id, 1);
    EXPECT_EQ(s.streams[7].active, 0);
    EXPECT_EQ(s.voices[0].se_id, 2);
    EXPECT_EQ(s.voices[16].handle, 0); // past the cap: zero
    EXPECT_EQ(s.stream_master_vol, 127);
}

TEST_F(AudioServiceTest, TimelineOffPrintsNothing) {
    unsetenv("JBX_AUDIO_TIMELINE");
    vrx_reset_for_test();
    start_on_pack(true);
    EXPECT_EQ(vrx_timeline_enabled(), 0);
    std::string play = printed([] { vrxSePlay(3, nullptr); }).first;
    EXPECT_FALSE(has(play, "[SETL]"));
    EXPECT_EQ(tick_at(1), "");
}

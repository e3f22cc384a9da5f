#include "src/game/kyaud.h"

#include "runtime/memory/game_heaps.h"
#include "runtime/memory/process.h"
#include "src/game/block_allocator.h"
#include "src/game/gamework.h"
#include "src/game/overlay.h"
#include "src/game/wipe.h"
#include "tests/runtime/memory/game_heaps_setup.h"
#include "tests/sound/sound_fixture.h"

#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {
// What a test process runs; it lives outside the coroutine, which only calls it.
std::function<void()> g_body;
bool g_body_done;

void body_proc(void) {
    g_body();
    g_body_done = true;
    KyPrcEnd();
}

size_t count_of(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t p = text.find(part); p != std::string::npos; p = text.find(part, p + 1))
        ++n;
    return n;
}

// The report lines of the layer, in order, without the tagged lines of the sound manager
// and the process and heap traces.
std::vector<std::string> layer_lines(const std::string& out) {
    std::vector<std::string> lines;
    size_t at = 0;
    while (at < out.size()) {
        size_t end = out.find('\n', at);
        if (end == std::string::npos)
            end = out.size();
        std::string line = out.substr(at, end - at);
        // The sanitizer build's arena lies below the console's address range, where the
        // heap walk reports its chain check on every allocation.
        if (line.rfind("[", 0) != 0 && line != "Error: memory chain broken!")
            lines.push_back(line);
        at = end + 1;
    }
    return lines;
}

class KyAud : public testing::Test {
  protected:
    static void SetUpTestSuite() {
        static bool heaps = false;
        if (!heaps)
            game_heaps_setup();
        heaps = true;
        use_sound_files("kyaud", pack_pdt_bytes(), pack_vrx_bytes());
    }
    void SetUp() override {
        KyPrcListReset();
        vrx_reset_for_test();
        KyAudSndOff = 0;
        memset(&KyWipeWork, 0, sizeof KyWipeWork);
        std::string out = printed([] { KyAudInit(); }).first;
        ASSERT_TRUE(vrx_is_initialised());
        heap0 = jbx_heap_used(HEAP_HEAP);
    }
    void TearDown() override {
        vrx_reset_for_test();
        KyMemDirectFreeNum(HEAP_SOUND, KYMEM_NUM_NONE);
        KyAudSndOff = 0;
        omSysExitReq = 0;
        memset(&KyWipeWork, 0, sizeof KyWipeWork);
    }
    // Runs fn in a game process; answers the frames until it ended.
    int in_process(std::function<void()> fn, int limit = 10) {
        g_body = std::move(fn);
        g_body_done = false;
        EXPECT_NE(KyPrcCreate(body_proc, 100, 0x4000, 0), nullptr);
        int frames = 0;
        while (!g_body_done && frames < limit) {
            KyPrcRunAll(1);
            ++frames;
        }
        EXPECT_TRUE(g_body_done);
        return frames;
    }
    static void frames(int n) {
        for (int i = 0; i < n; ++i)
            KyPrcRunAll(1);
    }
    static bool group_loaded(int index) {
        for (const vrx_group_slot& s : vrx_group_slots)
            if (s.in_use && s.gid == 0x100 + index)
                return true;
        return false;
    }
    static const vrx_voice* voice_of(int32_t handle) {
        for (const vrx_voice& v : vrx_voices)
            if (v.active && v.handle == handle)
                return &v;
        return nullptr;
    }
    int32_t heap0 = 0;
};

TEST_F(KyAud, StartUpBringsTheManagerUpAndSetsTheLayersState) {
    vrx_reset_for_test();
    KyMemDirectFreeNum(HEAP_SOUND, KYMEM_NUM_NONE);
    KyAudGrpCur = 40;
    KyAudAuxA = KyAudAuxB = 3;
    KyAudSendA = KyAudSendB = 9;
    KyAudMusOff = 1;
    omOvlStartHold = 1;
    const int32_t before = jbx_heap_used(HEAP_SOUND);
    std::string out = printed([] { KyAudInit(); }).first;
    EXPECT_TRUE(vrx_is_initialised());
    EXPECT_EQ(jbx_heap_used(HEAP_SOUND) - before, KyMemMemoryBlockSize(0xBFC00));
    EXPECT_EQ(KyAudGrpCur, -1);
    EXPECT_EQ(KyAudAuxA + KyAudAuxB, 0);
    EXPECT_EQ(KyAudSendA, 255);
    EXPECT_EQ(KyAudSendB, 255);
    EXPECT_EQ(KyAudMusOff, 0);
    EXPECT_EQ(omOvlStartHold, 0);
}

TEST_F(KyAud, SceneTableHasItsRowsAndTheFirstRowOfAnOverlayWins) {
    int rows = 0;
    while (KyAudSndGrpTbl[rows].overlay != -1)
        ++rows;
    EXPECT_EQ(rows, KYAUD_SNDGRP_ROWS);
    const KYAUDSNDGRP& end = KyAudSndGrpTbl[rows];
    EXPECT_EQ(end.group + end.extraGrp, -2);
    EXPECT_EQ(end.sendA + end.sendB + end.auxA + end.auxB, 0);
    int overlay92 = 0;
    for (int i = 0; i < rows; ++i)
        overlay92 += KyAudSndGrpTbl[i].overlay == 92;
    EXPECT_EQ(overlay92, 2);
    EXPECT_EQ(KyAudSndGrpTbl[0].overlay, 6);
    EXPECT_EQ(KyAudSndGrpTbl[81].group, 114); // overlay 87
    EXPECT_EQ(KyAudSndGrpTbl[81].auxA, 2);
}

TEST_F(KyAud, AnOverlaysGroupLoadsAndAChangedAuxWaitsOneFrame) {
    std::string out;
    int taken = 0;
    const int32_t model0 = jbx_heap_used(HEAP_MODEL);
    out = printed([&] { taken = in_process([] { KyAudSndGrpSetSet(6); }); }).first;
    EXPECT_EQ(taken, 2);
    EXPECT_EQ(layer_lines(out),
              (std::vector<std::string>{"SOUND ##########################", "GroupSet 33",
                                        "Change AUX 2,0", "##########################"}));
    EXPECT_TRUE(group_loaded(33));
    EXPECT_EQ(KyAudGrpCur, 33);
    EXPECT_EQ(KyAudAuxA, 2);
    EXPECT_EQ(KyAudSendA, 255);
    EXPECT_EQ(jbx_heap_used(HEAP_MODEL), model0); // the staging buffer went back

    // The same overlay again: the group is current and the AUX kinds stay.
    out = printed([&] { taken = in_process([] { KyAudSndGrpSetSet(6); }); }).first;
    EXPECT_EQ(taken, 1);
    EXPECT_EQ(layer_lines(out), (std::vector<std::string>{"SOUND ##########################",
                                                          "##########################"}));
    EXPECT_TRUE(group_loaded(33));
}

TEST_F(KyAud, OverlayOnePrintsNothingAndChangesNothing) {
    KyAudSendA = 7;
    std::string out = printed([&] { in_process([] { KyAudSndGrpSetSet(1); }); }).first;
    EXPECT_EQ(layer_lines(out), std::vector<std::string>{});
    EXPECT_FALSE(has(out, "[AUDIO]")) << out;
    EXPECT_EQ(KyAudSendA, 7);
    EXPECT_EQ(KyAudGrpCur, -1);
}

TEST_F(KyAud, AnOverlayWithoutARowLoadsGroup33AndSendsAtLevelZero) {
    std::string out = printed([&] { in_process([] { KyAudSndGrpSetSet(5); }); }).first;
    EXPECT_TRUE(has(out, "GroupSet 33\n"));
    EXPECT_TRUE(group_loaded(33));
    EXPECT_EQ(KyAudSendA, 0);
    EXPECT_EQ(KyAudSendB, 0);
    // Effect 251 is one of group 33's.
    out = printed([] { KyAudCharSePlayStd(0, 251); }).first;
    EXPECT_TRUE(has(out, "[AUDIO] vrxSePlay(seId=251, flag=0x33 vol=127 pan=64)")) << out;
}

TEST_F(KyAud, Overlay92TakesItsFirstRow) {
    std::string out = printed([&] { in_process([] { KyAudSndGrpSetSet(92); }); }).first;
    EXPECT_EQ(layer_lines(out),
              (std::vector<std::string>{"SOUND ##########################", "GroupSet 9",
                                        "Change AUX 2,0", "##########################"}));
    EXPECT_TRUE(group_loaded(9));
    EXPECT_TRUE(group_loaded(5));
    EXPECT_EQ(KyAudAuxA, 2);
}

TEST_F(KyAud, AGroupThatFitsNoHeapIsNotLoadedAndStaysCurrent) {
    const uint32_t saved = vrx_stage_max_dyn;
    vrx_stage_max_dyn = 0x7FFFFF00u; // a bank whose largest group needs more than any heap
    std::string out = printed([] { KyAudSndGrpSet(40); }).first;
    vrx_stage_max_dyn = saved;
    EXPECT_EQ(layer_lines(out),
              (std::vector<std::string>{"GroupSet 40", "Error: Sound GroupSet Error!!"}));
    EXPECT_FALSE(group_loaded(40));
    EXPECT_EQ(KyAudGrpCur, 40);
    out = printed([] { KyAudSndGrpSet(40); }).first;
    EXPECT_EQ(out, "");
    // A common group resets the current one, so the same group loads again.
    printed([] { KyAudCommonGrpSet(3, 0); });
    EXPECT_EQ(KyAudGrpCur, -1);
    out = printed([] { KyAudSndGrpSet(40); }).first;
    EXPECT_TRUE(has(out, "GroupSet 40\n"));
    EXPECT_TRUE(group_loaded(40));
}

TEST_F(KyAud, AFailedGroupLoadPrintsItsError) {
    std::string out = printed([] { KyAudSndGrpSet(500); }).first;
    EXPECT_EQ(layer_lines(out),
              (std::vector<std::string>{"GroupSet 500", "***********GroupSet Error -100"}));
}

TEST_F(KyAud, CharacterEffectsPlayTheCharactersOwnEffect) {
    struct Case {
        const char* what;
        std::function<int32_t()> play;
        int32_t effect;
    };
    const float pos[3] = {1, 2, 3};
    const std::vector<Case> cases = {
        {"table 0", [] { return KyAudCharSePlayStd(3, 200); }, 470},
        {"table 1, character 0", [] { return KyAudCharSePlayStd(0, 600); }, 600},
        {"table 2", [] { return KyAudCharSePlayStd(5, 850); }, 826},
        {"table 2, last character", [] { return KyAudCharSePlayStd(13, 900); }, 906},
        {"delayed, table 1",
         [] {
             KyAudCharSePlayDelayStd(5, 850, 0);
             return 0;
         },
         754},
        {"delayed, no table 2",
         [] {
             KyAudCharSePlayDelay(13, 900, 100, 30, 0);
             return 0;
         },
         924},
        {"at a position, table 0 always", [&] { return KyAudCharSePlayPos(5, 850, pos); }, 730},
        {"by player", [] { return KyAudPlayerSePlay(2, 200); }, 470 - 447 + 57},
    };
    GwPlayerConf[2].character = 5;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int32_t handle = 0;
        std::string out = printed([&] { handle = c.play(); }).first;
        EXPECT_TRUE(has(out, "[AUDIO] vrxSePlay(seId=" + std::to_string(c.effect) + ",")) << out;
        EXPECT_EQ(count_of(out, "[AUDIO] vrxSePlay("), 1u);
        EXPECT_FALSE(has(out, "SE Entry Error")) << out;
        if (handle) {
            const vrx_voice* v = voice_of(handle);
            ASSERT_NE(v, nullptr);
            EXPECT_EQ(v->se_id, c.effect);
        }
    }
}

TEST_F(KyAud, CharacterEffectsBelowTheFirstTableAreRefused) {
    int32_t rc = 0;
    std::string out = printed([&] { rc = KyAudCharSePlayStd(3, 100); }).first;
    EXPECT_EQ(rc, -1);
    EXPECT_EQ(out, "");
}

TEST_F(KyAud, AnEffectInTheSecondHalfOfAWipeOutIsSkipped) {
    struct Case {
        uint8_t mode;
        float frame;
        bool plays;
    };
    for (const Case& c : {Case{KYWIPE_MODE_OUT, 16, false}, Case{KYWIPE_MODE_OUT, 15, true},
                          Case{KYWIPE_MODE_IN, 29, true}, Case{KYWIPE_MODE_IDLE, 29, true}}) {
        SCOPED_TRACE(testing::Message() << int(c.mode) << " at " << c.frame);
        KyWipeWork.mode = c.mode;
        KyWipeWork.frame = c.frame;
        KyWipeWork.duration = 30;
        int32_t handle = -1, pan_handle = -1;
        std::string out = printed([&] {
                              handle = KyAudSePlay(1);
                              pan_handle = KyAudSePlayPan(1, 0); // rule S only
                          }).first;
        EXPECT_EQ(handle > 0, c.plays);
        EXPECT_EQ(handle == 0, !c.plays);
        EXPECT_GT(pan_handle, 0);
        EXPECT_EQ(count_of(out, "vrxSePlay(seId=1, flag=0x3 vol=127 pan=64)"), c.plays ? 1u : 0u);
    }
}

TEST_F(KyAud, TheSoundOffFlagStartsNothing) {
    KyAudSndOff = 1;
    const float pos[3] = {};
    std::string out = printed([&] {
                          EXPECT_EQ(KyAudSePlay(1), 0);
                          EXPECT_EQ(KyAudSePlayVolPan(1, 1, 2), 0);
                          EXPECT_EQ(KyAudSePlayPos(1, pos), 0);
                          EXPECT_EQ(KyAudCharSePlayStd(0, 200), 0);
                          EXPECT_EQ(KyAudCharSePlayPos(0, 200, pos), 0);
                          KyAudSePlayDelay(1, 3);
                          KyAudCharSePlayDelayStd(0, 200, 3);
                          EXPECT_EQ(KyAudStreamPlay(7, 0), -1);
                          EXPECT_EQ(KyAudMusPlay(1), 0);
                      }).first;
    EXPECT_EQ(out, "");
    EXPECT_EQ(KyPrcCount(), 0);
}

// A minigame being left from its pause (the overlay exit request raised): no effect starts,
// delayed ones included, no stream starts and a playing effect is left as it is; the
// overlay kill's clearing lets them play again.
TEST_F(KyAud, TheOverlayExitRequestStartsNothing) {
    int32_t playing = 0;
    printed([&] {
        playing = KyAudSePlay(2);
        KyAudSePlayDelay(1, 2);
    });
    ASSERT_GT(playing, 0);
    omSysExitReq = 1;
    const float pos[3] = {1, 2, 3};
    std::string out = printed([&] {
                          EXPECT_EQ(KyAudSePlay(1), 0);
                          EXPECT_EQ(KyAudSePlayVolPan(1, 1, 2), 0);
                          EXPECT_EQ(KyAudSePlayPos(1, pos), 0);
                          EXPECT_EQ(KyAudCharSePlayStd(0, 200), 0);
                          EXPECT_EQ(KyAudStreamPlay(7, 0), -1);
                          KyAudSeVolSet(playing, 40);
                          KyAudSePanSet(playing, 100);
                          KyAudSePosSet(playing, pos);
                          frames(5); // the delayed effect comes due
                      }).first;
    EXPECT_EQ(count_of(out, "vrxSePlay"), 0u) << out;
    EXPECT_EQ(count_of(out, "vrxStream"), 0u) << out;
    const vrx_voice* v = voice_of(playing);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->vol, 127) << "left as it was";
    EXPECT_EQ(vrx_stream_chans[0].active, 0);
    omSysExitReq = 0;
    out = printed([] { EXPECT_GT(KyAudSePlay(1), 0); }).first;
    EXPECT_EQ(count_of(out, "vrxSePlay(seId=1"), 1u) << out;
}

TEST_F(KyAud, ADelayedEffectPlaysAfterItsFramesAndFreesItsBlock) {
    printed([] { KyAudSePlayVolDelay(1, 90, 3); });
    EXPECT_EQ(KyPrcCount(), 1);
    std::string out;
    for (int f = 1; f <= 3; ++f) {
        out = printed([] { frames(1); }).first;
        EXPECT_EQ(out, "") << f;
    }
    out = printed([] { frames(1); }).first;
    EXPECT_TRUE(has(out, "[AUDIO] vrxSePlay(seId=1, flag=0x3 vol=90 pan=64)")) << out;
    frames(1);
    EXPECT_EQ(KyPrcCount(), 0);
    EXPECT_EQ(jbx_heap_used(HEAP_HEAP), heap0);
}

TEST_F(KyAud, SoundOffDuringADelayDropsTheEffect) {
    printed([] { KyAudSePlayDelay(1, 5); });
    frames(2);
    KyAudSndOff = 1;
    std::string out = printed([] { frames(10); }).first;
    EXPECT_EQ(out, "");
    EXPECT_EQ(KyPrcCount(), 0);
    EXPECT_EQ(jbx_heap_used(HEAP_HEAP), heap0);
}

TEST_F(KyAud, ADelayOfMinusOneWaits65535Frames) {
    printed([] { KyAudSePlayPanDelay(1, 10, -1); });
    std::string out = printed([] { frames(65535); }).first;
    EXPECT_EQ(out, "");
    out = printed([] { frames(1); }).first;
    EXPECT_TRUE(has(out, "[AUDIO] vrxSePlay(seId=1, flag=0x3 vol=127 pan=10)")) << out;
}

TEST_F(KyAud, AFailingStartPrintsTheEntryError) {
    int32_t rc = 0;
    std::string out = printed([&] { rc = KyAudSePlay(4000); }).first;
    EXPECT_EQ(rc, VRX_ERR_ID_RANGE);
    EXPECT_TRUE(has(out, "#########SE Entry Error<SE 4000:ErrorNo -120>\n")) << out;
    out = printed([] {
              KyAudSePlayDelay(4000, 1);
              frames(2);
          }).first;
    EXPECT_TRUE(has(out, "#########SE Entry Error<SE 4000:ErrorNo -120>\n")) << out;
}

TEST_F(KyAud, EffectControlReachesTheVoice) {
    int32_t h = 0;
    printed([&] { h = KyAudSePlay(2); });
    ASSERT_GT(h, 0);
    printed([&] {
        KyAudSeVolSet(h, 40);
        KyAudSePanSet(h, 100);
    });
    const vrx_voice* v = voice_of(h);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->vol, 40);
    EXPECT_EQ(KyAudSeStateGet(h) != 0, true);
    printed([&] { KyAudSeStop(h); });
    EXPECT_EQ(voice_of(h), nullptr);
}

TEST_F(KyAud, AStreamOnABusyChannelRestartsOneFrameLater) {
    int32_t rc = -9;
    printed([&] { rc = KyAudStreamPlay(7, 1); });
    EXPECT_EQ(rc, 1);
    EXPECT_EQ(vrx_stream_chans[1].active, 1);
    EXPECT_EQ(vrx_stream_chans[1].stream_id, 7);
    KyAudStreamVol[1] = 5;
    printed([&] { rc = KyAudStreamPlay(8, 1); });
    EXPECT_EQ(rc, 1);
    EXPECT_EQ(vrx_stream_chans[1].active, 0);
    EXPECT_EQ(KyPrcCount(), 1);
    printed([] { frames(1); });
    EXPECT_EQ(vrx_stream_chans[1].active, 1);
    EXPECT_EQ(vrx_stream_chans[1].stream_id, 8);
    EXPECT_EQ(KyAudStreamVol[1], 127);
    frames(1);
    EXPECT_EQ(KyPrcCount(), 0);
    EXPECT_EQ(jbx_heap_used(HEAP_HEAP), heap0);
}

TEST_F(KyAud, AStreamOnAChannelThatDoesNotExistFailsAtOnce) {
    for (int16_t channel : {int16_t{4}, int16_t{-1}, int16_t{300}}) {
        int32_t rc = 0;
        std::string out = printed([&] { rc = KyAudStreamPlay(7, channel); }).first;
        EXPECT_EQ(rc, VRX_ERR_CHAN_RANGE) << channel;
        EXPECT_FALSE(has(out, "vrxStreamStop")) << out;
        EXPECT_EQ(KyPrcCount(), 0);
    }
}

TEST_F(KyAud, MusicOffStopsNoStreamAndStartsNone) {
    printed([] { KyAudStreamPlay(7, 0); });
    KyAudMusOff = 1;
    std::string out = printed([] {
                          EXPECT_EQ(KyAudStreamPlay(8, 1), -1);
                          KyAudStreamStop(0);
                          KyAudStreamFadeOut(0, 100);
                          KyAudStreamVolSet(0, 10, 0);
                      }).first;
    EXPECT_EQ(out, "");
    EXPECT_EQ(vrx_stream_chans[0].active, 1);
    KyAudMusOff = 0;
}

TEST_F(KyAud, StreamVolumeFadesFrameByFrame) {
    struct Case {
        uint32_t ms;
        std::vector<int> values; // one per frame, the first at the call when immediate
    };
    for (const Case& c :
         {Case{50, {84, 42, 0}}, Case{100, {105, 84, 63, 42, 21, 0}}, Case{16, {0}}}) {
        SCOPED_TRACE(c.ms);
        printed([] {
            vrxStreamStop(0, 0);
            KyAudStreamPlay(7, 0);
        });
        ASSERT_EQ(KyAudStreamVol[0], 127);
        std::vector<int> seen;
        printed([&] {
            KyAudStreamVolSet(0, 0, c.ms);
            if (c.ms <= 16)
                seen.push_back(KyAudStreamVol[0]);
            for (int f = 0; f < 10 && KyPrcCount(); ++f) {
                frames(1);
                seen.push_back(KyAudStreamVol[0]);
                EXPECT_EQ(vrx_stream_chans[0].vol, KyAudStreamVol[0]);
            }
        });
        EXPECT_EQ(seen, c.values);
        EXPECT_EQ(jbx_heap_used(HEAP_HEAP), heap0);
    }
}

TEST_F(KyAud, ListenerLinesCarryTheSummedDistances) {
    const float pos[3] = {}, dir[3] = {0, 0, 1};
    KyAudListenerOfs[2] = 1.0f;
    std::string out = printed([&] { KyAudListenerSetDist(pos, dir, 40.0f, 2.0f); }).first;
    KyAudListenerOfs[2] = 0.0f;
    // Start 1 + 1; front and back 0 + 1 + 10, then the offsets once more.
    EXPECT_EQ(
        layer_lines(out),
        (std::vector<std::string>{"//////////////////////////////////", "sndDist 40.000000",
                                  "sndSpeed 2.000000", "startDis 2.000000", "frontSurDis 11.000000",
                                  "backSurDis 11.000000", "//////////////////////////////////"}));
    KyAudSndOff = 1;
    out = printed([&] { KyAudListenerSet(pos, dir, 1, 1, 1, 1, 1); }).first;
    EXPECT_EQ(out, "");
}

TEST_F(KyAud, StopAllStopsEffectsAndStreams) {
    int32_t h = 0;
    printed([&] {
        h = KyAudSePlay(2);
        KyAudStreamPlay(7, 0);
        KyAudAllStopNow();
    });
    EXPECT_EQ(voice_of(h), nullptr);
    EXPECT_EQ(vrx_stream_chans[0].active, 0);
}

TEST_F(KyAud, MusicAllStopEndsEveryStreamAndLeavesTheEffects) {
    int32_t h = 0;
    printed([&] {
        h = KyAudSePlay(2);
        KyAudStreamPlay(7, 0);
        KyAudMusicAllStop();
    });
    EXPECT_NE(voice_of(h), nullptr);
    for (const auto& chan : vrx_stream_chans)
        EXPECT_EQ(chan.active, 0);
}

} // namespace

// The minigame flow stepped frame by frame (processes, sequence pass, wipe) with every
// phase's callback counting its frames.
#include "tests/characters/mg_fixture.h"
#include "tests/characters/mg_overlay_wrap.h"

#include "characters/mg_display.h"
#include "characters/mg_flow.h"
#include "runtime/memory/process.h"
#include "src/game/gamework.h"
#include "src/game/overlay.h"
#include "src/game/wipe.h"

#include <map>
#include <vector>

namespace {
std::map<int, int> g_calls; // per phase
std::vector<std::pair<int, int>> g_ends;
int g_events = 0;

void count(int16_t phase, int16_t) {
    ++g_calls[phase];
}
void end_cb(int16_t phase, int16_t frame) {
    g_ends.push_back({phase, frame});
}
void event_cb(int16_t, int16_t) {
    ++g_events;
}

class MgFlow : public MgTest {
  protected:
    void SetUp() override {
        MgTest::SetUp();
        g_calls.clear();
        g_ends.clear();
        g_events = 0;
        g_returns = 0;
        omSysExitReq = 0;
        KyWipeWork.mode = 0;
        KyFlagReset(0x1000F);
        desc_ = {0, 0, count, count, count, count, count, count, count, count, end_cb};
    }
    void TearDown() override {
        MgFlowKill();
        KyPrcRunAll(1);
        omSysExitReq = 0;
        KyWipeWork.mode = 0;
        MgTest::TearDown();
    }
    static void frame(int n = 1) {
        for (int i = 0; i < n; ++i) {
            KyPrcRunAll(1);
            MgSeqExec();
            KyWipeExec();
        }
    }
    // Frames until the phase is no longer `phase` (at most `limit`).
    static int frames_in(uint16_t phase, int limit = 2000) {
        int n = 0;
        while (MgFlowPhaseGet() == phase && n < limit) {
            frame();
            ++n;
        }
        return n;
    }
    MgFlowDesc desc_;
};

TEST_F(MgFlow, DefaultLengthsRunEveryPhaseAndReturnOneLevel) {
    MgFlowCreate(&desc_);
    EXPECT_EQ(MgFlowPhaseLenGet(2), 240);
    frame(30);
    EXPECT_EQ(MgFlowPhaseGet(), MGFLOW_INTRO) << "the intro holds until advanced";
    MgFlowAdvance();
    g_calls.clear();
    frame(1);
    EXPECT_EQ(MgFlowPhaseGet(), MGFLOW_START);
    frames_in(MGFLOW_START);
    EXPECT_EQ(g_calls[MGFLOW_START], 240);
    ASSERT_EQ(MgFlowPhaseGet(), MGFLOW_START_MES);
    const uint16_t slot = static_cast<uint16_t>(MgFlowSeqGet());
    frames_in(MGFLOW_START_MES);
    EXPECT_EQ(MgSeqStatGet(slot), 0) << "the start message lasts as long as its banner";
    EXPECT_GE(g_calls[MGFLOW_START_MES], 115);
    EXPECT_LE(g_calls[MGFLOW_START_MES], 125);
    frame(100);
    EXPECT_EQ(MgFlowPhaseGet(), MGFLOW_PLAY) << "play holds until advanced";
    MgFlowAdvance();
    frames_in(MGFLOW_PLAY);
    EXPECT_EQ(MgFlowPhaseGet(), MGFLOW_FINISH_MES);
    frames_in(MGFLOW_FINISH_MES);
    EXPECT_GE(g_calls[MGFLOW_FINISH_MES], 119);
    EXPECT_LE(g_calls[MGFLOW_FINISH_MES], 123);
    frames_in(MGFLOW_AFTER_FINISH);
    EXPECT_EQ(g_calls[MGFLOW_AFTER_FINISH], 240);
    frames_in(MGFLOW_RESULT);
    EXPECT_EQ(g_calls[MGFLOW_RESULT], 210);
    EXPECT_EQ(KyWipeWork.mode, KYWIPE_MODE_OUT);
    EXPECT_EQ(g_returns, 0);
    frames_in(MGFLOW_EXIT);
    EXPECT_EQ(g_calls[MGFLOW_EXIT], 60);
    EXPECT_EQ(g_ends, (std::vector<std::pair<int, int>>{{MGFLOW_END, 0}}));
    EXPECT_EQ(g_returns, 1);
}

TEST_F(MgFlow, ARecordLengthensTheAfterFinishPhase) {
    MgFlowCreate(&desc_);
    MgFlowPhaseLenSet(2, 1);
    frame(2);
    MgFlowAdvance(); // the intro
    frames_in(MGFLOW_INTRO);
    frames_in(MGFLOW_START);
    frames_in(MGFLOW_START_MES);
    MgFlowRecordSet(1234);
    MgFlowJump(MGFLOW_FINISH_MES);
    frames_in(MGFLOW_PLAY);
    g_calls.clear();
    frames_in(MGFLOW_FINISH_MES);
    frames_in(MGFLOW_AFTER_FINISH);
    EXPECT_EQ(g_calls[MGFLOW_AFTER_FINISH], 270);
    EXPECT_EQ(MgFlowPhaseLenGet(7), 270);
}

TEST_F(MgFlow, EventsAndRequests) {
    MgFlowCreate(&desc_);
    EXPECT_EQ(MgFlowEventAdd(12, event_cb), 0xFFFF);
    EXPECT_EQ(MgFlowEventAdd(-1, event_cb), 0xFFFF);
    EXPECT_EQ(MgFlowEventAdd(MGFLOW_INTRO, event_cb), 0);
    for (int i = 1; i < 64; ++i)
        EXPECT_EQ(MgFlowEventAdd(MGFLOW_PLAY, nullptr), i);
    EXPECT_EQ(MgFlowEventAdd(MGFLOW_PLAY, event_cb), 0xFFFF) << "the 65th";
    frame(3);
    EXPECT_EQ(g_events, 3);
    MgFlowEventDel(0);
    frame(2);
    EXPECT_EQ(g_events, 3);
    MgFlowPhaseLenSet(12, 5); // ignored
    MgFlowHold();
    EXPECT_TRUE(MgFlowFlagsGet() & MGFLOW_HOLD);
    MgFlowRelease();
    MgFlowJump(15);
    EXPECT_EQ(MgFlowPhaseGet(), MGFLOW_END);
    EXPECT_TRUE(MgFlowFlagsGet() & MGFLOW_ADVANCE);
    frame(2);
    EXPECT_EQ(g_ends.size(), 1u) << "a jump to the end ends the flow after the step";
    EXPECT_EQ(g_returns, 1);
}

TEST_F(MgFlow, QuitDuringPlayWipesOutAndReturns) {
    MgFlowCreate(&desc_);
    MgFlowEventAdd(MGFLOW_QUIT, event_cb);
    MgFlowPhaseLenSet(2, 1);
    frame(1);
    MgFlowAdvance();
    frames_in(MGFLOW_INTRO);
    frames_in(MGFLOW_START);
    frames_in(MGFLOW_START_MES);
    ASSERT_EQ(MgFlowPhaseGet(), MGFLOW_PLAY);
    KyWipeWork.mode = 0;
    omSysExitReq = 1;
    frame(1);
    EXPECT_EQ(KyWipeWork.mode, KYWIPE_MODE_OUT);
    EXPECT_EQ(KyWipeWork.duration, 60);
    int n = 0;
    while (g_ends.empty() && n < 200) {
        frame();
        ++n;
    }
    EXPECT_GE(n, 59);
    EXPECT_LE(n, 62);
    EXPECT_EQ(g_ends, (std::vector<std::pair<int, int>>{{MGFLOW_QUIT, 0}}));
    EXPECT_EQ(g_events, 1);
    EXPECT_EQ(g_returns, 1);
    frame(3);
    EXPECT_EQ(g_ends.size(), 1u) << "the main process is gone";
}

TEST_F(MgFlow, ATimeLimitCountsDownThePlay) {
    desc_.timeLimit = 2;
    MgFlowCreate(&desc_);
    MgFlowPhaseLenSet(2, 1);
    frame(1);
    MgFlowAdvance();
    frames_in(MGFLOW_INTRO);
    frames_in(MGFLOW_START);
    EXPECT_EQ(MgFlowTimeGet(), 120);
    frames_in(MGFLOW_START_MES);
    ASSERT_EQ(MgFlowPhaseGet(), MGFLOW_PLAY);
    g_calls.clear();
    frames_in(MGFLOW_PLAY);
    EXPECT_GE(g_calls[MGFLOW_PLAY], 119);
    EXPECT_LE(g_calls[MGFLOW_PLAY], 122);
    EXPECT_EQ(MgFlowTimerGet(), nullptr) << "forgotten after play";
}
} // namespace

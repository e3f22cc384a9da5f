// Scripted play on the running test board: the hand-overs between game and script, the
// skip watcher with its hint and START, the page counters and the host's voices.
#include "src/board/board.h"
#include "src/board/board_state.h"
#include "src/board/host/host_scripts.h"
#include "src/board/host/script_internal.h"
#include "src/board/players/turns.h"
#include "src/board/scene/board_wipe.h"
#include "src/board/scene/model.h"
#include "src/board/screens/windows.h"
#include "src/game/gamework.h"
#include "src/game/overlay.h"
#include "src/game/pad.h"
#include "src/game/wipe.h"
#include "tests/board/coins/coin_fixture.h"
#include "tests/board/host/host_fixture.h"

#include <gtest/gtest.h>
#include <vector>

std::vector<int32_t> g_voices;

extern "C" {
int32_t __real_tqVoicePlay(int32_t type);
int32_t __wrap_tqVoicePlay(int32_t type) {
    g_voices.push_back(type);
    return __real_tqVoicePlay(type);
}
}

namespace {
class BoardScript : public BoardCoinTest {
  protected:
    void SetUp() override {
        BoardCoinTest::SetUp();
        g_voices.clear();
        s_log.clear();
    }
    void TearDown() override {
        KyFlagReset(TQ_FLAG_SCRIPTED);
        BoardCoinTest::TearDown();
    }
    static std::vector<int> s_log;
};
std::vector<int> BoardScript::s_log;

int s_answer;
// Hands over at the third walk step, answers 7, then waits for a 5 it never gets.
void script_steps(void) {
    tqScriptWaitEventN(8, 3);
    tqScriptAnswerSet(7);
    tqScriptWaitEvent(5);
    s_answer = 1;
    tqScriptRelease();
    for (;;)
        tqScriptYield();
}

void script_idle(void) {
    tqScriptModelCreate(0x30001, 0);
    tqScriptWaitEvent(99);
}

void frames(int n) {
    for (int i = 0; i < n; ++i) {
        KyWipeExec();
        tc_frame();
    }
}

// Frames until the board has been killed.
void run_to_kill() {
    for (int n = 0; n < 600 && g_rec.killHooks == 0; ++n)
        frames(1);
}

// A sync from a process of its own: its answer and the frames it took.
std::pair<int32_t, int> sync_of(int32_t event) {
    int32_t r = -2;
    int frames = tc_run([&] { r = tqScriptSync(event); }, 50);
    return {r, frames};
}

void press_start() {
    KyPadState.error[0] = 0;
    KyPadState.pressed[0] = 0x1000;
    tc_frame();
    KyPadState.pressed[0] = 0;
}

// Starts the scripted sequence on the board's main process.
void scripted_start(tqScriptFunc entry) {
    KyFlagSet(TQ_FLAG_SCRIPTED);
    tqScriptInit();
    tqScriptProcSet(entry);
    tc_run([] { tqScriptStart(); });
    tc_frame();
    // The board came in under a wipe that the stand-in fades never lift.
    KyWipeCreate(1, 0, 1);
    frames(3);
}

TEST_F(BoardScript, TheThirdWalkStepHandsOverAndOtherEventsPassAtOnce) {
    tc_start();
    s_answer = 0;
    scripted_start(script_steps);
    // tc_run counts the frame the body ends in: 1 means no frame was waited.
    EXPECT_EQ(sync_of(8), std::make_pair(-1, 1));
    EXPECT_EQ(sync_of(4), std::make_pair(-1, 1));
    EXPECT_EQ(sync_of(8), std::make_pair(-1, 1));
    EXPECT_EQ(tqScriptEventGet(), 8);
    EXPECT_EQ(sync_of(8).first, 7);
    // Waiting for 5 now: a 4 does not stop the game.
    EXPECT_EQ(tqScriptEventGet(), 5);
    EXPECT_EQ(sync_of(4), std::make_pair(-1, 1));
    EXPECT_EQ(sync_of(5).first, -1); // handed over, then released without an answer
    EXPECT_EQ(s_answer, 1);
    EXPECT_EQ(tqScriptTurn, -1);
    EXPECT_EQ(sync_of(5), std::make_pair(-1, 1));
    KyFlagReset(TQ_FLAG_SCRIPTED);
    EXPECT_EQ(sync_of(8), std::make_pair(-1, 1));
}

TEST_F(BoardScript, StartSkipsOnlyOutsideWipesAndTheBoardEnds) {
    tc_start();
    scripted_start(script_idle);
    frames(61);
    EXPECT_EQ(tqScript.hintShown, 1);
    int16_t model = tqScript.model[0];
    EXPECT_NE(tq_model_live(model), nullptr);
    g_rec.wipeRunning = true;
    press_start();
    EXPECT_FALSE(tqScriptSkipped());
    g_rec.wipeRunning = false;
    press_start();
    EXPECT_TRUE(tqScriptSkipped());
    // The skip fades the screen out before the board ends.
    frames(2);
    EXPECT_TRUE(KyWipeStatGet() || KyWipeCheck());
    // Once it is out, nothing the game still runs may lift or cover the screen.
    for (int n = 0; n < 60 && KyWipeStatGet(); ++n)
        frames(1);
    ASSERT_TRUE(KyWipeCheck());
    ASSERT_EQ(g_rec.killHooks, 0);
    const uint8_t mode = KyWipeWork.mode;
    tqWipeStart(1, 0, 10);
    tqBoardWipeStart(TQ_WIPE_OUT, 6, 10);
    EXPECT_EQ(KyWipeWork.mode, mode);
    EXPECT_FALSE(tq_board_wipe_work()->active);
    EXPECT_TRUE(KyFlagCheck(TQ_FLAG_STOPPED));
    run_to_kill();
    EXPECT_EQ(g_rec.killHooks, 1);
    EXPECT_EQ(tqScript.script, nullptr);
    EXPECT_EQ(tqScript.model[0], -1);
}

TEST_F(BoardScript, WithTheHintOffStartDoesNotSkipAndAForcedSkipDoesNotFade) {
    tc_start();
    scripted_start(script_idle);
    frames(61);
    tqScriptHintShow(0);
    press_start();
    frames(2);
    EXPECT_FALSE(tqScriptSkipped());
    tqScriptSkipForce();
    frames(3);
    EXPECT_FALSE(KyWipeStatGet());
    EXPECT_FALSE(KyWipeCheck());
    run_to_kill();
    EXPECT_EQ(g_rec.killHooks, 1);
}

TEST_F(BoardScript, TheHostsLinesStartTheirVoices) {
    tc_start();
    int n950 = 0, n952 = 0;
    for (int32_t i = 0; i < 0x100; ++i) {
        int32_t v = tqScriptVoiceOf(0x2A0000 + i);
        n950 += v == 950;
        n952 += v == 952;
    }
    EXPECT_EQ(n950 + n952, 72);
    EXPECT_EQ(tqScriptVoiceOf(0x2B0000), -1);
    tc_run([] {
        tqWinClose(tqScriptTalkStart(0x2A0047));
        tqWinClose(tqScriptTalkStart(0x2A0048));
        tqWinClose(tqScriptTalkStart(0x2A0000));
    });
    EXPECT_EQ(g_voices, (std::vector<int32_t>{952, 950}));
}

TEST_F(BoardScript, APageCountsOneFrameAfterItsKeyWaitEnds) {
    tc_start();
    KYWINDOW saved = KyWinWork[5];
    memset(tqScript.page, 0xFF, sizeof tqScript.page);
    KyWinWork[5].grp = 3;
    KyWinWork[5].stat = KYWIN_STAT_PRINT;
    tq_script_pages_update(); // seen: tracked from now
    EXPECT_EQ(tqScript.page[5].pages, 0);
    KyWinWork[5].stat = KYWIN_STAT_WAIT;
    tq_script_pages_update();
    tq_script_pages_update();
    EXPECT_EQ(tqScript.page[5].pages, 0);
    KyWinWork[5].stat = KYWIN_STAT_PRINT;
    tq_script_pages_update();
    EXPECT_EQ(tqScript.page[5].pages, 1);
    tq_script_pages_update();
    EXPECT_EQ(tqScript.page[5].pages, 1);
    KyWinWork[5].grp = -1;
    tq_script_pages_update();
    EXPECT_EQ(tqScript.page[5].pages, -1);
    EXPECT_EQ(tqScript.page[5].state, 255);
    KyWinWork[5] = saved;
}

TEST_F(BoardScript, AFullRegistrationListRecordsNothingMore) {
    tc_start();
    tqScriptInit();
    for (int i = 0; i < TQ_SCRIPT_GRP_MAX; ++i)
        EXPECT_EQ(tqScriptGrpAdd(static_cast<int16_t>(100 + i)), i);
    EXPECT_EQ(tqScriptGrpAdd(200), -1);
    for (int16_t g : tqScript.grp)
        EXPECT_NE(g, 200);
    tqScriptInit();
}
} // namespace

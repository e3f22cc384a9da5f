#include "tests/board/players/turn_fixture.h"

#include "src/board/board.h"
#include "src/board/players/players.h"
#include "src/board/players/turns.h"
#include "src/game/gamework.h"

extern "C" void __real_tqPlayerTurnAll(int32_t resumed);

namespace {
using PlayerTurn = BoardTurnTest;

int s_player;
void turn() {
    tqPlayerTurn(s_player);
}

int rolls() {
    int n = 0;
    for (const std::string& c : g_turn.calls)
        n += c.rfind("tqDiceRoll", 0) == 0;
    return n;
}

TEST_F(PlayerTurn, TheRollLoopsBackToTheSameOfferAndTheRingFollowsItsAnswers) {
    struct Case {
        const char* name;
        bool capsule;
        std::deque<int32_t> rings, rolls;
        int ringCalls, rollCalls, backSounds;
    } cases[] = {
        {"dice -5 and 0", false, {}, {-5, 0, 1}, 0, 3, 0},
        {"ring -5 and 0", true, {-5, 0, -7}, {1}, 3, 1, 0},
        {"-7 closes the ring, -6 opens it again", true, {-7, -7}, {-6, 1}, 2, 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start(0xF);
        s_player = 1;
        GwPlayer[1].capsule[0] = c.capsule ? 1 : 0xFF;
        g_turn.rings = c.rings;
        g_turn.rolls = c.rolls;
        ASSERT_GT(tc_run(turn, 3000, true), 0);
        EXPECT_EQ(tt_count("tqCapsuleRingExec"), c.ringCalls);
        EXPECT_EQ(rolls(), c.rollCalls);
        EXPECT_EQ(tc_se_count(3), c.backSounds);
        EXPECT_EQ(tt_count("tqBoardWipeIn 5 1"), 1);
        EXPECT_EQ(tt_count("tqFadeOut"), 0);
        tb_stop();
    }
}

TEST_F(PlayerTurn, ASoloGameOffersNoRingOnTurnOne) {
    for (int turnNo : {1, 2}) {
        SCOPED_TRACE(turnNo);
        start(0xF);
        GwSystem.mode &= static_cast<uint8_t>(~TQ_MODE_PARTY);
        GwSystem.turn = static_cast<uint8_t>(turnNo);
        s_player = 0;
        g_turn.rolls = {1};
        ASSERT_GT(tc_run(turn, 3000, true), 0);
        EXPECT_EQ(tt_count("tqCapsuleRingExec"), turnNo == 1 ? 0 : 1);
        EXPECT_EQ(tt_count("tqBoardWipeIn 5 1") + tt_count("tqFadeOut"), 0);
        tb_stop();
    }
}

TEST_F(PlayerTurn, SelectorFiveRidesInsteadOfWalkingAndTheLandingStillRuns) {
    start(0xF);
    s_player = 3;
    GwPlayer[3].flag1 = static_cast<uint16_t>(GwPlayer[3].flag1 | (5 << 10));
    KyFlagSet(TQ_FLAG_LAST_FIVE);
    const int space = GwPlayer[3].space; // every player starts on the start space
    g_turn.rolls = {4};
    ASSERT_GT(tc_run(turn, 3000, true), 0);
    EXPECT_EQ(tt_count("tqDiceRoll 3 4 -1 1 1"), 1); // selector 5 rolls kind 4
    EXPECT_EQ(tt_count("tqEvent40Start 3"), 1);
    EXPECT_EQ(tt_count("tqEventDuelStart 3 " + std::to_string(space) + " 0"), 1);
    EXPECT_EQ(tt_count("tqMasuLandCount 3 " + std::to_string(space)), 1);
    EXPECT_EQ(GwPlayer[3].space, space);
    EXPECT_EQ(tc_se_count(1006), 0);
    EXPECT_EQ((GwPlayer[3].flag1 >> 10) & 0x3F, 0);
    EXPECT_EQ(tt_count("tqFadeOut"), 1); // the round's last player
    EXPECT_EQ(tt_count("tqBoardWipeIn 5 1"), 0);
}

TEST_F(PlayerTurn, OnlyCountedStepsSoundAndCountAndTheWalkChoosesAtTheJunction) {
    start(0xF);
    s_player = 1;
    ASSERT_EQ(GwPlayer[1].space, 1);
    g_turn.uncounted = {2};
    g_turn.rolls = {3};
    ASSERT_GT(tc_run(turn, 3000, true), 0);
    // 1 -> 2 (not counted) -> 3 -> 4, the junction, then toward the star: 11.
    EXPECT_EQ(tc_se_count(1006), 3);
    EXPECT_EQ(GwPlayer[1].space, 11);
    EXPECT_EQ(GwPlayer[1].steps, 0);
    EXPECT_EQ(tt_count("tqMasuLandExec 1 11"), 1);
    EXPECT_EQ(tqPlayerGet(1)->walkProc, nullptr);
    EXPECT_EQ(GwSystem.turnPhase, TQ_TURN_FACE);
}

TEST_F(PlayerTurn, AResumedWalkWithoutStepsOnlyClearsTheStates) {
    start(0xF);
    GwSystem.curPlayer = 3;
    GwSystem.turnPhase = TQ_TURN_WALK;
    GwPlayer[3].steps = 0;
    GwPlayer[3].flag2 |= 0x30;
    ASSERT_GT(tc_run([] { __real_tqPlayerTurnAll(1); }, 3000, true), 0);
    EXPECT_EQ(rolls(), 0);
    EXPECT_EQ(GwPlayer[3].flag2 & 0x30, 0);
    EXPECT_EQ(GwPlayer[3].space, 1);
    EXPECT_EQ(tt_count("tqMasuLandCount 3 1"), 1);
    EXPECT_EQ(tqPlayerResumeGet(), 0);
}

TEST_F(PlayerTurn, AWalkWithNoWayOnEndsWithALine) {
    start(0xF);
    s_player = 1;
    GwPlayer[1].space = 16; // the board's dead end
    g_turn.rolls = {2};
    testing::internal::CaptureStdout();
    ASSERT_GT(tc_run(turn, 3000, true), 0);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("[BOARD] walk: space 16 has no way on -- walk ended\n"), std::string::npos);
    EXPECT_EQ(GwPlayer[1].space, 16);
    EXPECT_EQ(GwPlayer[1].steps, 0);
}
} // namespace

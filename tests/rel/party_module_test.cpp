// The party set-up: the players the absent character select would give, then a party of
// ten turns on board 0 through its four board entries to the result and mode select.
#include "tests/rel/party_fixture.h"

#include "src/board/board.h"
#include "src/game/gamework.h"
#include "src/game/overlay.h"

namespace {
using PartyModule = PartyTest;
constexpr char kSkip[] = "[MINIGAME] end of turn skipped: no native minigames available";
constexpr char kProlog[] = "[W01] prolog";

TEST_F(PartyModule, PlaysTenTurnsOnBoardZeroWithTheBootsPlayersThenShowsTheResult) {
    pf_start(PF_OVL_PARTY);
    const int16_t characters[4] = {-1, 14, 5, -300};
    for (int i = 0; i < 4; ++i) {
        GwPlayerConf[i].character = characters[i];
        GwPlayerConf[i].computer = static_cast<int16_t>(i & 1);
    }
    ASSERT_TRUE(pf_run_until(PF_OVL_BOARD, 50));
    const int16_t want[4] = {0, 1, 5, 3};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(GwPlayerConf[i].character, want[i]) << "player " << i;
        EXPECT_EQ(GwPlayerConf[i].padPort, i) << "player " << i;
        EXPECT_EQ(GwPlayerConf[i].computer, i & 1) << "player " << i;
    }
    EXPECT_EQ(GwSystem.lastTurn, 10);
    EXPECT_EQ(GwSystem.board >> 3, 0);
    EXPECT_EQ(GwSystem.mode & (TQ_MODE_PARTY | TQ_MODE_TEAM), TQ_MODE_PARTY);

    ASSERT_TRUE(pf_run_until(PF_OVL_MODE_SELECT, 2000));
    const std::string out = pf_output();
    // Phase changes after turns 3, 6 and 9 reload the board.
    EXPECT_EQ(board_run_occurrences(out, kProlog), 4u) << out;
    EXPECT_EQ(board_run_occurrences(out, kSkip), 10u);
    const size_t lastSkip = out.rfind(kSkip);
    const size_t result = out.find("Start New OVL 92");
    ASSERT_NE(result, std::string::npos);
    EXPECT_GT(result, lastSkip);
    EXPECT_LT(result, out.find("[PRESULT] player 0 "));
    EXPECT_LT(out.find("[PRESULT] star bank"), out.find("Start New OVL 93"));
    EXPECT_EQ(out.find("[FATAL]"), std::string::npos);
    EXPECT_EQ(g_pf.lastFiveEvents, 1); // once per party game
}

// The debug select enters the board with no party set up: the board module sets one up
// rather than closing at once on a last turn of 0. A party set up before is kept.
std::string direct_entry(int32_t lastTurnBefore) {
    pf_start(PF_OVL_BOARD, [&] {
        if (lastTurnBefore) {
            tqBoardStartSolo(0, 0, 0, lastTurnBefore, 0, 0, 0, 0);
            tqBoardStartNew(0);
        }
    });
    EXPECT_TRUE(pf_run_until(PF_OVL_RESULT, 2000));
    return pf_output();
}

TEST_F(PartyModule, EnteringTheBoardWithNoPartySetUpSetsTheTenTurnPartyUp) {
    const std::string out = direct_entry(0);
    EXPECT_EQ(board_run_occurrences(out, kSkip), 10u) << out;
    EXPECT_EQ(GwSystem.lastTurn, 10);
}

TEST_F(PartyModule, EnteringTheBoardKeepsAPartySetUpBefore) {
    const std::string out = direct_entry(2);
    EXPECT_EQ(board_run_occurrences(out, kSkip), 2u) << out;
    EXPECT_EQ(GwSystem.lastTurn, 2);
}
} // namespace

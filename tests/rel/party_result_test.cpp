// The party result: standings by the board's rank rule, the human players' stars banked,
// the save, and the way back to mode select.
#include "tests/rel/party_fixture.h"

#include "src/game/gamework.h"
#include "src/game/overlay.h"

#include <cstdio>

namespace {
using PartyResult = PartyTest;

struct Standing {
    int16_t stars, coins;
    bool computer;
};

// The result screen entered directly (no screen below it), with the four players as given.
std::string result_of(const std::array<Standing, 4>& players) {
    pf_start(PF_OVL_RESULT, [&] {
        for (int i = 0; i < 4; ++i) {
            GwPlayer[i].stars = players[i].stars;
            GwPlayer[i].coins = players[i].coins;
            GwPlayer[i].flag1 = static_cast<uint16_t>(players[i].computer ? 4 : 0);
        }
    });
    EXPECT_TRUE(pf_run_until(PF_OVL_MODE_SELECT, 50));
    return pf_output();
}

TEST_F(PartyResult, RanksByStarsThenCoinsAndBanksTheHumanPlayersStars) {
    const std::string out = result_of({{{2, 5, false}, {0, 9, true}, {2, 5, false}, {1, 0, true}}});
    const char* lines[] = {"[PRESULT] player 0 rank 1 stars 2 coins 5\n",
                           "[PRESULT] player 1 rank 4 stars 0 coins 9\n",
                           "[PRESULT] player 2 rank 1 stars 2 coins 5\n",
                           "[PRESULT] player 3 rank 3 stars 1 coins 0\n",
                           "[PRESULT] star bank +4 -> 4\n",
                           "[TEST] save at exit\n"};
    size_t at = 0;
    for (const char* line : lines) {
        const size_t found = out.find(line, at);
        ASSERT_NE(found, std::string::npos) << line << out;
        at = found;
    }
    EXPECT_EQ(GwStarBankGet(), 4);
    EXPECT_EQ(g_pf.saves, 1);
}

// Counts from a save may be negative: they bank nothing.
TEST_F(PartyResult, ANegativeStarCountBanksNothing) {
    const std::string out =
        result_of({{{-3, 0, false}, {0, 0, false}, {1, 0, false}, {0, 0, true}}});
    EXPECT_NE(out.find("[PRESULT] star bank +1 -> 1\n"), std::string::npos) << out;
}

// Mode select below comes back on the cell it called the party from (its entry's event
// kept); any other screen below (the boot lever's road, a test call) is left for a fresh
// mode select with an empty history. The screen below is only named in the history.
void call_result_over(int32_t below) {
    pf_start(PF_OVL_MODE_SELECT);
    ASSERT_TRUE(pf_run_until(PF_OVL_MODE_SELECT, 10));
    omOvlHisChg(0, below, 5, 0);
    omOvlCallEx(PF_OVL_RESULT, 1, 0, 0);
    ASSERT_TRUE(pf_run_until(PF_OVL_RESULT, 10));
    ASSERT_TRUE(pf_run_until(PF_OVL_MODE_SELECT, 50));
    EXPECT_EQ(omOvlHisDepthGet(), 0);
}

TEST_F(PartyResult, ReturnsToTheModeSelectBelowIt) {
    call_result_over(PF_OVL_MODE_SELECT);
    EXPECT_EQ(omOvlEventGet(), 5);
}

TEST_F(PartyResult, OverAnotherScreenJumpsToAFreshModeSelect) {
    call_result_over(PF_OVL_MENU);
    EXPECT_EQ(omOvlEventGet(), 0);
    ASSERT_NE(omOvlHisGet(0), nullptr);
    EXPECT_EQ(omOvlHisGet(0)->overlay, PF_OVL_MODE_SELECT);
}
} // namespace

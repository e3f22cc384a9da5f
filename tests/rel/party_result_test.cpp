// The party result: standings by the board's rank rule, the human players' stars banked,
// the save, and the way back to mode select.
#include "tests/rel/party_fixture.h"

#include "src/game/gamework.h"
#include "src/game/mes.h"
#include "src/game/overlay.h"
#include "src/game/pad.h"
#include "src/game/window.h"
#include "src/game/wipe.h"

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
    EXPECT_TRUE(pf_run_until(PF_OVL_MODE_SELECT, 400));
    return pf_output();
}

// The standings window, its number, -1 while there is none.
int16_t standings_window_number() {
    for (int16_t i = 0; i < 32; ++i) {
        const KYWINDOW* w = KyWinGet(i);
        const char* text = w ? KyWinMesPtrGet(w->mes) : nullptr;
        if (text && std::string(text).rfind("Rank ", 0) == 0)
            return i;
    }
    return -1;
}

// The text of the window showing the standings, empty while there is none.
std::string standings_window() {
    const int16_t i = standings_window_number();
    return i < 0 ? "" : KyWinMesPtrGet(KyWinGet(i)->mes);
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

// Before the bank the standings stand in a window, in rank order, until A is pressed.
TEST_F(PartyResult, TheStandingsAreShownInRankOrderBeforeTheBank) {
    pf_start(PF_OVL_RESULT, [] {
        const int16_t stars[4] = {1, 3, 0, 3}, coins[4] = {4, 10, 7, 12};
        for (int i = 0; i < 4; ++i) {
            GwPlayer[i].stars = stars[i];
            GwPlayer[i].coins = coins[i];
        }
    });
    std::string shown;
    for (int f = 0; f < 30 && shown.empty(); ++f) {
        pf_frame();
        shown = standings_window();
    }
    EXPECT_EQ(shown, "Rank 1  Player 4  Stars 3  Coins 12\n"
                     "Rank 2  Player 2  Stars 3  Coins 10\n"
                     "Rank 3  Player 1  Stars 1  Coins 4\n"
                     "Rank 4  Player 3  Stars 0  Coins 7");
    EXPECT_EQ(GwStarBankGet(), 0) << "nothing banked while the standings show";
    ASSERT_TRUE(pf_run_until(PF_OVL_MODE_SELECT, 400));
    const std::string out = pf_output();
    EXPECT_LT(out.find("[PRESULT] standings shown"), out.find("[PRESULT] star bank"));
}

// Each standings line is centred in the window, the first as the others: the window is
// open before its message is set (opening clears the layout the message started).
TEST_F(PartyResult, EveryStandingsLineIsCentred) {
    pf_start(PF_OVL_RESULT);
    int16_t win = -1;
    for (int f = 0; f < 60; ++f) {
        pf_frame();
        win = standings_window_number();
        // Laid out whole: the window idles after its one page.
        if (win >= 0 && KyWinGet(win)->glyphNum > 0 && KyWinGet(win)->stat == 0)
            break;
    }
    ASSERT_GE(win, 0) << pf_output();
    const KYWINDOW& w = *KyWinGet(win);
    const std::string text = KyWinMesPtrGet(w.mes);
    int line = 0;
    for (size_t at = 0; at < text.size(); ++line) {
        const int16_t width = KyWinMesLineWidthGet(
            win, reinterpret_cast<const uint8_t*>(KyWinMesPtrGet(w.mes)) + at);
        const int16_t y = static_cast<int16_t>(line * (24 + w.lineSpace) + w.top - w.h / 2);
        int first = 10000;
        for (int g = 0; g < w.glyphNum; ++g)
            if (w.glyph[g].y == y && w.glyph[g].color == w.color && w.glyph[g].x < first)
                first = w.glyph[g].x;
        EXPECT_EQ(first, (w.right - width) / 2 + w.left - w.w / 2) << "line " << line;
        const size_t end = text.find('\n', at);
        at = end == std::string::npos ? text.size() : end + 1;
    }
    EXPECT_EQ(line, 4);
}

// The board leaves the screen held black: the standings come up from it, take no press
// before they are whole, and the screen goes black again before mode select.
TEST_F(PartyResult, TheStandingsComeUpFromTheBoardsBlackAndGoBackToIt) {
    pf_start(PF_OVL_RESULT, [] { KyWipeInit(); });
    for (int f = 0; f < 30 && standings_window().empty(); ++f)
        pf_frame();
    const bool opened = !standings_window().empty();
    for (int f = 0; f < 30 && KyWipeWork.mode == KYWIPE_MODE_HOLD; ++f)
        pf_frame();
    const uint8_t whileOpening = KyWipeWork.mode;
    int wiping = 0;
    for (; wiping < 60 && KyWipeWork.mode != KYWIPE_MODE_IDLE; ++wiping) {
        KyPadState.pressed[0] = 0x0100; // A, every frame of the wipe
        pf_frame();
    }
    KyPadState.pressed[0] = 0;
    const uint8_t afterWipe = KyWipeWork.mode;
    const bool stillOpen = !standings_window().empty();
    uint8_t last = KYWIPE_MODE_IDLE;
    for (int i = 0; i < 400 && omCurrentOvlGet() != PF_OVL_MODE_SELECT; ++i) {
        last = KyWipeWork.mode;
        pf_frame();
    }
    const std::string out = pf_output();
    ASSERT_TRUE(opened) << out;
    EXPECT_EQ(whileOpening, KYWIPE_MODE_IN);
    EXPECT_EQ(afterWipe, KYWIPE_MODE_IDLE);
    EXPECT_GE(wiping, 29);
    EXPECT_TRUE(stillOpen) << "a press during the wipe closed the window";
    EXPECT_EQ(omCurrentOvlGet(), PF_OVL_MODE_SELECT);
    EXPECT_EQ(last, KYWIPE_MODE_HOLD) << "the result's last frame before mode select";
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
    ASSERT_TRUE(pf_run_until(PF_OVL_MODE_SELECT, 400));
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

// The thief on the running test board: the day refusal, the rows of the offer and the
// victim choice, the guard capsule and the stolen amount by the victim's presses.
#include "src/board/board.h"
#include "src/board/capsules/capsule_events.h"
#include "src/board/capsules/capsule_use.h"
#include "src/board/players/players.h"
#include "src/game/gamework.h"
#include "src/game/pad.h"
#include "tests/board/events/event_fixture.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace {
using EventThief = CapsuleEventTest;

constexpr int32_t kOffer = 0x3B0005, kVictims = 0x3B0007, kStruggle = 0x3B0011;

// Runs the thief for player 0; a human player 1 answers its windows and, once the
// struggle has begun, presses A the given number of times.
int run_thief(int presses = 0) {
    CapsuleEffectWork w;
    tqCapsuleWorkInit(&w, 0, 46);
    tc_spawn([&] { tqCapsuleEffectStart(&w, 1); });
    int opened = -1;
    int n = 0;
    for (; !tc_spawned_done() && n < 12000; ++n) {
        if (opened < 0 && tev_shown(kStruggle))
            opened = n;
        bool press;
        if (opened < 0)
            press = n % 10 == 0;
        else if (n < opened + 200)
            press = n >= opened + 40 && n < opened + 40 + 2 * presses && (n - opened) % 2 == 0;
        else
            press = n % 10 == 0;
        KyPadState.pressed[1] = press ? 0x100 : 0;
        tc_frame(true);
    }
    KyPadState.pressed[1] = 0;
    return tc_spawned_done() ? n : -1;
}

std::vector<int32_t> disabled_rows(int32_t mes) {
    std::vector<int32_t> rows;
    for (const auto& d : g_ev.disabled)
        if (d[0] == mes)
            rows.push_back(d[1]);
    return rows;
}

TEST_F(EventThief, InTheDayItOnlySaysSo) {
    tc_start();
    tev_board(50, 2);
    GwSystem.phase &= ~TQ_PHASE_NIGHT;
    ASSERT_GE(run_thief(), 0);
    EXPECT_EQ(g_ev.wins, std::vector<int32_t>{0x3B0000});
    for (int p = 0; p < 4; ++p) {
        EXPECT_EQ(tqPlayerCoinGet(p), 50) << p;
        EXPECT_EQ(tqPlayerStarGet(p), 2) << p;
    }
    EXPECT_EQ(tc_se_count(925), 0);
}

TEST_F(EventThief, WithNoCoinsToTakeOnlyTheStarRowIsOpen) {
    tc_start();
    tev_board(0);
    tqPlayerCoinSet(0, 45);
    tqPlayerStarSet(2, 1);
    ASSERT_GE(run_thief(), 0);
    EXPECT_EQ(disabled_rows(kOffer), std::vector<int32_t>{0});
    EXPECT_EQ(g_ev.comRows.front(), 0);
    EXPECT_EQ(disabled_rows(kVictims), (std::vector<int32_t>{0, 2}));
    EXPECT_EQ(tqPlayerStarGet(2), 0);
    EXPECT_EQ(tqPlayerStarGet(0), 1);
    EXPECT_EQ(tqPlayerCoinGet(0), 5);
    EXPECT_TRUE(tev_shown(0x3B000C));
}

TEST_F(EventThief, TheOwnTeamIsNeitherCountedNorChosen) {
    tc_start();
    tev_board(0);
    GwSystem.mode |= TQ_MODE_TEAM;
    for (int p = 0; p < 4; ++p)
        GwPlayer[p].flag2 = static_cast<uint16_t>((GwPlayer[p].flag2 & ~1) | (p >= 2));
    tqPlayerCoinSet(0, 10); // the team of players 0 and 1
    tqPlayerCoinSet(2, 0);  // players 2 and 3 hold nothing
    tqPlayerStarSet(0, 3);
    ASSERT_GE(run_thief(), 0);
    EXPECT_TRUE(tev_shown(0x3B0002));
    EXPECT_FALSE(tev_shown(kOffer));
    EXPECT_EQ(tqPlayerCoinGet(0), 10);

    tb_stop();
    tc_start();
    tev_board(0);
    GwSystem.mode |= TQ_MODE_TEAM;
    for (int p = 0; p < 4; ++p)
        GwPlayer[p].flag2 = static_cast<uint16_t>((GwPlayer[p].flag2 & ~1) | (p >= 2));
    tqPlayerCoinSet(0, 10);
    tqPlayerCoinSet(2, 30);
    g_ev = {};
    ASSERT_GE(run_thief(), 0);
    EXPECT_EQ(disabled_rows(kVictims), std::vector<int32_t>{0});
    EXPECT_LT(tqPlayerCoinGet(2), 30);
    EXPECT_EQ(tqPlayerCoinGet(0), 10 - 5 + 30 - tqPlayerCoinGet(2));
}

TEST_F(EventThief, TheGuardCapsuleSparesTheVictimAndIsUsedUp) {
    tc_start();
    tev_board(0);
    tqPlayerCoinSet(0, 10);
    tqPlayerCoinSet(1, 30);
    tqPlayerStarSet(1, 1);
    GwPlayer[1].capsule[0] = 31;
    GwPlayer[1].capsulesUsed = 0;
    ASSERT_GE(run_thief(), 0);
    EXPECT_EQ(tqPlayerCoinGet(1), 30);
    EXPECT_EQ(tqPlayerStarGet(1), 1);
    EXPECT_EQ(tqPlayerCapsuleNum(1), 0);
    EXPECT_EQ(GwPlayer[1].capsulesUsed, 1);
    EXPECT_EQ(tqPlayerCoinGet(0), 5);
    EXPECT_TRUE(tev_shown(0x3B0010));
}

TEST_F(EventThief, AHumanVictimKeepsMoreCoinsTheMoreItPresses) {
    struct Case {
        int presses;
        int32_t coins, lost;
    };
    // Turn 15: 25 coins less a 32nd for each press, never below a tenth nor beyond what
    // the victim holds.
    for (const Case c : {Case{0, 30, 25}, Case{16, 30, 12}, Case{40, 30, 2}, Case{0, 9, 9}}) {
        tc_start();
        tev_board(0);
        tqPlayerCoinSet(0, 10);
        tqPlayerCoinSet(1, c.coins);
        GwPlayer[1].flag1 = static_cast<uint16_t>(GwPlayer[1].flag1 & ~4);
        GwPlayer[1].padPort = 1;
        ASSERT_GE(run_thief(c.presses), 0) << c.presses;
        EXPECT_EQ(tqPlayerCoinGet(1), c.coins - c.lost) << c.presses;
        EXPECT_EQ(tqPlayerCoinGet(0), 5 + c.lost) << c.presses;
        tb_stop();
        g_ev = {};
    }
}

} // namespace

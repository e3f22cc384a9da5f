// The duel, the guest and the antagonist on the running test board: the duel's skip, the
// guest's payout by score and multiplier, the antagonist's dice and penalties.
#include "src/board/board.h"
#include "src/board/capsules/capsule.h"
#include "src/board/capsules/capsule_events.h"
#include "src/board/capsules/capsule_use.h"
#include "src/board/events/event_internal.h"
#include "src/board/players/players.h"
#include "src/game/gamework.h"
#include "tests/board/events/event_fixture.h"

#include <algorithm>
#include <gtest/gtest.h>

#include <deque>

namespace {
using EventDuel = CapsuleEventTest;
using EventGuest = CapsuleEventTest;
using EventAntagonist = CapsuleEventTest;

constexpr uint32_t kFraction = 0x10000000;
constexpr uint32_t kHalf = 0x08000000;  // a fraction of 0.5
constexpr uint32_t kTenth = 0x01000000; // a fraction below 0.3

struct Holdings {
    int32_t coins[4], stars[4], capsules[4];
    bool operator==(const Holdings&) const = default;
};

Holdings holdings() {
    Holdings h;
    for (int32_t p = 0; p < 4; ++p) {
        h.coins[p] = tqPlayerCoinGet(p);
        h.stars[p] = tqPlayerStarGet(p);
        h.capsules[p] = tqPlayerCapsuleNum(p);
    }
    return h;
}

void scores_set(std::array<int, 4> s) {
    for (int p = 0; p < 4; ++p)
        GwPlayer[p].screen2A = static_cast<uint16_t>(s[static_cast<size_t>(p)]);
}

TEST_F(EventDuel, EveryStartLeavesTheBoardAsItWasAndReportsOneSkip) {
    const std::function<void()> starts[3] = {
        [] { tqEventDuelStart(0, 1, 0); },
        [] { tqEventDuelStart(0, 1, 1); },
        [] { tqEventDuelStartV(0); },
    };
    for (int i = 0; i < 3; ++i) {
        tc_start();
        tev_board(17, 2);
        GwPlayer[0].capsule[0] = 3;
        const Holdings before = holdings();
        testing::internal::CaptureStdout();
        const int frames = tc_run(starts[i], 3000, true);
        const std::string out = testing::internal::GetCapturedStdout();
        ASSERT_GE(frames, 0) << i;
        EXPECT_EQ(holdings(), before) << i;
        EXPECT_EQ(tb_occurrences(out, "[MINIGAME] duel skipped: no native minigames available"), 1u)
            << i;
        EXPECT_EQ(tc_se_count(1104), i < 2 ? 1 : 0) << i;
        tb_stop();
    }
}

TEST_F(EventGuest, TheMainProcessStartPaysTheKeptScoresTimesTheMultiplier) {
    tc_start();
    tev_board(10);
    scores_set({3, 0, 9, 1});
    tqEventResult[2] = 2;
    ASSERT_GE(tc_run([] { tqEventGuestStartV(1); }, 6000, true), 0);
    ASSERT_EQ(g_ev.moves.size(), 1u);
    EXPECT_EQ(g_ev.moves[0], (std::array<int32_t, 4>{6, 0, 18, 2}));
    EXPECT_EQ(holdings().coins[0], 16);
    EXPECT_EQ(holdings().coins[2], 28);
    EXPECT_EQ(GwPlayer[2].screen2A, 9);
    // Only the payout and the ending: no tree, no greeting, the multiplier told.
    EXPECT_EQ(tc_se_count(1108), 0);
    EXPECT_FALSE(tev_shown(0x3E0000));
    EXPECT_TRUE(tev_shown(0x3E0009));
    EXPECT_TRUE(tev_shown(0x3E000A));
    EXPECT_EQ(g_ev.numbers.front(), "2");
    // P scored nothing.
    EXPECT_EQ(g_coin.voices.back(), (std::array<int32_t, 3>{1, 13, 585}));
}

TEST_F(EventGuest, WithResultsNotStoredTheKeptScoresDecideThePayout) {
    tc_start();
    tev_board(10);
    KyFlagSet(KYFLAG_NO_COIN_CHANGE);
    scores_set({3, 0, 9, 1});
    // Every fraction: the effect families draw theirs before the event's own.
    g_caps.forcedBy[kFraction] = std::deque<uint32_t>(20000, kHalf);
    CapsuleEffectWork w;
    tqCapsuleWorkInit(&w, 0, 44);
    ASSERT_GE(tc_run([&] { tqCapsuleEffectStart(&w, 1); }, 8000, true), 0);
    KyFlagReset(KYFLAG_NO_COIN_CHANGE);
    const int32_t m = tqEventResult[2];
    EXPECT_EQ(std::count(g_caps.draws.begin(), g_caps.draws.end(), 10u), 0);
    EXPECT_EQ(GwPlayer[2].screen2A, 9);
    ASSERT_EQ(g_ev.moves.size(), 1u);
    EXPECT_EQ(g_ev.moves[0], (std::array<int32_t, 4>{3 * m, 0, 9 * m, m}));
    EXPECT_EQ(g_coin.voices.back(), (std::array<int32_t, 3>{0, 12, 579}));
}

TEST(EventGuestWheel, NineGivesThreeOddPositionsTwoAndEvenOnesOne) {
    const int32_t want[10] = {1, 2, 1, 2, 1, 2, 1, 2, 1, 3};
    for (int32_t k = 0; k < 10; ++k)
        EXPECT_EQ(tqev::wheel_multiplier(k), want[k]) << k;
}

TEST_F(EventGuest, TheWheelDrawsEveryScoreAndPaysByTheMultiplier) {
    tc_start();
    tev_board(10);
    // Every fraction: the effect families draw theirs before the event's own.
    g_caps.forcedBy[kFraction] = std::deque<uint32_t>(20000, kHalf);
    g_caps.forcedBy[10] = {3, 0, 9, 1};
    CapsuleEffectWork w;
    tqCapsuleWorkInit(&w, 0, 44);
    ASSERT_GE(tc_run([&] { tqCapsuleEffectStart(&w, 1); }, 8000, true), 0);
    const int32_t m = tqEventResult[2];
    ASSERT_GE(m, 1);
    ASSERT_LE(m, 3);
    // The multiplier told in the window is the one paid.
    ASSERT_FALSE(g_ev.numbers.empty());
    EXPECT_EQ(g_ev.numbers.front(), std::to_string(m));
    EXPECT_EQ(tqEventResult[0], 0);
    ASSERT_EQ(g_ev.moves.size(), 1u);
    EXPECT_EQ(g_ev.moves[0], (std::array<int32_t, 4>{3 * m, 0, 9 * m, m}));
    EXPECT_EQ(GwPlayer[2].screen2A, 9);
    EXPECT_EQ(tqPlayerCoinGet(2), 10 + 9 * m);
    EXPECT_TRUE(tev_shown(0x3E0005));
    EXPECT_FALSE(tev_shown(0x3E0001));
    EXPECT_EQ(tc_se_count(1108), 1);
}

TEST_F(EventAntagonist, APlayerWithoutCoinsIsLetOffAndGetsTenAfterItLeaves) {
    tc_start();
    tev_board(0);
    CapsuleEffectWork w;
    tqCapsuleWorkInit(&w, 0, 43);
    ASSERT_GE(tc_run([&] { tqCapsuleEffectStart(&w, 1); }, 8000, true), 0);
    EXPECT_TRUE(tev_shown(0x3F0001));
    EXPECT_FALSE(tev_shown(0x3F0002));
    EXPECT_FALSE(tev_shown(0x3F0007));
    EXPECT_TRUE(tev_shown(0x3F0014));
    EXPECT_EQ(tqPlayerCoinGet(0), 10);
    EXPECT_EQ(tqPlayerCoinGet(1), 0);
}

TEST_F(EventAntagonist, FaceTwoAgainstSevenCoinsTakesSeven) {
    tc_start();
    tev_board(7);
    // Every fraction: the effect families draw theirs before the event's own.
    g_caps.forcedBy[kFraction] = std::deque<uint32_t>(20000, kTenth);
    g_caps.forcedBy[5] = {2};
    CapsuleEffectWork w;
    tqCapsuleWorkInit(&w, 0, 43);
    ASSERT_GE(tc_run([&] { tqCapsuleEffectStart(&w, 1); }, 8000, true), 0);
    EXPECT_TRUE(tev_shown(0x3F0002));
    EXPECT_TRUE(tev_shown(0x3F0004));
    EXPECT_EQ(g_ev.numbers, std::vector<std::string>{"-20"});
    EXPECT_EQ(tqPlayerCoinGet(0), 0);
    EXPECT_EQ(tqPlayerCoinGet(1), 7);
}

TEST_F(EventAntagonist, HalfTheCoinsIsRoundedUpForAPlayerAndDownForATeam) {
    struct Case {
        bool team;
        int32_t lost;
    };
    for (const Case c : {Case{false, 4}, Case{true, 3}}) {
        tc_start();
        tev_board(7);
        if (c.team) {
            GwSystem.mode |= TQ_MODE_TEAM;
            for (int p = 0; p < 4; ++p)
                GwPlayer[p].flag2 = static_cast<uint16_t>((GwPlayer[p].flag2 & ~1) | (p >= 2));
        }
        scores_set({0, 0, 1, 1});
        tqEventResult[4] = 0;
        ASSERT_GE(tc_run([] { tqEventAntagonistStartV(2); }, 8000, true), 0) << c.team;
        EXPECT_EQ(tqPlayerCoinGet(0), 7 - c.lost) << c.team;
        EXPECT_EQ(tqPlayerCoinGet(2), 7) << c.team;
        EXPECT_TRUE(tev_shown(c.team ? 0x3F000F : 0x3F000E)) << c.team;
        tb_stop();
    }
}

TEST_F(EventAntagonist, NoLosersEndThePenaltyWithItsOwnMessage) {
    tc_start();
    tev_board(7);
    scores_set({1, 1, 1, 1});
    tqEventResult[4] = 1;
    ASSERT_GE(tc_run([] { tqEventAntagonistStartV(0); }, 8000, true), 0);
    EXPECT_TRUE(tev_shown(0x3F0012));
    EXPECT_EQ(holdings().coins[0], 7);
    EXPECT_TRUE(g_ev.moves.empty());
}

} // namespace

// The last-five-turns event: the bonus wheel's draws, the order of the standings, the
// outcomes on a running test board with computer players, and the whole event.
#include "src/board/board.h"
#include "src/board/coins/coins.h"
#include "src/board/host/host_scripts.h"
#include "src/board/host/last_five_internal.h"
#include "src/board/players/players.h"
#include "src/board/scene/model.h"
#include "src/game/gamework.h"
#include "tests/board/coins/coin_fixture.h"
#include "tests/board/host/host_fixture.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace {
using LastFive = BoardCoinTest;

void all_computers() {
    for (int p = 0; p < 4; ++p)
        GwPlayer[p].flag1 |= 4;
}

TEST(LastFiveWheel, OutcomeThreeComesOnceInTenDrawsAndNeverTwiceRunning) {
    int8_t list[TQ_WHEEL_ENTRIES] = {0, 0, 0, 1, 1, 1, 2, 2, 2, 3};
    tqWheelWork w{};
    w.list = list;
    w.left = TQ_WHEEL_ENTRIES;
    w.last = -1;
    int threes = 0, prev = -1;
    for (int i = 0; i < 10000; ++i) {
        int v = tq_wheel_draw(&w);
        threes += v == 3;
        ASSERT_FALSE(v == 3 && prev == 3) << i;
        prev = v;
    }
    EXPECT_EQ(threes, 1000);
    // After a fresh wheel's twenty draws, the first one shown differs from the last.
    for (int run = 0; run < 500; ++run) {
        int8_t l[TQ_WHEEL_ENTRIES] = {0, 0, 0, 1, 1, 1, 2, 2, 2, 3};
        tqWheelWork f{};
        f.list = l;
        f.left = TQ_WHEEL_ENTRIES;
        f.last = -1;
        for (int i = 0; i < 20; ++i)
            tq_wheel_draw(&f);
        int last = f.last;
        ASSERT_NE(tq_wheel_draw(&f), last) << run;
    }
}

TEST_F(LastFive, TheStandingsSortByPlaceAndATieEndsWithAHuman) {
    tc_start();
    for (int p = 0; p < 4; ++p)
        GwPlayer[p].rank = static_cast<uint16_t>(3 - p);
    int32_t order[4];
    tqLastFiveOrder(order, 4);
    EXPECT_EQ(std::vector<int32_t>(order, order + 4), (std::vector<int32_t>{3, 2, 1, 0}));
    // All tied: the shuffle stands, but a computer never ends it while a human can.
    for (int p = 0; p < 4; ++p) {
        GwPlayer[p].rank = 0;
        GwPlayer[p].flag1 = static_cast<uint16_t>((GwPlayer[p].flag1 & ~4) | (p != 2 ? 4 : 0));
    }
    int lastIs2 = 0;
    std::vector<int> firsts(4, 0);
    for (int run = 0; run < 200; ++run) {
        tqLastFiveOrder(order, 4);
        std::vector<int32_t> sorted(order, order + 4);
        std::sort(sorted.begin(), sorted.end());
        ASSERT_EQ(sorted, (std::vector<int32_t>{0, 1, 2, 3}));
        lastIs2 += order[3] == 2;
        ++firsts[order[0]];
    }
    EXPECT_EQ(lastIs2, 200);
    for (int p : {0, 1, 3})
        EXPECT_GT(firsts[p], 20) << p;
}

TEST_F(LastFive, EvenedOutCoinsMeetTheAverage) {
    tc_start();
    all_computers();
    const int32_t coins[4] = {10, 20, 30, 41};
    for (int p = 0; p < 4; ++p)
        tqPlayerCoinSet(p, coins[p]);
    ASSERT_GT(tc_run([] { tq_last_five_even_out(3); }, 3000, true), 0);
    for (int p = 0; p < 4; ++p)
        EXPECT_EQ(tqPlayerCoinGet(p), 25) << p;
}

TEST_F(LastFive, TeamPoolsMeetTheirAverage) {
    g_setup.team = 1;
    g_setup.teamBits = 0b1100;
    tc_start();
    all_computers();
    tqTeamCoinSet(0, 30);
    tqTeamCoinSet(1, 51);
    ASSERT_GT(tc_run([] { tq_last_five_even_out(0); }, 3000, true), 0);
    EXPECT_EQ(tqTeamCoinGet(0), 40);
    EXPECT_EQ(tqTeamCoinGet(1), 40);
}

TEST_F(LastFive, TripledCoinsMakeALaterBlueSpaceGiveNine) {
    tc_start();
    all_computers();
    GwSystem.coinTriple = 0;
    OMOBJECT* host = tqHostCreateDefault();
    ASSERT_GT(tc_run([&] { tq_last_five_outcome(TQ_OUTCOME_TRIPLE, 1, host); }, 5000, true), 0);
    EXPECT_EQ(GwSystem.coinTriple, 1);
    int32_t before = tqPlayerCoinGet(1);
    ASSERT_GT(tc_run([] { tqMasuBlueExec(1); }, 3000, true), 0);
    EXPECT_EQ(tqPlayerCoinGet(1) - before, 9);
}

TEST_F(LastFive, TheShowerDropsFortyCoinsAndAddsForty) {
    tc_start();
    all_computers();
    tqHostCreateDefault();
    int32_t before = tqPlayerCoinGet(2);
    int32_t used0 = tqCoinPoolTableGet()[0]->used;
    int peak = 0;
    tc_spawn([] { tq_last_five_shower(2); });
    for (int i = 0; i < 3000 && !tc_spawned_done(); ++i) {
        tc_frame(true);
        peak = std::max(peak, tqCoinPoolTableGet()[0]->used - used0);
    }
    ASSERT_TRUE(tc_spawned_done());
    EXPECT_EQ(peak, 40);
    EXPECT_EQ(tqPlayerCoinGet(2) - before, 40);
}

TEST_F(LastFive, TheWholeEventEndsWithTheWheelAndTheHostGone) {
    tc_start();
    all_computers();
    g_rec.runLastFive = true;
    int frames = tc_run([] { tqLastFiveEvent(); }, 20000, true);
    ASSERT_GT(frames, 0);
    printf("[BENCH] last-five event: %d frames\n", frames);
    tc_frame();
    EXPECT_EQ(tq_wheel_get(), nullptr);
    EXPECT_EQ(host_find(), nullptr);
    EXPECT_EQ(tc_se_count(1019), 1);
}
} // namespace

// The coin spaces on a running test board: the amounts, the tripled amounts, the floating
// number, the rumble of a loss and the character's reaction.
#include "src/board/coins/coins.h"
#include "src/board/players/players.h"
#include "src/game/gamework.h"
#include "src/game/objman.h"
#include "tests/board/coins/coin_fixture.h"

#include <gtest/gtest.h>
#include <vector>

namespace {
using CoinSpace = BoardCoinTest;

std::vector<int> display_slots(int slot) {
    std::vector<int> out;
    OMOBJECT* o = tqCoinNumObjGet(slot);
    if (!o)
        return out;
    for (int i = 0; i < (o->work[1] & 0xFF); ++i)
        out.push_back(tc_slot(uint16_t(o->model[i])));
    return out;
}

TEST_F(CoinSpace, EachSpaceShowsItsAmountReactsAndCountsTheCoins) {
    struct Case {
        void (*exec)(int32_t);
        int triple, start;
        std::vector<int> shown; // model slots of the number
        int end;
        int se;
        bool loss;
    };
    const Case cases[] = {
        {tqMasuBlueExec, 0, 10, {0, 12, 5}, 13, 1101, false},
        {tqMasuRedExec, 0, 10, {0, 13, 5}, 7, 1102, true},
        {tqMasuOwnCapsuleExec, 0, 10, {0, 12, 7}, 15, 1101, false},
        {tqMasuBlueExec, 1, 10, {0, 12, 11}, 19, 1101, false},
        {tqMasuRedExec, 1, 10, {0, 13, 11}, 1, 1102, true},
        {tqMasuOwnCapsuleExec, 1, 10, {0, 12, 3, 7}, 25, 1101, false},
        {tqMasuRedExec, 0, 1, {0, 13, 5}, 0, 1102, true},
        {tqMasuBlueExec, 2, 10, {0, 12, 5}, 13, 1101, false}, // only 1 triples
    };
    tc_start();
    int k = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(k++);
        g_coin = {};
        const int p = 1;
        tqPlayerCoinSet(p, c.start);
        GwSystem.coinTriple = static_cast<uint8_t>(c.triple);
        tc_spawn([&] { c.exec(p); });
        tc_frame();
        EXPECT_EQ(display_slots(1), c.shown);
        // The scene draw steps the reaction motion.
        for (int i = 0; i < 600 && !tc_spawned_done(); ++i)
            tc_frame(true);
        ASSERT_TRUE(tc_spawned_done());
        EXPECT_TRUE(tqCoinNumDone(1)); // the event waited for its number
        EXPECT_EQ(tqPlayerCoinGet(p), c.end);
        ASSERT_FALSE(g_coin.se.empty());
        EXPECT_EQ(g_coin.se[0][0], c.se);
        if (c.loss)
            EXPECT_EQ(g_coin.rumbles, (std::vector<std::array<int32_t, 4>>{{p, 20, 4, 4}}));
        else
            EXPECT_TRUE(g_coin.rumbles.empty());
        std::array<int32_t, 3> voice = c.loss ? std::array<int32_t, 3>{p, 13, 585}
                                              : std::array<int32_t, 3>{p, 12, 579};
        EXPECT_EQ(g_coin.voices, (std::vector<std::array<int32_t, 3>>{voice}));
        EXPECT_EQ(tqPlayerMotionGet(p), 1); // back to idle
    }
    GwSystem.coinTriple = 0;
}

TEST_F(CoinSpace, WithEveryNumberSlotBusyNoNumberIsShownAndTheReactionEndsTheEvent) {
    tc_start();
    Vec3 at{0, 0, 0};
    OMOBJECT* busy[5] = {};
    for (int i = 1; i <= 4; ++i) {
        ASSERT_EQ(tqCoinNumCreate(&at, i, 1, 0), i);
        busy[i] = tqCoinNumObjGet(i);
    }
    tqPlayerCoinSet(0, 10);
    tc_spawn([] { tqMasuRedExec(0); });
    tc_frame(true);
    for (int i = 1; i <= 4; ++i)
        EXPECT_EQ(tqCoinNumObjGet(i), busy[i]) << i;
    for (int i = 0; i < 600 && !tc_spawned_done(); ++i)
        tc_frame(true);
    ASSERT_TRUE(tc_spawned_done());
    EXPECT_EQ(tqPlayerCoinGet(0), 7);
    EXPECT_EQ(tqPlayerMotionGet(0), 1);
    EXPECT_EQ(tc_se_count(1128), 0);
    EXPECT_EQ(tc_se_count(1102), 1);
}
} // namespace

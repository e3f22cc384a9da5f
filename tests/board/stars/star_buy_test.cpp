// The star purchase and the give and take sequences on a running test board, every
// window answered by the computer players' keys.
#include "src/board/board.h"
#include "src/board/players/players.h"
#include "src/board/scene/model.h"
#include "src/game/gamework.h"
#include "tests/board/stars/star_fixture.h"

#include <gtest/gtest.h>
#include <string>

namespace {
using StarBuy = BoardStarTest;
using StarGive = BoardStarTest;

int s_nextSpace;
void next_star_space(void) {
    tqMasuTypeSet(tqStarSpaceCurGet(), 1);
    if (s_nextSpace > 0)
        tqStarSpaceSet(s_nextSpace);
}

TEST_F(StarBuy, TheOfferTheAnswerAndThePrice) {
    struct Case {
        int coins, stars, free;
        bool answerB;
        std::vector<int32_t> mes; // the purchase's windows up to the star's move
        int coinsAfter, starsAfter;
    };
    const Case cases[] = {
        {20, 0, 0, false, {0x270000, 0x270002, 0x270006}, 0, 1},
        {19, 0, 0, false, {0x270004}, 19, 0},
        {50, 3, 0, true, {0x270000, 0x270002, 0x270008}, 50, 3},
        {5, 998, 1, false, {0x270000, 0x270006}, 5, 999},
        {5, 999, 1, false, {0x27000A}, 5, 999},
    };
    start();
    tqStarSpaceSet(1);
    tqStarBuyHookSet(nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.coins << " " << c.stars << " " << c.free);
        tqPlayerCoinSet(0, c.coins);
        tqPlayerStarSet(0, c.stars);
        g_coin = {};
        g_star = {};
        g_star.answerB = c.answerB;
        ASSERT_GT(tc_run([&] { tqStarBuyExec(c.free); }, 4000, true), 0);
        ASSERT_FALSE(g_coin.se.empty());
        EXPECT_EQ(g_coin.se[0][0], 1098);
        std::vector<int32_t> mes(g_star.mes.begin(),
                                 g_star.mes.begin() + std::min(g_star.mes.size(), c.mes.size()));
        EXPECT_EQ(mes, c.mes);
        EXPECT_EQ(tqPlayerCoinGet(0), c.coinsAfter);
        EXPECT_EQ(tqPlayerStarGet(0), c.starsAfter);
        EXPECT_FALSE(KyFlagCheck(TQ_FLAG_STAR_BUY));
        const bool bought = c.starsAfter > c.stars;
        if (bought) {
            EXPECT_EQ(std::vector<int32_t>(g_star.mes.end() - 2, g_star.mes.end()),
                      (std::vector<int32_t>{0x27000C, 0x27000E}));
            // Without a new star space the star the player took is gone.
            EXPECT_LT(tqstar::find_by_space(false, 1), 0);
        }
        if (tqstar::find_by_space(false, 1) < 0)
            tqStarSpaceSet(1);
    }
}

TEST_F(StarBuy, AComputerSaysYesWithTwentyCoinsAndTheStarGrowsOnItsNextSpace) {
    start();
    tqStarSpaceSet(2);
    s_nextSpace = 5;
    tqStarBuyHookSet(next_star_space);
    GwPlayer[0].space = 2;
    tqPlayerCoinSet(0, 25);
    // Landed on through the space handler: the purchase runs in its child process.
    ASSERT_GT(tc_run([] { tqStarSpaceExec(0, 2); }, 4000, true), 0);
    EXPECT_EQ(tqPlayerCoinGet(0), 5);
    EXPECT_EQ(tqPlayerStarGet(0), 1);
    // The computer's yes is A alone.
    ASSERT_FALSE(g_coin.keys.empty());
    EXPECT_EQ(g_coin.keys.back()[0], 0x100);
    EXPECT_EQ(tqStarSpaceCurGet(), 5);
    EXPECT_EQ(tqMasuTypeGet(2), 1);
    StarObjWork* w = tqStarObjWorkGet(tqstar::find_by_space(false, 5));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->state, TQ_STAR_HOVER);
    EXPECT_TRUE(w->flags & TQ_STAR_SHOWN);
    // The star reaches the player with stream 39; then the new one grows with 1095, 1096.
    ASSERT_EQ(g_star.streams.size(), 1u);
    EXPECT_EQ(g_star.streams[0][0], 39);
    const size_t grow = se_index(1095, se_index(1097));
    ASSERT_LT(grow, g_coin.se.size());
    EXPECT_EQ(g_coin.se[grow + 1][0], 1096);
    EXPECT_GT(g_coin.se[grow][1], g_star.streams[0][1]);
    tqStarBuyHookSet(nullptr);
}

TEST_F(StarBuy, WithNoStarOnTheNewStarSpaceTheClosingWordsStillCome) {
    start();
    tqStarSpaceSet(2);
    s_nextSpace = 0; // the hook makes no star space
    tqStarBuyHookSet(next_star_space);
    GwPlayer[0].space = 2;
    tqPlayerCoinSet(0, 20);
    ASSERT_GT(tc_run([] { tqStarBuyExec(0); }, 4000, true), 0);
    EXPECT_EQ(tqPlayerStarGet(0), 1);
    EXPECT_EQ(std::vector<int32_t>(g_star.mes.end() - 2, g_star.mes.end()),
              (std::vector<int32_t>{0x27000C, 0x27000E}));
    EXPECT_EQ(se_index(1095, se_index(1097)), g_coin.se.size()); // nothing grew
    tqStarBuyHookSet(nullptr);
}

TEST_F(StarGive, TheGiveAmountGoesBackToOneAndAStarOnThePlayersSpaceIsUsed) {
    start();
    GwPlayer[1].space = 2;
    const int32_t given = tqStarObjCreate();
    GwSystem.starCount = 250;
    tqStarGiveNumSet(2);
    ASSERT_GT(tc_run([&] { tqStarObjGiveTo(given, 1); }, 3000, true), 0);
    EXPECT_EQ(tqPlayerStarGet(1), 2);
    EXPECT_EQ(GwSystem.starCount, 252);
    EXPECT_EQ(tqStarObjWorkGet(given), nullptr); // it ended
    EXPECT_EQ(g_coin.rumbles, (std::vector<std::array<int32_t, 4>>{{1, 20, 7, 3}}));
    EXPECT_EQ(g_coin.voices, (std::vector<std::array<int32_t, 3>>{{1, 7, 573}}));
    ASSERT_EQ(g_star.streams.size(), 1u);
    EXPECT_EQ(g_star.streams[0][0], 39);
    EXPECT_FALSE(KyFlagCheck(TQ_FLAG_MUSIC_HOLD));
    // On a star space the star over it is used and ended, not the one assigned.
    tqStarSpaceSet(3);
    GwPlayer[1].space = 3;
    const int32_t other = tqStarObjCreate();
    tqStarObjWorkGet(other)->player = 1;
    tqMapByteLowSet(0);
    ASSERT_GT(tc_run([] { tqStarGiveExec(1, nullptr, 1, 0); }, 3000, true), 0);
    EXPECT_EQ(tqPlayerStarGet(1), 3);
    EXPECT_LT(tqstar::find_by_space(false, 3), 0);
    EXPECT_NE(tqStarObjWorkGet(other), nullptr);
    // The next give without a new setting gives one.
    GwPlayer[1].space = 2;
    ASSERT_GT(tc_run([] { tqStarObjFromPlayer(1); }, 3000, true), 0);
    EXPECT_EQ(tqPlayerStarGet(1), 4);
}

TEST_F(StarGive, ATakeFromAPlayerWithoutStarsTakesUpToTwentyCoins) {
    struct Case {
        int stars, coins;
        int starsAfter, coinsAfter;
    };
    const Case cases[] = {{0, 7, 0, 0}, {0, 35, 0, 15}, {2, 35, 1, 35}, {0, 0, 0, 0}};
    start();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.stars << " " << c.coins);
        tqPlayerStarSet(2, c.stars);
        tqPlayerCoinSet(2, c.coins);
        g_coin = {};
        ASSERT_GT(tc_run([] { tqNightStarFromPlayer(2); }, 3000, true), 0);
        EXPECT_EQ(tqPlayerStarGet(2), c.starsAfter);
        EXPECT_EQ(tqPlayerCoinGet(2), c.coinsAfter);
        EXPECT_EQ(tc_se_count(1118), 1);
        EXPECT_EQ(tc_se_count(1122), 1);
        EXPECT_EQ(g_coin.voices, (std::vector<std::array<int32_t, 3>>{{2, 13, 585}}));
        EXPECT_LT(tqstar::find_by_player(true, 2), 0); // the night star ended
    }
}

TEST_F(StarGive, WithoutAStarObjectTheStarsStillChangeAndTheLackIsLogged) {
    start();
    pool_fill();
    tqPlayerStarSet(3, 4);
    tqPlayerCoinSet(3, 30);
    testing::internal::CaptureStdout();
    const Vec3 from{0, 500, 0};
    const int frames = tc_run([&] {
        tqStarGiveFrom(3, &from);
        tqStarTakeExec(3, nullptr, -2);
    });
    const std::string out = testing::internal::GetCapturedStdout();
    pool_empty();
    EXPECT_LT(frames, 100); // no scene, only the take's star-change effect
    EXPECT_EQ(tqPlayerStarGet(3), 3);
    EXPECT_EQ(tqPlayerCoinGet(3), 30);
    EXPECT_EQ(tb_occurrences(out, "[STAR] give without a star object: player 3, 1 star(s)\n"), 1u);
    EXPECT_EQ(tb_occurrences(out, "[STAR] take without a star object: player 3, -2 star(s)\n"),
              1u);
}
} // namespace

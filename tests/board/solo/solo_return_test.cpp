#include "tests/board/solo/solo_fixture.h"

#include "src/board/board.h"
#include "src/board/events/events.h"
#include "src/board/players/players.h"
#include "src/game/gamework.h"

#include <array>
#include <cstring>
#include <gtest/gtest.h>

using SoloReturn = SoloBoardTest;

namespace {
const std::vector<uint16_t> kSpaces = {3, 1, 3, 3};
constexpr int32_t kCategory3Row = 51;
} // namespace

TEST_F(SoloReturn, WithoutAFlagOnlyThePlayedBitAndTheCountChange) {
    start(2, kSpaces);
    GwSystem.mgNo = kCategory3Row;
    memset(tqSolo.playedCopy, 0, sizeof tqSolo.playedCopy);
    GwMgPlayedSet(601 + kCategory3Row);
    GwMgPlayedSet(601 + 3);
    tqSolo.stats.mgReturns = 4;
    GWCOMMON common = GwCommon;
    const tqSoloWork solo = tqSolo;
    int32_t answer = 0;
    ASSERT_GT(tc_run([&] { answer = tqSoloTurnExec(0); }, 1000, true), 0);
    EXPECT_EQ(answer, 1);
    EXPECT_FALSE(GwMgPlayedCheck(601 + kCategory3Row));
    EXPECT_TRUE(GwMgPlayedCheck(601 + 3)); // not the current minigame
    EXPECT_EQ(tqSolo.stats.mgReturns, 5);
    GwMgPlayedSet(601 + kCategory3Row);
    EXPECT_EQ(memcmp(&common, &GwCommon, sizeof common), 0);
    tqSolo.stats.mgReturns = 4;
    EXPECT_EQ(memcmp(&solo.stats, &tqSolo.stats, sizeof solo.stats), 0);
    EXPECT_EQ(memcmp(solo.collected, tqSolo.collected, sizeof solo.collected), 0);
}

TEST_F(SoloReturn, ACategoryThreeMinigameIsLostByTheSecondResultWord) {
    struct Case {
        uint16_t first, second;
        bool won;
    };
    const Case cases[] = {{5, 1, false}, {0, 0, true}, {0xFFFF, 0, true}};
    start(2, kSpaces);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.second);
        tqSoloMgClear();
        // Not GwInit: wiping the system record under a running board clears its flags,
        // and the board's end would then skip its teardown.
        GwGameFlagClear();
        GwSystem.mode = 0;
        GwSystem.curPlayer = 0;
        GwSystem.mgNo = kCategory3Row;
        GwPlayer[0].flag1 = 4;
        GwPlayer[0].space = 2;
        GwPlayer[0].coins = 0;
        GwPlayer[0].screen28 = c.first;
        GwPlayer[0].screen2A = c.second;
        for (int p = 1; p < 4; ++p)
            GwPlayer[p].flag1 = 4;
        g_solo.inserts.clear();
        KyFlagSet(0x10002);
        ASSERT_GT(tc_run([] { tqSoloTurnExec(0); }, 3000, true), 0);
        EXPECT_FALSE(KyFlagCheck(0x10002));
        EXPECT_EQ(tqSoloMgCheck(601 + kCategory3Row), c.won ? 1 : 0);
        EXPECT_EQ(tqPlayerCoinGet(0), c.won ? 10 : 0);
        EXPECT_EQ(insert_of(0x2B0000, 1), c.won ? 0x50000 + kCategory3Row : -1);
        if (c.won) {
            EXPECT_EQ(tqSolo.ring[(tqSolo.ringPos + 4) % 5], 1); // the space's type
            EXPECT_TRUE(GwGameFlagCheck(6));
        }
    }
}

namespace {
// Player 0 back on space 2 from minigame row `row`, each player's score as given.
void back_from(int32_t row, const std::array<int16_t, 4>& scores, uint32_t flag) {
    tqSoloMgClear();
    GwGameFlagClear();
    GwSystem.mode = 0;
    GwSystem.curPlayer = 0;
    GwSystem.mgNo = static_cast<uint16_t>(row);
    for (int p = 0; p < 4; ++p) {
        GwPlayer[p].flag1 = 4;
        GwPlayer[p].screen28 = static_cast<uint16_t>(scores[static_cast<size_t>(p)]);
        GwPlayer[p].screen2A = 0;
    }
    GwPlayer[0].space = 2;
    GwPlayer[0].coins = 7;
    g_solo.mes.clear();
    g_solo.inserts.clear();
    KyFlagSet(flag);
}
} // namespace

// Lost with the minigames penalty but nothing collected: the lost window, then the end
// (the player still loops its standing motion, so the end must not wait for it).
TEST_F(SoloReturn, TheGuidesChallengeLostWithNothingCollectedShowsOnlyTheLostWindow) {
    start(2, kSpaces);
    back_from(3, {0, 5, 0, 0}, 0x10003);
    tqSolo.outcome = 0;
    ASSERT_GT(tc_run([] { tqSoloTurnExec(0); }, 3000, true), 0);
    EXPECT_FALSE(KyFlagCheck(0x10003));
    EXPECT_EQ(mes_count(0x2B0010), 1);
    for (int32_t mes : {0x2B0011, 0x2B0012, 0x2B0013, 0x2B0014})
        EXPECT_EQ(mes_count(mes), 0) << std::hex << mes;
    EXPECT_EQ(mes_count(0x2B0007), 1);
    EXPECT_EQ(tqSoloMgCount(), 0);
    EXPECT_EQ(tqPlayerCoinGet(0), 7);
}

// A rival beaten when no category-6 minigame was left (outcomes 2 and 3): 10 coins and
// nothing collected.
TEST_F(SoloReturn, ARivalBeatenWithNoCategorySixMinigameLeftPaysTenAndCollectsNothing) {
    start(2, kSpaces);
    for (int32_t outcome : {2, 3}) {
        SCOPED_TRACE(outcome);
        back_from(3, {4, 0, 0, 0}, 0x10005);
        tqSolo.outcome = outcome;
        ASSERT_GT(tc_run([] { tqSoloTurnExec(0); }, 3000, true), 0);
        EXPECT_FALSE(KyFlagCheck(0x10005));
        EXPECT_EQ(mes_count(0x2B0024), 1);
        EXPECT_EQ(mes_count(0x2B0021), 0);
        EXPECT_EQ(mes_count(0x2B0000), 0);
        EXPECT_EQ(tqSoloMgCheck(601 + 3), 0);
        EXPECT_EQ(tqSoloMgCount(), 0);
        EXPECT_EQ(tqPlayerCoinGet(0), 17);
    }
}

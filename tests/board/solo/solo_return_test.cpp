#include "tests/board/solo/solo_fixture.h"

#include "src/board/board.h"
#include "src/board/events/events.h"
#include "src/board/players/players.h"
#include "src/game/gamework.h"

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

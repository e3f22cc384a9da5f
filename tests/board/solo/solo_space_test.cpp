#include "tests/board/solo/solo_fixture.h"

#include "characters/minigame.h"
#include "src/board/board.h"
#include "src/board/events/events.h"
#include "src/board/players/players.h"
#include "src/board/spaces/spaces.h"
#include "src/game/gamework.h"

#include <gtest/gtest.h>

using SoloSpace = SoloBoardTest;

namespace {
// Board 2 keeps its types: no layout row.
const std::vector<uint16_t> kSpaces = {3, 9, 9, 9, 8, 1, 6, 7, 3};

int run_event(int32_t space) {
    GwPlayer[0].space = static_cast<int16_t>(space);
    tqPlayerPosInit(0);
    jbx_minigame_skipped_take();
    return tc_run([space] { tqSoloSpaceEvent(0, space); }, 6000, true);
}
} // namespace

TEST_F(SoloSpace, ARivalSpaceWithoutACapsuleValueIsTheFirstRival) {
    start(2, kSpaces);
    for (int32_t value : {-1, 5}) {
        SCOPED_TRACE(value);
        g_solo.mes.clear();
        KyFlagReset(0x10005);
        tqSolo.eventCounter = 2;
        tqMasuCapsuleSet(3, value);
        ASSERT_GT(run_event(3), 0);
        EXPECT_EQ(tqSolo.eventCounter, 0);
        EXPECT_TRUE(KyFlagCheck(0x10005));
        EXPECT_EQ(jbx_minigame_skipped_take(), 1);
        EXPECT_EQ(GwPlayer[1].space, 0);
        EXPECT_FALSE(tqPlayerDispGet(1));
        ASSERT_FALSE(g_solo.mes.empty());
        EXPECT_EQ(g_solo.mes.front(), 0x2B0016);
        // Minigames of category 6 are left and the player has no coins.
        EXPECT_EQ(mes_count(0x2B0017), 1);
        EXPECT_EQ(mes_count(0x2B0018), 1);
        EXPECT_EQ(tqSolo.outcome, 0);
        EXPECT_EQ(g_solo.mes.back(), 0x2B001D);
    }
}

TEST_F(SoloSpace, MarkerSpacesSetTheMarkerFlagAndTypeEightAsksForNoMinigame) {
    start(2, kSpaces);
    ASSERT_GT(run_event(5), 0);
    EXPECT_TRUE(KyFlagCheck(0x10002));
    EXPECT_EQ(jbx_minigame_skipped_take(), 0);
    EXPECT_EQ(tc_se_count(1542), 1);
    EXPECT_EQ(tqSoloMarkerGet(1)->inUse, 0);
    KyFlagReset(0x10002);
    ASSERT_GT(run_event(6), 0);
    EXPECT_TRUE(KyFlagCheck(0x10002));
    EXPECT_EQ(jbx_minigame_skipped_take(), 1);
}

TEST_F(SoloSpace, TheGiftComesOnlyToAPlayerWithNothing) {
    start(2, kSpaces);
    tqSoloMgClear();
    ASSERT_GT(run_event(7), 0);
    ASSERT_EQ(tqPlayerCapsuleNum(0), 3);
    const int32_t kind = tqPlayerCapsuleGet(0, 0);
    EXPECT_TRUE(kind == 2 || kind == 7) << kind;
    EXPECT_EQ(tqPlayerCapsuleGet(0, 1), kind);
    EXPECT_EQ(tqPlayerCapsuleGet(0, 2), kind);
    EXPECT_EQ(insert_of(0x2B0005, 0), kind == 2 ? 0x2B0027 : 0x2B0028);
    EXPECT_FALSE(KyFlagCheck(0x10003));
    EXPECT_EQ(jbx_minigame_skipped_take(), 0);

    // With coins: no gift, the challenge.
    for (int i = 0; i < 3; ++i)
        tqPlayerCapsuleDel(0, 0);
    tqPlayerCoinSet(0, 5);
    g_solo.mes.clear();
    ASSERT_GT(run_event(7), 0);
    EXPECT_EQ(tqPlayerCapsuleNum(0), 0);
    EXPECT_TRUE(KyFlagCheck(0x10003));
    EXPECT_EQ(tqSolo.outcome, 2);
    EXPECT_TRUE(tqSolo.challengeType == 1 || tqSolo.challengeType == 2 ||
                tqSolo.challengeType == 4);
    EXPECT_EQ(jbx_minigame_skipped_take(), 1);
    EXPECT_EQ(mes_count(0x2B000B), 1);
}

TEST_F(SoloSpace, AGoalMatchingNoMinigameCollectsNothingAndEndsTheGame) {
    start(6, kSpaces);
    GwPlayer[0].space = 8;
    tqPlayerPosInit(0);
    const int32_t turn = GwSystem.turn;
    tc_spawn([] { tqSoloSpaceEvent(0, 8); });
    int frames = 0;
    while (!tqBoardClosing() && frames < 3000) {
        // The main loop runs the banner's sequence after the processes.
        MgSeqExec();
        tc_frame(true);
        ++frames;
    }
    EXPECT_TRUE(tqBoardClosing());
    EXPECT_EQ(insert_of(0x2B0000, 1), 0x2B0027);
    EXPECT_EQ(tqSoloMgCount(), 0);
    EXPECT_FALSE(GwGameFlagCheck(8));
    EXPECT_TRUE(KyFlagCheck(0x10022));
    EXPECT_EQ(tqSolo.endFlag, 1);
    EXPECT_EQ(GwSystem.turn, turn + 1);
}

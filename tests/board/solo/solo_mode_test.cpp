#include "tests/board/solo/solo_fixture.h"

#include "src/board/board_state.h"
#include "src/board/events/events.h"
#include "src/board/players/players.h"
#include "src/board/spaces/spaces.h"
#include "src/game/gamework.h"

#include <cstring>
#include <gtest/gtest.h>

using SoloMode = SoloBoardTest;

namespace {
// Seven spaces of the retyped kinds for board 6's row, three shops and a plain space.
const std::vector<uint16_t> kRow0 = {3, 1, 1, 2, 2, 4, 4, 1, 9, 9, 9, 3};

void rolls(std::initializer_list<int32_t> values) {
    for (int32_t v : values)
        tqSoloEventNotify(3, v);
}
} // namespace

TEST_F(SoloMode, SetupPreparesASinglePlayerGame) {
    GwInit();
    GwSystem.mode = TQ_MODE_PARTY | TQ_MODE_TEAM;
    GwSystem.settings = 0xFFFF;
    GwPlayer[2].coins = 55;
    KyFlagSet(TQ_FLAG_SCRIPTED);
    tqSoloSetup(3, 13, 9);
    EXPECT_EQ(GwSystem.mode & 3, 0);
    EXPECT_EQ(GwSystem.unk001, 9);
    EXPECT_EQ((GwSystem.settings >> 3) & 7, 5);
    EXPECT_EQ(GwSystem.settings & 1, 0);
    EXPECT_EQ(GwSystem.settings & 0xFFC6, 0xFFC6); // the other bits are kept
    EXPECT_EQ(GwSystem.lastTurn, 50);
    const GWPLAYER zero{};
    for (const GWPLAYER& p : GwPlayer)
        EXPECT_EQ(memcmp(&p, &zero, sizeof p), 0);
    EXPECT_EQ(tqSoloCharGet(), 3);
    EXPECT_FALSE(KyFlagCheck(TQ_FLAG_SCRIPTED));
    EXPECT_TRUE(KyFlagCheck(0x10014) && KyFlagCheck(5) && KyFlagCheck(0x1000D));
}

TEST_F(SoloMode, TheSecondCharacterKeepsAwayFromThePlayers) {
    // A player of the default 7 pushes an unset second character on to 10.
    start(6, kRow0, 7, -1);
    EXPECT_EQ(tqSoloCharGet(), 10);
    tb_stop();
    g_setup = {};
    g_rec = {};
    g_rec.holdTurns = true;
    start(6, kRow0, 10, 10);
    EXPECT_EQ(tqSoloCharGet(), 7);
}

TEST_F(SoloMode, ANewGameRetypesTheRowsSpacesAndAResumeAppliesThemAgain) {
    start(6, kRow0);
    EXPECT_EQ(tqSolo.row, 0);
    ASSERT_EQ(tqSolo.layoutNum, 7);
    EXPECT_EQ(count_type(1), 1);
    EXPECT_EQ(count_type(2), 1);
    EXPECT_EQ(count_type(4), 5);
    EXPECT_EQ(count_type(3), 2);
    // The i-th shop is rival i.
    EXPECT_EQ(tqMasuTypeGet(9), 9);
    EXPECT_EQ(tqMasuTypeGet(10), 10);
    EXPECT_EQ(tqMasuTypeGet(11), 11);
    EXPECT_EQ(tqMasuCapsuleGet(10), 1);

    uint8_t layout[TQ_SOLO_LAYOUT_MAX][2];
    memcpy(layout, tqSolo.layout, sizeof layout);
    for (int32_t s = 2; s <= 8; ++s)
        tqMasuTypeSet(s, kRow0[static_cast<size_t>(s - 1)]);
    tqBoard.newGame = 0;
    g_solo.rands = 0;
    tqSoloCreate();
    EXPECT_EQ(g_solo.rands, 0); // no new shuffle
    EXPECT_EQ(memcmp(layout, tqSolo.layout, sizeof layout), 0);
    for (int32_t i = 0; i < tqSolo.layoutNum; ++i)
        EXPECT_EQ(tqMasuTypeGet(tqSolo.layout[i][0]), tqSolo.layout[i][1]);
    EXPECT_EQ(tqMasuTypeGet(11), 11);
}

TEST_F(SoloMode, LayoutCountsFollowTheBoardRow) {
    struct Case {
        int32_t board;
        int32_t row;
        int32_t one, two, four; // spaces of these types afterwards
    };
    // 19 spaces of the kinds, and a start.
    std::vector<uint16_t> types(20, 1);
    types[0] = 3;
    const Case cases[] = {
        {6, 0, 1, 1, 5}, {7, 1, 3, 9, 3}, {8, 2, 11, 4, 4},
        // Rows 3 and 4 have no layout: nothing is retyped.
        {9, 4, 19, 0, 0}, {10, 3, 19, 0, 0}, {2, 4, 19, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.board);
        g_setup = {};
        g_rec = {};
        g_rec.holdTurns = true;
        start(c.board, types);
        EXPECT_EQ(tqSolo.row, c.row);
        EXPECT_EQ(count_type(1), c.one + (c.row < 3 ? 19 - c.one - c.two - c.four : 0));
        EXPECT_EQ(count_type(2), c.two);
        EXPECT_EQ(count_type(4), c.four);
        tb_stop();
    }
}

TEST_F(SoloMode, RatioAchievementsNeedThreeRolls) {
    GwInit();
    GwSystem.mode = 0;
    tqSolo.stats = {};
    tqSolo.row = 4;
    rolls({2, 2});
    tqSoloResult(1);
    for (uint32_t f : {10u, 13u, 14u, 15u, 16u, 19u, 21u, 22u, 27u, 33u, 34u, 35u, 36u, 37u, 38u})
        EXPECT_FALSE(GwGameFlagCheck(f)) << f;
    EXPECT_EQ(static_cast<int16_t>(GwPlayer[0].screen2A), 1);

    GwGameFlagClear();
    tqSolo.stats = {};
    rolls({2, 4, 6, 2});
    tqSoloResult(1);
    EXPECT_TRUE(GwGameFlagCheck(13));
    EXPECT_FALSE(GwGameFlagCheck(14));
    EXPECT_TRUE(GwGameFlagCheck(10)); // no minigame return was counted
    EXPECT_TRUE(GwGameFlagCheck(21)); // no dispenser values
}

TEST_F(SoloMode, BoardClearsCountOnlyForTheThreeRows) {
    GwInit();
    GwSystem.mode = 0;
    tqSolo.stats = {};
    GwCommon.soloCounts[4] = 4;
    GwCommon.soloCounts[5] = 5;
    tqSolo.row = 2;
    tqSoloResult(1);
    EXPECT_EQ(GwCommon.soloCounts[6], 1);
    EXPECT_TRUE(GwGameFlagCheck(48)); // every row now cleared
    EXPECT_TRUE(GwGameFlagCheck(49)); // ten clears
    GwGameFlagClear();
    tqSoloResult(1);
    EXPECT_EQ(GwCommon.soloCounts[6], 2);
    EXPECT_FALSE(GwGameFlagCheck(48) || GwGameFlagCheck(49));
    // Rows 3 and 4 keep no count and touch none past the three.
    for (int32_t row : {3, 4}) {
        uint8_t saved[10];
        memcpy(saved, GwCommon.soloCounts, sizeof saved);
        tqSolo.row = row;
        tqSoloResult(1);
        EXPECT_EQ(memcmp(saved, GwCommon.soloCounts, sizeof saved), 0) << row;
    }
}

TEST_F(SoloMode, ResultWordsFollowTheKindUnlessResultsAreHeld) {
    GwInit();
    GwSystem.mode = 0;
    tqSolo.row = 4;
    tqSolo.saved[0] = 0x5A;
    tqSoloResult(0);
    EXPECT_EQ(static_cast<int16_t>(GwPlayer[0].screen2A), 0);
    tqSoloResult(-1);
    EXPECT_EQ(static_cast<int16_t>(GwPlayer[0].screen2A), -1);
    EXPECT_EQ(reinterpret_cast<uint8_t*>(&GwCommon)[0x34], 0x5A);
    KyFlagSet(0x1000F);
    tqSoloResult(1);
    EXPECT_EQ(static_cast<int16_t>(GwPlayer[0].screen2A), -1);
}

TEST_F(SoloMode, TheCollectedSetKeepsToItsNumbers) {
    tqSoloMgClear();
    tqSoloMgAdd(601);
    tqSoloMgAdd(728);
    for (int32_t n : {600, 729, -1, 0xFFFF + 601})
        tqSoloMgAdd(n);
    EXPECT_EQ(tqSoloMgCount(), 2);
    EXPECT_EQ(tqSoloMgCheck(728), 1);
    EXPECT_EQ(tqSoloMgCheck(729), 0);
    EXPECT_EQ(tqSoloMgCheck(600), 0);
    tqSoloMgDel(729);
    tqSoloMgDel(601);
    EXPECT_EQ(tqSoloMgCount(), 1);
    EXPECT_EQ(tqSoloMgAny(), 1);
    GwInit();
    tqSoloMgPlayedMark();
    tqSoloMgClear();
    EXPECT_EQ(tqSoloMgAny(), 0);
}

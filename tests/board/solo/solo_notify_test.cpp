#include "tests/board/solo/solo_fixture.h"

#include "src/board/board_state.h"
#include "src/board/events/events.h"
#include "src/board/spaces/spaces.h"
#include "src/game/gamework.h"
#include "src/game/mic.h"

#include <gtest/gtest.h>

using SoloNotify = SoloBoardTest;

namespace {
void fresh_game() {
    GwInit();
    // The game's own flags outlive the system record: a new solo game clears them.
    GwGameFlagClear();
    GwSystem.mode = 0;
    tqSolo.stats = {};
    tqSolo.engineOpen = tqSolo.recogOn = 0;
}
} // namespace

TEST_F(SoloNotify, EqualRollsEarnThePairOrTheTripleOnce) {
    fresh_game();
    tqSoloEventNotify(3, 3);
    tqSoloEventNotify(3, 3);
    EXPECT_TRUE(GwGameFlagCheck(11));
    tqSoloEventNotify(3, 3);
    EXPECT_TRUE(GwGameFlagCheck(12));
    EXPECT_FALSE(GwGameFlagCheck(11));
    for (int32_t v : {5, 5, 5, 2})
        tqSoloEventNotify(3, v);
    EXPECT_TRUE(GwGameFlagCheck(12));
    EXPECT_FALSE(GwGameFlagCheck(11));
    EXPECT_EQ(tqSolo.stats.rolls, 7);
    EXPECT_EQ(tqSolo.stats.odd, 6);
    EXPECT_EQ(tqSolo.stats.even, 1);
    EXPECT_EQ(tqSolo.stats.total, 26);
    EXPECT_EQ(tqSolo.stats.rolledUnheard, 1);
}

TEST_F(SoloNotify, CountsStopWhereTheyShould) {
    fresh_game();
    for (int i = 0; i < 300; ++i) {
        tqSoloEventNotify(3, 2);
        tqSoloEventNotify(4, 1);
        tqSoloEventNotify(6, 0);
        tqSoloEventNotify(8, 0);
    }
    EXPECT_EQ(tqSolo.stats.rolls, 99);
    EXPECT_EQ(tqSolo.stats.kind4, 99);
    EXPECT_EQ(tqSolo.stats.kind6, 99);
    EXPECT_EQ(tqSolo.stats.mgReturns, 99);
    EXPECT_EQ(tqSolo.stats.even, 255); // a byte, not capped
    EXPECT_EQ(tqSolo.stats.kind4Other, 1);
    EXPECT_EQ(tqSolo.stats.kind4Two, 0);
}

TEST_F(SoloNotify, AHintNeedsAHeardNumber) {
    fresh_game();
    EXPECT_EQ(tqSoloEventNotify(0, -1), -1);
    EXPECT_EQ(tqSolo.recogWanted, 1);
    EXPECT_EQ(tqSoloEventNotify(2, -1), -1);
    EXPECT_EQ(tqSolo.stats.hints, 0);
    EXPECT_EQ(tqSolo.recogWanted, 0);

    KYMCRESULT heard{};
    heard.candidate = 1;
    heard.word = 4;
    EXPECT_EQ(tqSoloVoiceResult(&heard), 4);
    heard.word = 6;
    EXPECT_EQ(tqSoloVoiceResult(&heard), -1);
    heard.word = 4;
    heard.stat = KYMC_STAT_OVERLOAD;
    EXPECT_EQ(tqSoloVoiceResult(&heard), -1);
    heard.stat = 0;
    tqSoloVoiceResult(&heard);
    const int32_t h = tqSoloEventNotify(2, -1);
    EXPECT_GE(h, 0);
    EXPECT_LE(h, 5);
    EXPECT_EQ(tqSolo.stats.hints, 1);
    // A roll of the heard number + 1 is a match.
    tqSoloEventNotify(3, 5);
    EXPECT_EQ(tqSolo.stats.matches, 1);
    // A dice selector in the player's word: no hint.
    GwPlayer[0].flag1 = 0x400;
    EXPECT_EQ(tqSoloEventNotify(2, -1), -1);
}

TEST_F(SoloNotify, NothingInPartyModeScriptedOrPastTheKinds) {
    fresh_game();
    EXPECT_EQ(tqSoloEventNotify(13, 0), 0);
    EXPECT_EQ(tqSoloEventNotify(-1, 0), 0);
    GwSystem.mode = TQ_MODE_PARTY;
    for (int32_t kind = 0; kind <= 12; ++kind)
        EXPECT_EQ(tqSoloEventNotify(kind, 3), 0) << kind;
    GwSystem.mode = 0;
    KyFlagSet(TQ_FLAG_SCRIPTED);
    EXPECT_EQ(tqSoloEventNotify(0, -1), 0);
    EXPECT_EQ(tqSolo.stats.rolls, 0);
}

TEST_F(SoloNotify, LandingsRecordTheVisitedSpacesOfTheRow) {
    // Spaces 1..70, the first a type without steps.
    std::vector<uint16_t> types(70, 3);
    types[0] = 0;
    types[40] = 7;
    start(6, types);
    tqSolo.stats = {};
    memset(tqSolo.visited, 0, sizeof tqSolo.visited);
    tqSolo.row = 1;
    for (int32_t s : {33, 2, 41, 64, 65, 1})
        tqSoloEventNotify(7, s);
    EXPECT_EQ(tqSolo.visited[2], (1u << 0) | (1u << 8) | (1u << 31));
    EXPECT_EQ(tqSolo.visited[3], 1u << 1); // space 1 has no steps
    EXPECT_EQ(tqSolo.stats.land[3], 4);
    EXPECT_EQ(tqSolo.stats.land[7], 1);
    EXPECT_TRUE(GwGameFlagCheck(39));
    // Rows 3 and 4 keep no words.
    const uint32_t before[6] = {tqSolo.visited[0], tqSolo.visited[1], tqSolo.visited[2],
                                tqSolo.visited[3], tqSolo.visited[4], tqSolo.visited[5]};
    tqSolo.row = 3;
    tqSoloEventNotify(7, 5);
    tqSolo.row = 4;
    tqSoloEventNotify(7, 6);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(tqSolo.visited[i], before[i]);
    // Space numbers outside the layer count nothing.
    tqSoloEventNotify(7, 300);
    EXPECT_EQ(tqSolo.stats.land[3], 6);
}

TEST_F(SoloNotify, MinigameReturnsEarnTheCategoryFlags) {
    fresh_game();
    tqSoloMgClear();
    // Only row 81 is a single-player minigame of a counted category.
    tqSoloEventNotify(9, 81);
    EXPECT_TRUE(GwGameFlagCheck(6));
    EXPECT_EQ(GwTempAGet(), 1);
    EXPECT_FALSE(GwGameFlagCheck(47));
    tqSoloMgAdd(601 + 81);
    EXPECT_EQ(tqSoloMgAllCollected(), 1);
    tqSoloEventNotify(9, 0);
    EXPECT_TRUE(GwGameFlagCheck(41)); // none of category 0 is for single play
    EXPECT_TRUE(GwGameFlagCheck(47));
    tqSoloEventNotify(9, 0xFFFF); // no row: the category part is left out
    EXPECT_EQ(GwTempAGet(), 3);
}

TEST_F(SoloNotify, EventCountsStayInsideTheirBytes) {
    fresh_game();
    GwSystem.unk001 = 2;
    tqSolo.eventCounter = 1;
    tqSoloEventNotify(10, 6);
    EXPECT_EQ(GwCommon.soloCounts[2], 1);
    EXPECT_EQ(tqSolo.stats.type6Bits, 2);
    GwSystem.unk001 = 200; // from a save
    uint8_t saved[sizeof GwCommon];
    memcpy(saved, &GwCommon, sizeof saved);
    tqSoloEventNotify(10, 0);
    EXPECT_EQ(memcmp(saved, &GwCommon, sizeof saved), 0);
}

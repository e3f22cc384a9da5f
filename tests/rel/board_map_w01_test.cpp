// The first board map module: the scene it hands the capture, the phase directory its
// models come from, and the star moving along the board's star tiles.
#include "tests/rel/party_fixture.h"

#include "features/ao/ao_scene_capture.h"
#include "src/REL/w01dll/w01.h"
#include "src/board/board.h"
#include "src/board/board_math.h"
#include "src/board/events/events.h"
#include "src/board/spaces/spaces.h"
#include "src/game/gamework.h"

namespace {
using BoardMapW01 = PartyTest;
using Rgb = std::array<uint8_t, 3>;

void one_turn_party() {
    tqBoardStartSolo(0, 0, 0, 1, 0, 0, 0, 0);
    tqBoardStartNew(0);
}

TEST_F(BoardMapW01, ABoardEntryHandsTheCaptureItsThreeModelsAndTheKillEmptiesIt) {
    pf_start(PF_OVL_BOARD, one_turn_party);
    ASSERT_TRUE(pf_run_until(PF_OVL_RESULT, 500));
    ASSERT_EQ(g_pf.boards.size(), 1u);
    ASSERT_EQ(g_pf.engineOf.count(TQ1_MODEL_BOARD), 1u);
    EXPECT_GE(g_pf.engineOf[TQ1_MODEL_BOARD], 0);
    EXPECT_EQ(g_pf.boards[0].model, g_pf.engineOf[TQ1_MODEL_BOARD]);
    EXPECT_EQ(g_pf.captureAdded, std::vector<int32_t>{g_pf.engineOf[TQ1_MODEL_MAP]});
    EXPECT_EQ(g_pf.captureNoted, std::vector<int32_t>{g_pf.engineOf[TQ1_MODEL_NOTED]});
    EXPECT_NE(g_pf.engineOf[TQ1_MODEL_MAP], g_pf.engineOf[TQ1_MODEL_BOARD]);
    EXPECT_NE(g_pf.engineOf[TQ1_MODEL_NOTED], g_pf.engineOf[TQ1_MODEL_BOARD]);
    EXPECT_EQ(g_pf.captureResets, 1);
    EXPECT_FALSE(jbx_ao_scene.main.data) << "the kill empties the capture";
    using Names = std::vector<std::string>;
    EXPECT_EQ(g_pf.treeOf[TQ1_MODEL_BOARD],
              (Names{"root", "jbx_marker", "jbx_ground", "haikei10", "haikei11", "haikei17",
                     "start", "grid309", "obj34", "flower_1", "kanban"}));
    EXPECT_EQ(g_pf.treeOf[TQ1_MODEL_NOTED], (Names{"b01_m240", "jbx_marker", "r_ashi", "l_ashi"}));
    EXPECT_EQ(g_pf.treeOf[TQ1_MODEL_MAP], (Names{"mizu3", "jbx_marker", "b01_m001"}));
}

// The pack's board meets every rule of the capture: the start platform 2 under the start
// space over floors 4 under it lifts by 1.75 and the floors by 3.25; the floors, the
// platform and the grid are shifted, the named objects snapped, the map's tiles raised,
// and the flower and the sign dropped.
TEST_F(BoardMapW01, ThePacksBoardIsCapturedByEveryRule) {
    pf_start(PF_OVL_BOARD, one_turn_party);
    ASSERT_TRUE(pf_run_until(PF_OVL_RESULT, 500));
    ASSERT_EQ(g_pf.captures.size(), 1u);
    const pf_capture& c = g_pf.captures[0];
    EXPECT_TRUE(c.start);
    EXPECT_FLOAT_EQ(c.startShift, 1.75f);
    EXPECT_FLOAT_EQ(c.floorShift, 3.25f);
    EXPECT_EQ(c.floorA, 6);
    EXPECT_EQ(c.floorB, 6);
    using Names = std::vector<std::string>;
    EXPECT_EQ(c.patched, (Names{"haikei10", "haikei11", "haikei17", "start", "grid309", "obj34",
                                "b01_m001", "r_ashi", "l_ashi"}));
    EXPECT_EQ(c.dropped, (Names{"flower_1", "kanban"}));
}

// Four turns: the phase changes after turn 3 and the board is built again at night.
TEST_F(BoardMapW01, TheNightBoardReadsItsModelsFromTheNightDirectory) {
    pf_start(PF_OVL_BOARD, [] {
        tqBoardStartSolo(0, 0, 0, 4, 0, 0, 0, 0);
        tqBoardStartNew(0);
    });
    ASSERT_TRUE(pf_run_until(PF_OVL_RESULT, 1000));
    ASSERT_EQ(g_pf.boards.size(), 2u);
    const Rgb dayMarker{215, 1, 128}, nightMarker{216, 1, 128};
    const Rgb dayGround{40, 120, 40}, nightGround{20, 30, 90};
    EXPECT_EQ(g_pf.boards[0].marker, dayMarker);
    EXPECT_EQ(g_pf.boards[0].ground, dayGround);
    EXPECT_EQ(g_pf.boards[1].marker, nightMarker);
    EXPECT_EQ(g_pf.boards[1].ground, nightGround);
}

// The pack's board with its star tiles moved to spaces 3, 7 and 9 (types 2: the file's).
class BoardMapStars : public PartyTest {
  protected:
    void SetUp() override {
        pf_boot_once();
        g_pf = {};
        GwInit();
        GwSystem.mode = TQ_MODE_PARTY;
        testing::internal::CaptureStdout();
        tqSinTblInit();
        tqMasuInit(TQ1_DIR_DAY);
        testing::internal::GetCapturedStdout();
        ASSERT_GE(tqMasuNumGet(), 9);
        for (int32_t s = 1; s <= tqMasuNumGet(); ++s)
            tqMasuAttrSet(s, tqMasuAttrGet(s) & ~TQ1_STAR_TILE);
        for (int32_t s : {3, 7, 9}) {
            tqMasuAttrSet(s, tqMasuAttrGet(s) | TQ1_STAR_TILE);
            tqMasuTypeSet(s, 2);
        }
    }
    void TearDown() override {
        tqMasuKill();
        tqSinTblKill();
    }
};

TEST_F(BoardMapStars, PurchasesMoveTheStarAlongTheTilesInIdOrderAndWrap) {
    TQ1_StarInit();
    EXPECT_EQ(g_pf.starSpaces, (std::vector<int32_t>{3}));
    EXPECT_EQ(tqMasuTypeGet(7), 1);
    EXPECT_EQ(tqMasuTypeGet(9), 1);
    ASSERT_NE(g_pf.starHook, nullptr);
    const int32_t next[3] = {7, 9, 3}, old[3] = {3, 7, 9}, slot[3] = {1, 2, 0};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        g_pf.starHook();
        EXPECT_EQ(g_pf.starSpaces.back(), next[i]);
        EXPECT_EQ(tqMasuTypeGet(old[i]), 1);
        EXPECT_EQ(tqStarSlotGet(), slot[i]);
    }
    EXPECT_EQ(g_pf.starSpaces.size(), 4u);
}

// A board built again (a phase change) keeps its star through the star slot.
TEST_F(BoardMapStars, TheStarSlotPicksTheCurrentStarTile) {
    struct Case {
        int32_t slot;
        int32_t star;
    };
    for (const Case& c : {Case{0, 3}, Case{1, 7}, Case{2, 9}, Case{4, 7}}) {
        SCOPED_TRACE(c.slot);
        g_pf.starSpaces.clear();
        tqMapByteLowSet(c.slot);
        TQ1_StarInit();
        EXPECT_EQ(g_pf.starSpaces, (std::vector<int32_t>{c.star}));
    }
}

TEST_F(BoardMapStars, ABoardWithoutStarTilesHasNoStarSpace) {
    for (int32_t s : {3, 7, 9})
        tqMasuAttrSet(s, tqMasuAttrGet(s) & ~TQ1_STAR_TILE);
    TQ1_StarInit();
    EXPECT_TRUE(g_pf.starSpaces.empty());
}
} // namespace

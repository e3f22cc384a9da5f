// The metal and electrified looks on a running test board over the pack's character
// models: their fades, the debug lines, the sparks' count and the vertex grid.
#include "characters/character.h"
#include "src/board/board.h"
#include "src/board/events.h"
#include "src/board/host_scripts.h"
#include "src/board/mesh_vertex_grid.h"
#include "src/board/model.h"
#include "src/board/player_look.h"
#include "src/board/players.h"
#include "src/game/gamework.h"
#include "tests/board/coin_fixture.h"
#include "tests/board/host_fixture.h"

#include <gtest/gtest.h>

namespace {
class PlayerMetal : public BoardCoinTest {
  protected:
    void SetUp() override {
        BoardCoinTest::SetUp();
        fx_records_reset();
    }
};

tqModelFxRecord* fx_of(int player) {
    return tqModelFxRecordGet(static_cast<int16_t>(tqPlayerModelGet(player)));
}

int step_kind(int player) {
    return charWork[tqPlayerCharGet(player)].stepKind;
}

TEST_F(PlayerMetal, ASecondSetRestartsTheFadeInPrintsOnceAndMakesTheEffectOnce) {
    tc_start(true);
    tb_output();
    testing::internal::CaptureStdout();
    tqPlayerMetalSet(1, 1);
    EXPECT_EQ(step_kind(1), 6);
    EXPECT_TRUE(GwPlayer[1].flag2 & 0x20);
    for (int i = 0; i < 10; ++i)
        tc_frame();
    EXPECT_FLOAT_EQ(fx_of(1)->tv01K, 0.5f);
    tqPlayerMetalSet(1, 1);
    tc_frame();
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_FLOAT_EQ(fx_of(1)->tv01K, 1.0f / 20.0f);
    EXPECT_EQ(tb_occurrences(out, "[BOARD] player 1 is already metal"), 1u);
    EXPECT_EQ(fx_of(1)->tv01Made, 1);
    uint32_t a = 0, b = 0;
    tqPlayerMetalColorGet(&a, &b);
    EXPECT_EQ(fx_of(1)->tv01Colour[0], a);
    EXPECT_EQ(fx_of(1)->tv01Colour[1], b);
}

TEST_F(PlayerMetal, ClearingFadesOutOverTwentyFramesWhileTheFootstepsReturnAtOnce) {
    tc_start();
    tqPlayerMetalSet(0, 1);
    for (int i = 0; i < 25; ++i)
        tc_frame();
    EXPECT_FLOAT_EQ(fx_of(0)->tv01K, 1.0f);
    tqPlayerMetalSet(0, 0);
    EXPECT_EQ(step_kind(0), 0);
    for (int i = 1; i < 20; ++i) {
        tc_frame();
        ASSERT_NE(tqPlayerWork[0].metalObj, nullptr) << i;
        EXPECT_NEAR(fx_of(0)->tv01K, 1.0f - i / 20.0f, 1e-6f) << i;
    }
    tc_frame();
    EXPECT_EQ(tqPlayerWork[0].metalObj, nullptr);
    EXPECT_EQ(fx_of(0)->tv01, 0);
}

TEST_F(PlayerMetal, TheElectrifiedLookFlashesThenSparksAndEndsInTheFrameItsBitClears) {
    tc_start(true);
    tb_output();
    testing::internal::CaptureStdout();
    tqPlayerElecSet(2, 1);
    tqPlayerElecSet(2, 1);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(tb_occurrences(out, "[BOARD] player 2 is already electrified"), 1u);
    EXPECT_EQ(fx_of(2)->tv02Made, 1);
    tc_frame();
    EXPECT_EQ(fx_of(2)->tv02Mode, 1);
    EXPECT_FLOAT_EQ(fx_of(2)->tv02K, 1.0f);
    for (int i = 0; i < 30; ++i)
        tc_frame();
    EXPECT_FLOAT_EQ(fx_of(2)->tv02K, 0.1f);
    auto* e = static_cast<tqElecWork*>(tqPlayerWork[2].shockObj->data);
    // The pack's character body stands 100 high: trunc(100 / 150 x 21) sparks.
    ASSERT_GE(e->eff[0], 0);
    EXPECT_EQ(tqEffWorkGet(e->eff[0])->count, 14);
    EXPECT_EQ(tqEffWorkGet(e->eff[1])->count, 14);
    tqPlayerElecSet(2, 0);
    tc_frame();
    EXPECT_EQ(tqPlayerWork[2].shockObj, nullptr);
    EXPECT_EQ(fx_of(2)->tv02, 0);
}

TEST(PlayerMetalSparks, TwentyOneSparksPerHundredFiftyUnitsCappedAndNoneWhenFlat) {
    EXPECT_EQ(tq_elec_spark_count(150.0f), 21);
    EXPECT_EQ(tq_elec_spark_count(100.0f), 14);
    EXPECT_EQ(tq_elec_spark_count(0.0f), 0);
    EXPECT_EQ(tq_elec_spark_count(-5.0f), 0);
    // trunc(1e6 / 150 x 21) would wrap a 16-bit count.
    EXPECT_EQ(tq_elec_spark_count(1.0e6f), TQ_EFF_PARTICLE_MAX);
}

TEST_F(PlayerMetal, TheGridKeepsTheQuadsCornersInFourCellsAndAModelWithoutMeshNone) {
    tc_start();
    int16_t mesh = -1, cells = 0;
    tqVertexGrid* g = tq_vertex_grid_build(tqModelIdGet(static_cast<int16_t>(tqPlayerModelGet(0))),
                                           &mesh, &cells);
    ASSERT_NE(g, nullptr);
    EXPECT_GE(mesh, 0);
    ASSERT_EQ(cells, 4);
    const int16_t expect[4] = {0, 4, 20, 24};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(g->cells[i], expect[i]) << i;
        EXPECT_EQ(g->count[g->cells[i]], 1);
    }
    tq_vertex_grid_free(g);
    g = tq_vertex_grid_build(-1, &mesh, &cells);
    EXPECT_EQ(mesh, -1);
    EXPECT_EQ(cells, 0);
    int16_t v = 0;
    EXPECT_FALSE(tq_vertex_grid_pick(g, cells, &v));
    tq_vertex_grid_free(g);
}

TEST_F(PlayerMetal, ABoardClosingRemovesBothLooks) {
    tc_start();
    tqPlayerMetalSet(3, 1);
    tqPlayerElecSet(3, 1);
    for (int i = 0; i < 30; ++i)
        tc_frame();
    ASSERT_NE(tqPlayerWork[3].metalObj, nullptr);
    ASSERT_NE(tqPlayerWork[3].shockObj, nullptr);
    tqModelFxRecord* fx = fx_of(3);
    EXPECT_EQ(fx->tv01, 1);
    EXPECT_EQ(fx->tv02, 1);
    tqBoardEndRequest();
    for (int i = 0; i < 3 && tqBoardObjManGet(); ++i)
        tc_frame();
    // The looks took their effects off the model themselves on the closing pass.
    EXPECT_EQ(fx->tv01, 0);
    EXPECT_EQ(fx->tv02, 0);
}
} // namespace

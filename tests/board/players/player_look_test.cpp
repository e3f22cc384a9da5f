// The metal and electrified looks on a running test board over the pack's character
// models: their fades, the debug lines, the sparks' count and the vertex grid.
#include "characters/character.h"
#include "src/board/board.h"
#include "src/board/events/events.h"
#include "src/board/host/host_scripts.h"
#include "src/board/players/mesh_vertex_grid.h"
#include "src/board/players/player_look.h"
#include "src/board/players/players.h"
#include "src/board/scene/model.h"
#include "src/board/scene/model_fx.h"
#include "src/game/gamework.h"
#include "src/game/scene3d/model.h"
#include "src/game/scene3d/scene_state.h"
#include "src/game/scene3d/vxm_data.h"
#include "tests/board/coins/coin_fixture.h"
#include "tests/board/host/host_fixture.h"

#include <gtest/gtest.h>

namespace {
class PlayerMetal : public BoardCoinTest {};

int16_t model_of(int player) {
    return static_cast<int16_t>(tqPlayerModelGet(player));
}
tqModelFxTv01* metal_of(int player) {
    return tq_model_fx_tv01(model_of(player));
}
tqModelFxTv02* tint_of(int player) {
    return tq_model_fx_tv02(model_of(player));
}
uint32_t packed(const uint8_t* c) {
    return uint32_t(c[0]) | uint32_t(c[1]) << 8 | uint32_t(c[2]) << 16 | uint32_t(c[3]) << 24;
}
// Every material of the player's model hands its set-up to a hook.
bool all_hooked(int player) {
    const VXMData* d = Ky3DModel[tqModelIdGet(model_of(player))].vxm;
    bool all = d->materialNum > 0;
    for (int i = 0; i < d->materialNum; ++i)
        all = all && (d->material[i].flags & TQ_FX_MAT_HOOK);
    return all;
}
bool none_hooked(int player) {
    const VXMData* d = Ky3DModel[tqModelIdGet(model_of(player))].vxm;
    for (int i = 0; i < d->materialNum; ++i)
        if (d->material[i].flags & TQ_FX_MAT_HOOK)
            return false;
    return true;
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
    const tqModelFxTv01* made = metal_of(1);
    ASSERT_NE(made, nullptr);
    EXPECT_FLOAT_EQ(made->k, 0.5f);
    EXPECT_TRUE(all_hooked(1));
    tqPlayerMetalSet(1, 1);
    tc_frame();
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(tb_occurrences(out, "[BOARD] player 1 is already metal"), 1u);
    ASSERT_EQ(metal_of(1), made) << "the record was made again";
    EXPECT_FLOAT_EQ(made->k, 1.0f / 20.0f);
    uint32_t a = 0, b = 0;
    tqPlayerMetalColorGet(&a, &b);
    EXPECT_EQ(packed(made->color1), a);
    EXPECT_EQ(packed(made->color2), b);
}

TEST_F(PlayerMetal, ClearingFadesOutOverTwentyFramesWhileTheFootstepsReturnAtOnce) {
    tc_start();
    tqPlayerMetalSet(0, 1);
    for (int i = 0; i < 25; ++i)
        tc_frame();
    ASSERT_NE(metal_of(0), nullptr);
    EXPECT_FLOAT_EQ(metal_of(0)->k, 1.0f);
    tqPlayerMetalSet(0, 0);
    EXPECT_EQ(step_kind(0), 0);
    for (int i = 1; i < 20; ++i) {
        tc_frame();
        ASSERT_NE(tqPlayerWork[0].metalObj, nullptr) << i;
        ASSERT_NE(metal_of(0), nullptr) << i;
        EXPECT_NEAR(metal_of(0)->k, 1.0f - i / 20.0f, 1e-6f) << i;
    }
    tc_frame();
    EXPECT_EQ(tqPlayerWork[0].metalObj, nullptr);
    EXPECT_EQ(metal_of(0), nullptr);
    EXPECT_TRUE(none_hooked(0));
}

TEST_F(PlayerMetal, TheElectrifiedLookFlashesThenSparksAndEndsInTheFrameItsBitClears) {
    tc_start(true);
    tb_output();
    testing::internal::CaptureStdout();
    tqPlayerElecSet(2, 1);
    tqPlayerElecSet(2, 1);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(tb_occurrences(out, "[BOARD] player 2 is already electrified"), 1u);
    const tqModelFxTv02* made = tint_of(2);
    ASSERT_NE(made, nullptr);
    tc_frame();
    ASSERT_EQ(tint_of(2), made) << "the record was made again";
    EXPECT_EQ(made->mode, 1);
    EXPECT_FLOAT_EQ(made->k, 1.0f);
    for (int i = 0; i < 30; ++i)
        tc_frame();
    EXPECT_FLOAT_EQ(made->k, 0.1f);
    auto* e = static_cast<tqElecWork*>(tqPlayerWork[2].shockObj->data);
    // The pack's character body stands 100 high: trunc(100 / 150 x 21) sparks.
    ASSERT_GE(e->eff[0], 0);
    EXPECT_EQ(tqEffWorkGet(e->eff[0])->count, 14);
    EXPECT_EQ(tqEffWorkGet(e->eff[1])->count, 14);
    tqPlayerElecSet(2, 0);
    tc_frame();
    EXPECT_EQ(tqPlayerWork[2].shockObj, nullptr);
    EXPECT_EQ(tint_of(2), nullptr);
    EXPECT_TRUE(none_hooked(2));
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
    // A model carries one record: the later look's tint took the slot.
    const int16_t model = model_of(3);
    const KY3DMODEL* engine = &Ky3DModel[tqModelIdGet(model)];
    EXPECT_NE(tq_model_fx_tv02(model), nullptr);
    EXPECT_EQ(tq_model_fx_tv01(model), nullptr);
    EXPECT_TRUE(all_hooked(3));
    tqBoardEndRequest();
    for (int i = 0; i < 3 && tqBoardObjManGet(); ++i)
        tc_frame();
    // The looks took their effects off the model themselves on the closing pass.
    EXPECT_EQ(engine->hookData, nullptr);
    EXPECT_EQ(engine->userWork, nullptr);
}
} // namespace

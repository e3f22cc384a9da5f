// The model effect records, the star light and the map overview drawn through the whole
// road into a 640 x 480 EFB on both CPU adapters, over the pack's coin quad (unlit,
// (8, 20, 200)), star quad (lit, (200, 180, 40), ambient 0) and first board. The board
// camera looks at the origin along -z from 400; points land where tqScreenPosGet says.
#include "tests/board/board_screen.h"
#include "tests/board/dice/dice_scene.h"
#include "tests/graphics/screen_frames.h"

#include "src/board/board.h"
#include "src/board/board_math.h"
#include "src/board/events/events.h"
#include "src/board/events/mapview.h"
#include "src/board/lang.h"
#include "src/board/scene/camera.h"
#include "src/board/scene/model.h"
#include "src/board/scene/model_fx.h"
#include "src/board/spaces/spaces.h"
#include "src/game/game_main.h"
#include "src/game/gamework.h"
#include "src/game/scene.h"
#include "src/game/scene3d/camera.h"
#include "src/game/scene3d/light.h"
#include "src/game/scene3d/model.h"
#include "src/game/scene3d/scene_state.h"
#include "src/game/scene3d/vxm_data.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

using Rgba = jbx_test::ScreenFrames::Rgba;

namespace {
constexpr uint32_t kCoinQuad = 0x50003, kStar = 0x50005;

class FxGpu : public BoardScreenGpu {
  protected:
    FxGpu() : BoardScreenGpu("model_fx_") {}
    static void camera(float rx, float distance) {
        tqCameraTargetSet(0, 0, 0);
        tqCameraRotSet(rx, 0);
        tqCameraZoomSet(distance);
        passes(2);
    }
    static int16_t model(uint32_t num) {
        const int16_t m = tqModelCreate(tqDataNumMap(num), nullptr, 0);
        passes(1);
        return m;
    }
};
class ModelFxGpu : public FxGpu {};
class MapViewDrawGpu : public FxGpu {};

// Add, invert and a k too small to count; the metal's sphere map in full and at its limit.
TEST_P(ModelFxGpu, TintsAndTheMetalLookShadeTheQuadByTheirRules) {
    camera(0, 400);
    const int16_t m = model(kCoinQuad);
    ASSERT_GT(m, 0);
    ASSERT_TRUE(screen.draw(scene_draw)) << "no whole frame";
    ASSERT_TRUE(near(at({0, 0, 0}), {8, 20, 200})) << "the plain quad " << text(at({0, 0, 0}));

    tqModelFxTv02Create(m);
    struct Tint {
        int32_t mode;
        float k;
        std::array<int, 3> want;
    };
    for (Tint t : {Tint{1, 0.5f, {135, 147, 255}}, Tint{3, 1.0f, {247, 235, 55}},
                   Tint{3, 0.01f, {8, 20, 200}}}) {
        tqModelFxTv02ParamSet(m, t.mode, t.k, -1);
        ASSERT_TRUE(screen.draw(scene_draw)) << "no whole frame";
        EXPECT_TRUE(near(at({0, 0, 0}), t.want)) << t.mode << " " << t.k << " " << text(at({0, 0, 0}));
    }
    EXPECT_EQ(tqModelFxTv02Kill(m), 1);

    tqModelFxTv01Create(m);
    ASSERT_TRUE(screen.draw(scene_draw)) << "no whole frame";
    EXPECT_TRUE(near(at({0, 0, 0}), {0, 200, 0})) << "metal at 1 " << text(at({0, 0, 0}));
    tqModelFxTv01ParamSet(m, 0.05f);
    ASSERT_TRUE(screen.draw(scene_draw)) << "no whole frame";
    EXPECT_TRUE(near(at({0, 0, 0}), {8, 20, 200})) << "metal at 0.05 " << text(at({0, 0, 0}));
    EXPECT_EQ(tqModelFxTv01Kill(m), 1);
    ASSERT_TRUE(screen.draw(scene_draw)) << "no whole frame";
    EXPECT_TRUE(near(at({0, 0, 0}), {8, 20, 200})) << "killed " << text(at({0, 0, 0}));
}

// Length 0.5 from the origin: t = 0.96875 - 0.02 y, so the ramp's green (upper rows) is
// added 45 up and its black 5 up.
TEST_P(ModelFxGpu, TheRampAddsItsGreenHighOnTheQuadAndNothingLow) {
    camera(0, 400);
    const int16_t m = model(kCoinQuad);
    const Vec3 origin{0, 0, 0};
    ASSERT_NE(tqModelFxVtqtCreate(m, &origin.x), nullptr);
    tqModelFxVtqtColorSet(m, 255, 255, 255, 0.5f);
    ASSERT_TRUE(screen.draw(scene_draw)) << "no whole frame";
    EXPECT_TRUE(near(at({0, 45, 0}), {8, 140, 200})) << text(at({0, 45, 0}));
    EXPECT_TRUE(near(at({0, 5, 0}), {8, 20, 200})) << text(at({0, 5, 0}));
    tqModelFxVtqtKill(m);
}

// Red light 0 along -z lights the star quad fully in red; the star hook lends light 0 as
// white along (0.5, -0.5, -1): 0.8165 of the material colour, and gives it back.
TEST_P(ModelFxGpu, TheStarHookLightsWhiteFromTheUpperLeftWhateverTheBoardsLight) {
    camera(0, 400);
    const int16_t light = Ky3DGLightCreate(0, 0, 0, 0, 0, -1, 255, 0, 0);
    ASSERT_EQ(light, 0);
    Ky3DGLightInfiniteSet(light);
    const int16_t m = model(kStar);
    ASSERT_TRUE(screen.draw(scene_draw)) << "no whole frame";
    EXPECT_TRUE(near(at({0, 0, 0}), {200, 0, 0}, 2)) << "red light " << text(at({0, 0, 0}));
    KY3DMODEL* e = &Ky3DModel[tqModelIdGet(m)];
    Ky3DModelUserPtrSet(tqModelIdGet(m), reinterpret_cast<void*>(tqStarModelDrawHook));
    for (int16_t i = 0; i < e->vxm->materialNum; ++i)
        e->vxm->material[i].flags |= TQ_FX_MAT_HOOK;
    ASSERT_TRUE(screen.draw(scene_draw)) << "no whole frame";
    EXPECT_TRUE(near(at({0, 0, 0}), {163, 147, 33}, 2)) << "star light " << text(at({0, 0, 0}));
    Vec3 pos, dir;
    uint32_t colour = 0;
    Ky3DGLightGet(0, &pos, &dir, &colour);
    const auto* c = reinterpret_cast<const uint8_t*>(&colour);
    EXPECT_EQ((std::array<int, 3>{c[0], c[1], c[2]}), (std::array<int, 3>{255, 0, 0}));
    EXPECT_FLOAT_EQ(dir.z, -1.0f);
}

// A space's point on the 576 x 480 screen through the board camera.
Vec3 overview_point(int32_t space) {
    Vec3 p, v;
    tqMasuPosGet(space, &p);
    Mtx34 view;
    tqCameraMtxGet(view);
    PSMTXMultVec(view, &p, &v);
    const float k = std::tan(Ky3DCamera[0].fov * 0.5f * 3.14159265f / 180.0f);
    return {288.0f - 288.0f * v.x / (k * v.z * 1.2f), 240.0f + 240.0f * v.y / (k * v.z), 0.0f};
}

// The first board seen from above: the start space's icon is atlas cell 0, the strip to
// its link is the path texture's yellow half way, and the type-9 space has no icon.
TEST_P(MapViewDrawGpu, IconsAndPathStripsLieAtTheSpacesScreenPoints) {
    tqModelPhaseDirSet(0xD70000, 0xD80000);
    tqMasuInit(0xD70000);
    tqMapViewCreate(0xD70004);
    ASSERT_NE(tqMapViewWorkGet()->spaceTex, nullptr);
    ASSERT_NE(tqMapViewWorkGet()->pathTex, nullptr);
    tqCameraNearFarSet(100.0f, 30000.0f);
    camera(-78, 8000);
    tqMasuDispSet(0);
    const int16_t hook = Ky3DHookFuncCreate(tqMapViewDraw);
    ASSERT_GE(hook, 0);
    Ky3DModelCameraSet(hook, 4);
    Ky3DModelLayerSet(hook, 2);
    ASSERT_TRUE(screen.draw(scene_draw)) << "no whole frame";
    const auto px = [&](Vec3 s) {
        const float x = std::clamp(s.x * 640.0f / 576.0f, 0.0f, 639.0f);
        return screen.at(static_cast<uint32_t>(x), static_cast<uint32_t>(std::clamp(s.y, 0.0f, 479.0f)));
    };
    const int32_t start = tqMasuSearchFlag(-1, 0x8000);
    ASSERT_EQ(start, 1);
    const Vec3 a = overview_point(1), b = overview_point(tqMasuLinkGet(1, 0));
    ASSERT_TRUE(a.y > 16 && a.y < 464 && b.y > 16 && b.y < 464) << a.y << " " << b.y;
    EXPECT_TRUE(near(px(a), {15, 200, 255})) << text(px(a));
    const Vec3 mid{(a.x + b.x) / 2, (a.y + b.y) / 2, 0};
    ASSERT_GT(std::fabs(a.y - b.y), 24.0f) << "the icons cover the strip";
    EXPECT_TRUE(near(px(mid), {255, 255, 0})) << text(px(mid));
    ASSERT_EQ(tqMasuTypeGet(13), 9);
    const Rgba nine = px(overview_point(13));
    EXPECT_TRUE(near(nine, {0, 0, 64}) || near(nine, {255, 255, 0})) << text(nine);
    Ky3DModelKill(hook);
    tqMasuDispSet(1);
    tqMapViewKill();
    tqMasuKill();
}

INSTANTIATE_TEST_SUITE_P(CpuAdapters, ModelFxGpu, jbx_test_board_adapters(), jbx_test_board_adapter);
INSTANTIATE_TEST_SUITE_P(CpuAdapters, MapViewDrawGpu, jbx_test_board_adapters(), jbx_test_board_adapter);

} // namespace

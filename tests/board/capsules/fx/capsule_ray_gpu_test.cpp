// The rays drawn through the whole road into a 640 x 480 EFB on both CPU adapters. The
// board camera looks at the origin along -z from 400; points land where tqScreenPosGet
// says. A ray of base 1 and spread 1 unturned at scale s spans y from s to 2 s above its
// place and |x| up to (0.05 + t) (s - 1) at t of its height; rows 3 and 4 of its eight
// carry an alpha of 248 and palette colours whose red and green are 64 or more.
#include "tests/board/board_screen.h"
#include "tests/board/dice/dice_scene.h"
#include "tests/graphics/screen_frames.h"

#include "src/board/board.h"
#include "src/board/board_math.h"
#include "src/board/capsules/capsule.h"
#include "src/board/capsules/fx/capsule_fx.h"
#include "src/board/scene/camera.h"

#include <gtest/gtest.h>

#include <cmath>

using Rgba = jbx_test::ScreenFrames::Rgba;

namespace {
class CapsuleRayGpu : public BoardScreenGpu {
  protected:
    CapsuleRayGpu() : BoardScreenGpu("capsule_ray_") {}
    void SetUp() override {
        BoardScreenGpu::SetUp();
        tqCameraTargetSet(0, 0, 0);
        tqCameraRotSet(0, 0);
        tqCameraZoomSet(400);
        passes(2);
        tqCapsuleInit();
    }
    static bool lit(const Rgba& c) { return c[0] >= 60 && c[1] >= 60; }
};

// The first ray ends after its one frame; the second, at a quarter of its 60, stands at
// scale 40 sin 45 degrees. Each strip is drawn with its own colours: the ended ray's are
// never written (alpha 0), so the live one showing rules out reading them.
TEST_P(CapsuleRayGpu, ALiveRayShowsOnItsStripAnEndedOneNothingAndAlphaZeroHidesIt) {
    OMOBJECT* o = tqFxRayCreate(1.0f, 1.0f);
    ASSERT_NE(o, nullptr);
    const Vec3 gone = {100, -60, 0}, here = {-100, -60, 0}, zero = {0, 0, 0};
    ASSERT_EQ(tqFxRayAdd(o, &gone, &zero, &zero, 40, 1), 0);
    ASSERT_EQ(tqFxRayAdd(o, &here, &zero, &zero, 40, 60), 1);
    for (int i = 0; i < 15; ++i)
        tqFxRayObj(o);
    const float s = 40.0f * std::sin(3.14159265f / 4.0f);
    const Vec3 mid = {here.x, here.y + 1.5f * s, 0};
    const Vec3 beside = {here.x + 0.6f * (s - 1.0f) + 10.0f, mid.y, 0};
    const Vec3 ended = {gone.x, mid.y, 0};
    ASSERT_TRUE(screen.draw(scene_draw)) << "no whole frame";
    EXPECT_TRUE(lit(at(mid))) << "the strip " << text(at(mid));
    EXPECT_TRUE(near(at(beside), {0, 0, 64})) << "beside it " << text(at(beside));
    EXPECT_TRUE(near(at(ended), {0, 0, 64})) << "the ended ray " << text(at(ended));
    tqFxRayAlphaSet(o, 0.0f);
    tqFxRayObj(o);
    ASSERT_TRUE(screen.draw(scene_draw)) << "no whole frame";
    EXPECT_TRUE(near(at(mid), {0, 0, 64})) << "alpha 0 " << text(at(mid));
    tqFxRayRelease(o);
    tqFxRayObj(o);
}
} // namespace

INSTANTIATE_TEST_SUITE_P(CpuAdapters, CapsuleRayGpu, jbx_test_board_adapters(),
                         jbx_test_board_adapter);

// The shadow pass drawn through the whole road on both CPU adapters: after the pass the
// frame is the background colour again and the caster draws for the camera.
#include "tests/graphics/screen_frames.h"
#include "tests/scene3d/draw/model_fixture.h"

#include "src/game/scene3d/effects.h"

#include <gtest/gtest.h>

#include <string>

using Rgba = jbx_test::ScreenFrames::Rgba;

namespace {
constexpr GXColor kBackground{0, 0, 64, 255};

class SceneShadowGpu : public ::testing::TestWithParam<jbx_test::CpuAdapter> {
  protected:
    void SetUp() override {
        ASSERT_TRUE(screen.start(GetParam(), kBackground)) << "no device";
        draw_scene_start();
        Ky3DBGColorSet(kBackground.r, kBackground.g, kBackground.b);
    }
    void TearDown() override {
        draw_scene_stop();
        screen.stop();
        EXPECT_TRUE(screen.errors().empty()) << screen.errors().front();
    }
    jbx_test::ScreenFrames screen;
};

Rgba rgb(Rgba c) {
    c[3] = 0;
    return c;
}

// The square of edge 20 covers columns 256-383 and rows 182-297 for camera 0; the pass
// renders into the frame's top left 384 x 384 and clears it to black with its copy.
TEST_P(SceneShadowGpu, ThePassLeavesTheBackgroundAndTheCasterDraws) {
    int16_t id = draw_model(draw_square(20, 200, 100, 50));
    ASSERT_GE(id, 0);
    Ky3DModelShadowSet(id);
    Ky3DShadowCreate(15, 20, 5000);
    ASSERT_TRUE(screen.draw(draw_frame)) << "no whole frame";
    const Rgba bg = {0, 0, 64, 0};
    for (auto [x, y] : {std::pair{10u, 10u}, {380u, 380u}, {100u, 300u}, {630u, 470u}})
        EXPECT_EQ(rgb(screen.at(x, y)), bg) << x << ", " << y;
    EXPECT_EQ(rgb(screen.at(320, 240)), (Rgba{200, 100, 50, 0}));
}

INSTANTIATE_TEST_SUITE_P(CpuAdapters, SceneShadowGpu,
                         ::testing::Values(jbx_test::CpuAdapter::Vulkan,
                                           jbx_test::CpuAdapter::OpenGLES),
                         [](const ::testing::TestParamInfo<jbx_test::CpuAdapter>& info) {
                             return std::string(jbx_test::cpu_adapter_name(info.param));
                         });

} // namespace

// Models and particle models drawn through the whole road (the 3D manager's frame, the
// FIFO, the command processor, the GX back end) into a 640 x 480 EFB on both CPU
// adapters, read back at the pixels camera 0 of the template and the lighting rules give.
#include "tests/graphics/screen_frames.h"
#include "tests/scene3d/draw/model_fixture.h"
#include "tests/scene3d/draw/particle_fixture.h"

#include "src/game/game_main.h"
#include "src/game/scene3d/light.h"
#include "src/game/scene3d/particles.h"
#include "tools/contentpack/screen_models.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

using namespace jbx::contentpack;
using Rgba = jbx_test::ScreenFrames::Rgba;

namespace {
constexpr uint32_t kWidth = jbx_test::ScreenFrames::kWidth;
constexpr uint32_t kHeight = jbx_test::ScreenFrames::kHeight;
constexpr GXColor kClear{0, 0, 64, 255};
constexpr Rgba kClearRgba{0, 0, 64, 255};

// Camera 0 of the template: fov 45 degrees, aspect 1.2, at z 100 looking at the origin.
// A point (x, y, 0) lands at 320 + x * kX, 240 - y * kY.
const double kY = 240.0 / (100.0 * std::tan(22.5 * 3.14159265358979323846 / 180.0));
const double kX = kY / 1.2 * (640.0 / 480.0);

std::string text(const Rgba& c) {
    return "(" + std::to_string(c[0]) + ", " + std::to_string(c[1]) + ", " + std::to_string(c[2]) +
           ", " + std::to_string(c[3]) + ")";
}

class ModelDrawGpu : public ::testing::TestWithParam<jbx_test::CpuAdapter> {
  protected:
    void SetUp() override {
        ASSERT_TRUE(screen.start(GetParam(), kClear)) << "no device";
        draw_scene_start();
        Ky3DBGColorSet(kClear.r, kClear.g, kClear.b);
    }
    void TearDown() override {
        draw_scene_stop();
        screen.stop();
        EXPECT_TRUE(screen.errors().empty()) << screen.errors().front();
    }
    jbx_test::ScreenFrames screen;
};
using ParticleGpu = ModelDrawGpu;

// One particle of size 20 at the origin, paused off; -1 when it cannot be made.
int16_t centred_particle(KYANM* anim) {
    Ky3DPauseSet(0);
    KyRetraceRateSet(1);
    int16_t id = Ky3DParticleCreate(anim, 1);
    if (id < 0)
        return id;
    auto* w = static_cast<Ky3DParticleWork*>(Ky3DModel[id].hookData);
    w->particle[0].pos = {0, 0, 0};
    w->particle[0].size = 20;
    return id;
}

// Edges x 320 -+ 10 kX = 255.62, 384.38 and y 240 -+ 10 kY = 182.06, 297.94: columns
// 256-383 and rows 182-297 have their centres inside.
TEST_P(ModelDrawGpu, AnUnlitSquareCoversExactlyThePixelsOfItsProjection) {
    ASSERT_GE(draw_model(draw_square(20, 200, 100, 50)), 0);
    EXPECT_NEAR(320 - 10 * kX, 255.62, 0.01);
    EXPECT_NEAR(240 - 10 * kY, 182.06, 0.01);
    ASSERT_TRUE(screen.draw(draw_frame)) << "no whole frame";
    int wrong = 0;
    for (uint32_t y = 0; y < kHeight; ++y)
        for (uint32_t x = 0; x < kWidth; ++x) {
            bool in = x >= 256 && x <= 383 && y >= 182 && y <= 297;
            Rgba want = in ? Rgba{200, 100, 50, 255} : kClearRgba;
            Rgba got = screen.at(x, y);
            got[3] = want[3] = 0; // the clear leaves the EFB's alpha as the 3D manager sets it
            if (got != want && ++wrong <= 8)
                ADD_FAILURE() << "pixel (" << x << ", " << y << "): " << text(got) << ", want "
                              << text(want);
        }
    EXPECT_EQ(wrong, 0);
}

TEST_P(ModelDrawGpu, MinVxmShowsItsFourQuadrants) {
    ASSERT_GE(draw_model(vxm_min()), 0);
    ASSERT_TRUE(screen.draw(draw_frame)) << "no whole frame";
    EXPECT_EQ(screen.at(160, 120), (Rgba{255, 0, 0, 255})) << text(screen.at(160, 120));
    EXPECT_EQ(screen.at(480, 120), (Rgba{0, 255, 0, 255})) << text(screen.at(480, 120));
    EXPECT_EQ(screen.at(160, 360), (Rgba{0, 0, 255, 255})) << text(screen.at(160, 360));
    EXPECT_EQ(screen.at(480, 360), (Rgba{255, 255, 255, 255})) << text(screen.at(480, 360));
}

// The pole faces the light and the camera: N . L = 1 there, so the material colour times
// white with ambient 0; everywhere else the normal turns away and it is darker.
TEST_P(ModelDrawGpu, ALitSphereIsBrightestAtItsPole) {
    int16_t m = draw_model(draw_sphere(20, 200, 160, 120));
    ASSERT_GE(m, 0);
    int16_t l = Ky3DGLightCreate(0, 0, 0, 0, 0, -1, 255, 255, 255);
    ASSERT_GE(l, 0);
    Ky3DGLightInfiniteSet(l);
    Ky3DGLightColorSet(l, 255, 255, 255, 255);
    Ky3DModelLightMaskSet(m, l);
    ASSERT_TRUE(screen.draw(draw_frame)) << "no whole frame";
    // No pixel is brighter than the pole's colour, and the pole's pixels carry it.
    int brightest = 0;
    for (uint32_t y = 0; y < kHeight; ++y)
        for (uint32_t x = 0; x < kWidth; ++x)
            brightest = std::max<int>(brightest, screen.at(x, y)[0]);
    EXPECT_LE(brightest, 201);
    bool found = false;
    for (uint32_t y = 238; y <= 242 && !found; ++y)
        for (uint32_t x = 318; x <= 322 && !found; ++x) {
            Rgba c = screen.at(x, y);
            found = std::abs(c[0] - 200) <= 1 && std::abs(c[1] - 160) <= 1 &&
                    std::abs(c[2] - 120) <= 1 && c[0] == brightest;
        }
    EXPECT_TRUE(found) << text(screen.at(320, 240)) << ", brightest red " << brightest;
    // The rim is darker than the pole.
    EXPECT_LT(screen.at(320, 240 - int(18 * kY * 100 / 80))[0], 150);
}

// Each screen model alone at the origin shows its marker's colour where camera 0 looks.
TEST_P(ModelDrawGpu, EveryScreenModelShowsItsMarkerAtTheCentre) {
    for (const ScreenModel& m : screen_models()) {
        SCOPED_TRACE(m.number);
        int16_t id = draw_model(m.vxm);
        ASSERT_GE(id, 0);
        ASSERT_TRUE(screen.draw(draw_frame)) << "no whole frame";
        auto c = screen_marker_color(m.number);
        Rgba got = screen.at(320, 240);
        EXPECT_EQ((std::array<uint8_t, 3>{got[0], got[1], got[2]}), c) << text(got);
        Ky3DModelKill(id);
    }
}

// The quad turns to face the camera, so it covers the pixels of an unlit 20 x 20 square
// at the origin (columns 256-383, rows 182-297) however the model is turned.
TEST_P(ParticleGpu, ARedSpriteCoversExactlyTheSquaresPixelsWhateverTheRotation) {
    KYANM* red = particle_anim_solid(16, 16, 255, 0, 0, 255);
    ASSERT_NE(red, nullptr);
    int16_t id = centred_particle(red);
    ASSERT_GE(id, 0);
    const Vec3 turns[] = {{0, 0, 0}, {30, 45, 60}};
    for (const Vec3& r : turns) {
        SCOPED_TRACE(std::to_string(r.x) + " " + std::to_string(r.y) + " " + std::to_string(r.z));
        Ky3DModelRotSet(id, r.x, r.y, r.z);
        ++GameFrameCount;
        ASSERT_TRUE(screen.draw(draw_frame)) << "no whole frame";
        int wrong = 0;
        for (uint32_t y = 0; y < kHeight; ++y)
            for (uint32_t x = 0; x < kWidth; ++x) {
                bool in = x >= 256 && x <= 383 && y >= 182 && y <= 297;
                Rgba want = in ? Rgba{255, 0, 0, 0} : kClearRgba;
                want[3] = 0;
                Rgba got = screen.at(x, y);
                got[3] = 0;
                if (got != want && ++wrong <= 8)
                    ADD_FAILURE() << "pixel (" << x << ", " << y << "): " << int(got[0]) << ", "
                                  << int(got[1]) << ", " << int(got[2]);
            }
        EXPECT_EQ(wrong, 0);
    }
    Ky3DModelKill(id);
    KySprAnimKill(red);
}

// A 16 x 16 sprite of four coloured quarters lands on the square's quarters the
// right way up: the corners' texture coordinates reach the draw.
TEST_P(ParticleGpu, TheSpritesQuartersLandOnTheSquaresQuarters) {
    const Rgba quarter[4] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255},
                             {255, 255, 255, 255}};
    AnmBitmap bm;
    bm.width = bm.height = 16;
    bm.image = anm_rgba8_solid(16, 16, 0, 0, 0, 0);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            const Rgba& c = quarter[(y / 8) * 2 + x / 8];
            size_t tile = (size_t(y / 4) * 4 + x / 4) * 64, t = size_t(y % 4) * 4 + x % 4;
            bm.image[tile + 2 * t] = c[3];
            bm.image[tile + 2 * t + 1] = c[0];
            bm.image[tile + 32 + 2 * t] = c[1];
            bm.image[tile + 32 + 2 * t + 1] = c[2];
        }
    KYANM* anim = particle_anim(anm_single(std::move(bm)));
    ASSERT_NE(anim, nullptr);
    int16_t id = centred_particle(anim);
    ASSERT_GE(id, 0);
    ++GameFrameCount;
    ASSERT_TRUE(screen.draw(draw_frame)) << "no whole frame";
    // The quarters' centres: columns 288 and 352, rows 211 and 268.
    const uint32_t xs[2] = {288, 352}, ys[2] = {211, 268};
    for (int q = 0; q < 4; ++q) {
        Rgba got = screen.at(xs[q % 2], ys[q / 2]);
        got[3] = 255;
        EXPECT_EQ(text(got), text(quarter[q])) << "quarter " << q;
    }
    Ky3DModelKill(id);
    KySprAnimKill(anim);
}

INSTANTIATE_TEST_SUITE_P(CpuAdapters, ModelDrawGpu,
                         ::testing::Values(jbx_test::CpuAdapter::Vulkan,
                                           jbx_test::CpuAdapter::OpenGLES),
                         [](const ::testing::TestParamInfo<jbx_test::CpuAdapter>& info) {
                             return std::string(jbx_test::cpu_adapter_name(info.param));
                         });

INSTANTIATE_TEST_SUITE_P(CpuAdapters, ParticleGpu,
                         ::testing::Values(jbx_test::CpuAdapter::Vulkan,
                                           jbx_test::CpuAdapter::OpenGLES),
                         [](const ::testing::TestParamInfo<jbx_test::CpuAdapter>& info) {
                             return std::string(jbx_test::cpu_adapter_name(info.param));
                         });

} // namespace

// The water surface over the synthetic pack's effect pictures: its copies, its stages,
// the ripples' life, and what it does without its pictures.
#include "tests/gx_front/gx_decode_fixture.h"
#include "tests/scene3d/draw/model_fixture.h"
#include "tests/scene3d/vxm_fixture.h"

#include "src/game/anm_native.h"
#include "src/game/data.h"
#include "src/game/scene3d/water.h"
#include "tools/contentpack/effect_pictures.h"

#include "runtime/disc/dvd_files.h"
#include "runtime/gx_bridge/framescope.h"
#include "runtime/memory/game_heaps.h"

#include <string>

using namespace jbx::contentpack;

namespace {
void* const kDefault = reinterpret_cast<void*>(1);

class Water : public gxtest::Decode {
  protected:
    void SetUp() override {
        gxtest::Decode::SetUp();
        static const std::string pack = JBX_CONTENT_PACK_DIR;
        static bool rooted =
            dvd_files_set_root((pack + "/files").c_str(), (pack + "/sys/fst.bin").c_str()) == 0;
        ASSERT_TRUE(rooted);
        draw_scene_start();
        KyDataInit();
        Ky3DWaterReset();
        framescope_reset_for_test();
    }
    void TearDown() override {
        Ky3DWaterReset();
        draw_scene_stop();
        framescope_reset_for_test();
        gxtest::Decode::TearDown();
    }
    static std::string frame() {
        testing::internal::CaptureStdout();
        draw_frame();
        return testing::internal::GetCapturedStdout();
    }
    static int copies(const std::string& log) {
        int n = 0;
        for (size_t at = log.find("CopyTex #"); at != std::string::npos;
             at = log.find("CopyTex #", at + 1))
            ++n;
        return n;
    }
    static void create(void* reflect = nullptr, void* hilite = nullptr, int32_t half = 1) {
        Vec3 a = {-100, 0, -100}, b = {100, 0, 100};
        Ky3DWaterCreate(2, kDefault, hilite, reflect, half, &a, &b);
    }
};

using WaterBadInput = Water;

TEST_F(Water, ARippleFadesOverTheLastFortyPercentAndGrowsFastFirst) {
    struct {
        float age;
        uint8_t alpha;
    } fades[] = {{0, 230}, {36, 230}, {37, 220}, {48, 115}, {60, 0}};
    for (const auto& f : fades)
        EXPECT_EQ(Ky3DWaterRippleAlpha(f.age, 60), f.alpha) << f.age;
    KY3DWATERRIPPLE r = {};
    r.startSize = 100;
    r.endSize = 300;
    struct {
        int16_t age;
        float half;
    } sizes[] = {{0, 50}, {30, 120.71068f}, {60, 150}};
    for (const auto& s : sizes) {
        r.age = s.age;
        EXPECT_NEAR(Ky3DWaterRippleHalfSize(r, 60), s.half, 1e-4) << s.age;
    }
}

TEST_F(Water, TheSurfaceHooksCopyTheFrameThreeTimesForCamerasInTheMask) {
    create();
    ASSERT_TRUE(Ky3DWaterCreated());
    EXPECT_EQ(Ky3DLayerHook[0][2], Ky3DWaterCaptureHook);
    EXPECT_EQ(Ky3DLayerHook[7][10], Ky3DWaterDraw);
    EXPECT_GE(jbx_heap_block_size(Ky3DWater.capture), GXGetTexBufferSize(320, 240, 4, 0, 0));
    EXPECT_GE(jbx_heap_block_size(Ky3DWater.frame), GXGetTexBufferSize(640, 480, 4, 0, 0));
    std::string log = frame();
    EXPECT_EQ(copies(log), 3) << log;
    EXPECT_NE(log.find("src=0,0 640x480 dst=320x240 fmt=4 clear=0"), std::string::npos) << log;
    EXPECT_NE(log.find("src=0,0 640x480 dst=640x480 fmt=4 clear=0"), std::string::npos) << log;

    Ky3DWaterCameraSet(2);
    framescope_reset_for_test();
    EXPECT_EQ(copies(frame()), 0);
}

TEST_F(Water, WithoutReflectionAndHighlightTheSurfaceHasOneOrTwoStagesAndOneIndirect) {
    create();
    struct {
        int16_t tint;
        uint8_t stages;
    } cases[] = {{0, 1}, {0x1, 2}, {0x3, 2}, {0x8, 2}, {0x10, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tint);
        const uint8_t red[4] = {255, 0, 0, 128};
        Ky3DWaterTintSet(c.tint, red);
        frame();
        EXPECT_EQ(Ky3DWater.surfaceStages, c.stages);
        EXPECT_EQ(Ky3DWater.surfaceIndStages, 1);
    }
}

TEST_F(Water, ThePacksPicturesGiveReflectionAndHighlightStages) {
    create(kDefault, kDefault);
    ASSERT_NE(Ky3DWater.reflect, nullptr);
    ASSERT_NE(Ky3DWater.hilite, nullptr);
    EXPECT_EQ(Ky3DWater.bump->bmp[0].dataFmt, 7);
    EXPECT_EQ(Ky3DWater.reflect->bmp[0].dataFmt, 0);
    EXPECT_EQ(Ky3DWater.hilite->bmp[0].dataFmt, 8);
    const uint8_t grey[4] = {40, 40, 40, 255};
    Ky3DWaterTintSet(0x4, grey);
    frame();
    EXPECT_EQ(Ky3DWater.surfaceStages, 4);
    EXPECT_EQ(Ky3DWater.surfaceIndStages, 2);
    EXPECT_EQ(Ky3DWater.w, 320);
}

TEST_F(Water, ARippleIsDrawn61TimesThenFreed) {
    create();
    Vec3 at = {0, 0, 0};
    Ky3DWaterRippleCreate(&at, 100, 300);
    ASSERT_NE(Ky3DWater.ripple, nullptr);
    EXPECT_EQ(Ky3DWater.ripple->bmp[0].dataFmt, 5);
    ASSERT_EQ(Ky3DWater.ripples[0].age, 0);
    EXPECT_FLOAT_EQ(Ky3DWater.ripples[0].warp[0][0], 0.1f);
    for (int i = 0; i < 60; ++i)
        frame();
    EXPECT_EQ(Ky3DWater.ripples[0].age, 60);
    frame();
    EXPECT_EQ(Ky3DWater.ripples[0].age, -1);
    for (int i = 0; i < KY3D_WATER_RIPPLE_MAX + 1; ++i)
        Ky3DWaterRippleCreate(&at, 10, 20);
    for (const KY3DWATERRIPPLE& r : Ky3DWater.ripples)
        EXPECT_EQ(r.age, 0);
}

TEST_F(Water, TheSettersStoreTheirValues) {
    create();
    EXPECT_EQ(Ky3DWater.weight.r, 76);
    EXPECT_EQ(Ky3DWater.weight.a, 25);
    EXPECT_EQ(Ky3DWater.depth, 5.0f);
    Ky3DWaterReflectSet(0.5f);
    Ky3DWaterHiliteSet(1.0f);
    EXPECT_EQ(Ky3DWater.weight.g, 127);
    EXPECT_EQ(Ky3DWater.weight.a, 255);
    const float warp[2][3] = {{0.2f, 0, 0}, {0, 0.3f, 0}};
    Ky3DWaterWarpSet(warp);
    EXPECT_EQ(Ky3DWater.warp[1][1], 0.3f);
    Ky3DWaterDepthSet(-2);
    Ky3DWaterScrollPosSet(1, 2, 3);
    Ky3DWaterScrollScaleSet(2, 2, 2);
    EXPECT_EQ(Ky3DWater.depth, -2.0f);
    EXPECT_EQ(Ky3DWater.scrollPos.y, 2.0f);
    EXPECT_EQ(Ky3DWater.scrollScale.z, 2.0f);
}

TEST_F(WaterBadInput, WithoutItsWarpPictureNoWaterIsDrawn) {
    Vec3 a = {-100, 0, -100}, b = {100, 0, 100};
    testing::internal::CaptureStdout();
    Ky3DWaterCreate(2, nullptr, kDefault, kDefault, 0, &a, &b);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("Error: Ky3DWaterCreate: bump animation missing, no water"),
              std::string::npos)
        << out;
    EXPECT_FALSE(Ky3DWaterCreated());
    EXPECT_EQ(Ky3DLayerHook[0][10], nullptr);
    EXPECT_EQ(copies(frame()), 0);
    Vec3 at = {0, 0, 0};
    Ky3DWaterRippleCreate(&at, 10, 20);
    EXPECT_EQ(copies(frame()), 0);

    testing::internal::CaptureStdout();
    Ky3DWaterCreate(16, kDefault, nullptr, nullptr, 0, &a, &b);
    EXPECT_NE(testing::internal::GetCapturedStdout().find(
                  "Error: Ky3DWaterCreate: slot 16 out of range"),
              std::string::npos);
    EXPECT_FALSE(Ky3DWaterCreated());
}

TEST_F(WaterBadInput, AMalformedPictureDrawsAsTheBlankPlaceholder) {
    Vec3 a = {-100, 0, -100}, b = {100, 0, 100};
    // Owned by the animation made of it from here on.
    void* junk = vxm_in_heap(Bytes(64, 0xEE));
    testing::internal::CaptureStderr();
    Ky3DWaterCreate(2, junk, nullptr, nullptr, 0, &a, &b);
    testing::internal::GetCapturedStderr();
    ASSERT_TRUE(Ky3DWaterCreated());
    EXPECT_EQ(Ky3DWater.bump->bmp[0].sizeX, 8);
    EXPECT_EQ(copies(frame()), 3);
}
} // namespace

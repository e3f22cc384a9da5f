// The camera record the ambient-occlusion passes get and the receiver's viewport and
// scissor in its own pixels.
#include "features/ao/ao_camera.h"
#include "features/ao/ao_passes.h"

#include <gtest/gtest.h>

namespace {

KY3DCAMERA camera(float fov) {
    KY3DCAMERA c{};
    c.fov = fov;
    c.near = 10.0f;
    c.far = 5000.0f;
    c.aspect = 1.333f;
    c.scissor[0] = 0, c.scissor[1] = 0, c.scissor[2] = 640, c.scissor[3] = 480;
    c.vp[0] = 0, c.vp[1] = 0, c.vp[2] = 640, c.vp[3] = 480;
    c.vpNear = 0.0f;
    c.vpFar = 1.0f;
    return c;
}

TEST(AoCamera, TheRecordHoldsTheHalfAngleTangentAndTheViewportAsFractions) {
    jbx_ao_frame_params f{};
    ASSERT_TRUE(jbx_ao_frame_params_of(camera(60.0f), 3, 640.0f, 480.0f, &f));
    EXPECT_NEAR(f.tan_half_fov, 0.57735f, 1e-5f);
    EXPECT_EQ(f.aspect, 1.333f);
    EXPECT_EQ(f.near, 10.0f);
    EXPECT_EQ(f.far, 5000.0f);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(f.viewport[i], i < 2 ? 0.0f : 1.0f);
        EXPECT_EQ(f.scissor[i], i < 2 ? 0.0f : 1.0f);
    }
    EXPECT_EQ(f.depth_near, 0.0f);
    EXPECT_EQ(f.depth_far, 1.0f);
    EXPECT_EQ(f.camera, 3u);
}

TEST(AoCamera, CamerasThePassesCannotUseAreRefused) {
    const struct {
        const char* what;
        void (*change)(KY3DCAMERA&);
        bool accepted;
    } cases[] = {
        {"fov 178.9", [](KY3DCAMERA& c) { c.fov = 178.9f; }, true},
        {"fov 179", [](KY3DCAMERA& c) { c.fov = 179.0f; }, false},
        {"fov 0", [](KY3DCAMERA& c) { c.fov = 0.0f; }, false},
        {"no camera", [](KY3DCAMERA& c) { c.fov = -1.0f; }, false},
        {"near 0", [](KY3DCAMERA& c) { c.near = 0.0f; }, false},
        {"near at far", [](KY3DCAMERA& c) { c.near = c.far; }, false},
        {"aspect 0", [](KY3DCAMERA& c) { c.aspect = 0.0f; }, false},
        {"empty viewport", [](KY3DCAMERA& c) { c.vp[3] = 0.0f; }, false},
        {"flat depth range", [](KY3DCAMERA& c) { c.vpNear = c.vpFar; }, false},
        {"NaN fov", [](KY3DCAMERA& c) { c.fov = __builtin_nanf(""); }, false},
    };
    for (const auto& k : cases) {
        KY3DCAMERA c = camera(60.0f);
        k.change(c);
        jbx_ao_frame_params f{};
        EXPECT_EQ(jbx_ao_frame_params_of(c, 0, 640.0f, 480.0f, &f), k.accepted) << k.what;
    }
}

TEST(AoCamera, TheReceiverScissorIsScaledAndRoundedOutward) {
    KY3DCAMERA c = camera(60.0f);
    c.scissor[0] = 1, c.scissor[1] = 1, c.scissor[2] = 3, c.scissor[3] = 3;
    c.vp[0] = 10, c.vp[1] = 20, c.vp[2] = 300, c.vp[3] = 200;
    jbx_ao_receiver_rect r = jbx_ao_receiver_rect_of(c, 640.0f, 480.0f, 1280, 960);
    EXPECT_EQ(r.scissor[0], 2u);
    EXPECT_EQ(r.scissor[1], 2u);
    EXPECT_EQ(r.scissor[2], 6u);
    EXPECT_EQ(r.scissor[3], 6u);
    EXPECT_EQ(r.viewport[0], 20.0f);
    EXPECT_EQ(r.viewport[1], 40.0f);
    EXPECT_EQ(r.viewport[2], 600.0f);
    EXPECT_EQ(r.viewport[3], 400.0f);

    // A third of a pixel out on each side; a scissor past the receiver stays inside it.
    c.scissor[0] = 1, c.scissor[2] = 1;
    c.scissor[1] = 300, c.scissor[3] = 400;
    r = jbx_ao_receiver_rect_of(c, 640.0f, 480.0f, 1000, 500);
    EXPECT_EQ(r.scissor[0], 1u) << "floor(1.5625)";
    EXPECT_EQ(r.scissor[2], 3u) << "ceil(3.125) - 1";
    EXPECT_EQ(r.scissor[1], 312u);
    EXPECT_EQ(r.scissor[3], 500u - 312u);
}

TEST(AoCamera, TheAoTexturesAreCappedAt1920OnTheLongerSide) {
    const struct {
        uint32_t w, h, aw, ah;
    } cases[] = {{3840, 2160, 1920, 1080}, {1920, 1080, 1920, 1080}, {1921, 1, 1920, 1},
                 {1, 5000, 1, 1920},       {2048, 1536, 1920, 1440}, {0, 0, 1, 1}};
    for (const auto& c : cases) {
        uint32_t aw = 0, ah = 0;
        jbx_ao_texture_size(c.w, c.h, &aw, &ah);
        EXPECT_EQ(aw, c.aw) << c.w << "x" << c.h;
        EXPECT_EQ(ah, c.ah) << c.w << "x" << c.h;
    }
}

} // namespace

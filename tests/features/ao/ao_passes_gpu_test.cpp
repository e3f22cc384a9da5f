// The ambient-occlusion passes on the SwiftShader device: every shader variant compiles,
// a scene with a wall standing on a floor comes out darker where they meet and nowhere
// brighter, and the slot pool, the receiver and a refused composite behave.
#include "features/ao/ao_passes.h"
#include "tests/features/ao/ao_scene.h"
#include "features/ao/ao_shader.h"

#include "graphics/frame/custom_draws.h"
#include "graphics/gx_back/conversion_pass.h"
#include "runtime/config/enhancements.h"
#include "tests/graphics/frame_gpu_fixture.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace gfx = prism::gfx;

namespace {

class AoPasses : public jbx_test::FrameGpu {
  protected:
    // The passes read the EFB's depth texture in the fragment stage.
    bool core_features() const override { return true; }
    void SetUp() override {
        setenv("JBX_ENH_AMBIENT_OCCLUSION", "1", 1);
        jbx_enh_reset();
        FrameGpu::SetUp();
        jbx_ao.unavailable_reported = false;
        jbx_ao.encoded = jbx_ao.composited = jbx_ao.foliage_draws = 0;
        scene_ = ao_scene_register();
    }
    void TearDown() override {
        jbx_ao_report();
        ao_scene_unregister(scene_);
        FrameGpu::TearDown();
        unsetenv("JBX_ENH_AMBIENT_OCCLUSION");
        jbx_enh_reset();
    }
    // The picture of one frame of the scene, with `cameras` AO passes queued over it.
    std::vector<uint8_t> picture(int cameras) {
        frame([&] {
            jbx_ao_begin_frame();
            EXPECT_TRUE(gfx::push_custom_draw(scene_, nullptr, 0));
            for (int i = 0; i < cameras; ++i)
                jbx_ao_encode_frame(ao_scene_camera());
        });
        return read_back(color, kWidth, kHeight);
    }
    uint64_t scene_ = 0;
};

TEST_F(AoPasses, EveryShaderVariantCompiles) {
    for (int bits = 0; bits < 32; ++bits) {
        const std::string source =
            jbx_ao_build_shader_source(bits & 1, bits & 2, bits & 4, bits & 8, bits & 16);
        const wgpu::ShaderModule m =
            gfx::make_shader_module(gpu.device.Get(), "variant", source);
        EXPECT_TRUE(m) << bits;
    }
    gpu.flush();
    EXPECT_TRUE(gpu.errors.empty()) << gpu.errors.front();
}

TEST_F(AoPasses, TheCreaseDarkensAndNoPixelGetsBrighter) {
    const std::vector<uint8_t> off = picture(0);
    testing::internal::CaptureStderr();
    const std::vector<uint8_t> on = picture(1);
    gfx::render_worker::sync();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("[JBX-AO] shader/scheduling path: optimized\n"), std::string::npos) << err;
    EXPECT_EQ(jbx_ao.encoded, 1u);
    EXPECT_EQ(jbx_ao.composited, 1u);
    ASSERT_EQ(on.size(), off.size());
    int darker = 0;
    for (size_t i = 0; i < on.size(); ++i) {
        ASSERT_LE(on[i], off[i] + 1) << "byte " << i;
        darker += on[i] + 2 < off[i];
    }
    EXPECT_GT(darker, 0);
    // The sky above the wall stays as drawn.
    EXPECT_EQ(pixel(on, 2, 2), pixel(off, 2, 2));
}

TEST_F(AoPasses, The65thCameraOfAFrameFindsNoSlotAndIsReportedOnce) {
    testing::internal::CaptureStderr();
    picture(JBX_AO_SLOTS + 2);
    gfx::render_worker::sync();
    const std::string err = testing::internal::GetCapturedStderr();
    const std::string line = "[JBX-AO] unavailable: GPU frame slot capacity exceeded\n";
    ASSERT_NE(err.find(line), std::string::npos) << err;
    EXPECT_EQ(err.find(line), err.rfind(line));
    EXPECT_EQ(jbx_ao.composited, uint64_t{JBX_AO_SLOTS});
    picture(1);
    EXPECT_EQ(jbx_ao.composited, uint64_t{JBX_AO_SLOTS} + 1) << "the slots are free again";
}

TEST_F(AoPasses, ARefusedCompositeFreesItsSlotOnceItsTaskHasRun) {
    gfx::DrawTypeDescriptor d;
    d.name = "gone";
    d.callback = [](const gfx::CustomDrawContext&, WGPURenderPassEncoder, const void*, uint32_t,
                    void*) {};
    jbx_ao.composite_type = gfx::register_draw_type(d);
    gfx::unregister_draw_type(jbx_ao.composite_type);
    testing::internal::CaptureStderr();
    frame([&] {
        jbx_ao_begin_frame();
        EXPECT_FALSE(jbx_ao_encode_frame(ao_scene_camera()));
        EXPECT_EQ(jbx_ao.slots[0].done.load(), 0) << "its task is still queued";
    });
    gfx::render_worker::sync();
    EXPECT_NE(testing::internal::GetCapturedStderr().find(
                  "[JBX-AO] unavailable: scene composite rejected"),
              std::string::npos);
    EXPECT_EQ(jbx_ao.encoded, 1u);
    EXPECT_EQ(jbx_ao.composited, 0u);
    EXPECT_EQ(jbx_ao.slots[0].done.load(), 1);
    jbx_ao.composite_type = 0;
}

TEST_F(AoPasses, OneReceiverIsOpenAtATimeAndItsColourGoesToTheCamera) {
    frame([&] {
        jbx_ao_begin_frame();
        ASSERT_TRUE(jbx_ao_foliage_receiver_begin(2));
        EXPECT_FALSE(jbx_ao_foliage_receiver_begin(3));
        uint32_t w = 0, h = 0;
        EXPECT_TRUE(jbx_ao_receiver_size(&w, &h));
        EXPECT_EQ(w, kWidth);
        EXPECT_EQ(h, kHeight);
        jbx_ao_foliage_receiver_end(3);
        EXPECT_TRUE(jbx_ao_receiver_size(&w, &h)) << "another camera's end changes nothing";
        jbx_ao_foliage_receiver_end(2);
        EXPECT_FALSE(jbx_ao_receiver_size(&w, &h));
        EXPECT_TRUE(jbx_ao.foliage[2].view);
        EXPECT_EQ(jbx_ao.foliage[2].width, kWidth);
        EXPECT_FALSE(jbx_ao_foliage_receiver_begin(16));
        EXPECT_FALSE(jbx_ao_foliage_receiver_begin(-1));
    });
}

} // namespace

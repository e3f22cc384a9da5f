// Frame packet recording that needs real texture views (the packet holds references).
#include "graphics/frame/frame_recording.h"
#include "graphics/frame/render_worker.h"
#include "tests/graphics/cpu_adapter.h"

#include <gtest/gtest.h>

namespace gfx = prism::gfx;

namespace {

wgpu::TextureView make_view(wgpu::Device& device, uint32_t samples) {
    WGPUTextureDescriptor td = WGPU_TEXTURE_DESCRIPTOR_INIT;
    td.size = {8, 8, 1};
    td.format = WGPUTextureFormat_RGBA8Unorm;
    td.usage = WGPUTextureUsage_RenderAttachment;
    td.sampleCount = samples;
    auto texture = wgpu::Texture::Acquire(wgpuDeviceCreateTexture(device.Get(), &td));
    return wgpu::TextureView::Acquire(wgpuTextureCreateView(texture.Get(), nullptr));
}

class FramePacketGpu : public ::testing::Test {
  protected:
    void SetUp() override {
        jbx_test::select_cpu_adapter(jbx_test::CpuAdapter::Vulkan);
        ASSERT_TRUE(gpu.create(jbx_test::CpuAdapter::Vulkan)) << "no device";
        auto& r = gfx::recording();
        r.packets[0].reset();
        r.packet = &r.packets[0];
        r.slot = 0;
        r.pass_index = gfx::kNoPass;
    }
    void TearDown() override {
        auto& r = gfx::recording();
        r.packet = nullptr;
        r.pass_index = gfx::kNoPass;
        r.packets[0].reset();
        EXPECT_TRUE(gpu.errors.empty()) << gpu.errors.front();
    }
    jbx_test::HeadlessDevice gpu;
};

} // namespace

TEST_F(FramePacketGpu, DiscardingEndStopsStoringMultisampleAndStencil) {
    gfx::RenderPassDescriptor d;
    d.width = 8;
    d.height = 8;
    d.sample_count = 4;
    d.color_view = make_view(gpu.device, 4);
    d.resolve_view = make_view(gpu.device, 1);
    d.has_stencil = 1;
    gfx::begin_render_pass(d);
    gfx::end_render_pass(true);
    auto& packet = gfx::recording().packets[0];
    EXPECT_EQ(packet.passes[0].color_store_op, WGPUStoreOp_Discard);
    EXPECT_EQ(packet.passes[0].stencil_store_op, WGPUStoreOp_Discard);
    EXPECT_TRUE(packet.passes[0].sealed);
    EXPECT_TRUE(packet.passes[0].resolve_view == d.resolve_view) << "the pass holds the view";
    EXPECT_EQ(gfx::recording().pass_index, gfx::kNoPass);

    gfx::RenderPassDescriptor single;
    single.width = 8;
    single.height = 8;
    single.color_view = make_view(gpu.device, 1);
    gfx::begin_render_pass(single);
    gfx::end_render_pass(true);
    EXPECT_EQ(packet.passes[1].color_store_op, WGPUStoreOp_Store);
    EXPECT_EQ(packet.passes[1].stencil_store_op, WGPUStoreOp_Store);
    EXPECT_TRUE(packet.passes[1].sealed);

    gfx::begin_render_pass(d);
    gfx::end_render_pass(false);
    EXPECT_EQ(packet.passes[2].color_store_op, WGPUStoreOp_Store);

    // The packet's references go with the reset; the descriptors' own stay valid.
    packet.reset();
    EXPECT_TRUE(d.resolve_view);
}

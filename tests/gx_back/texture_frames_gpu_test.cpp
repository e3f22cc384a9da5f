// Texture objects on the graphics device's binding: made on the frame pipeline's device
// and uploaded through the frame, in real frames on both CPU adapters.
#include "graphics/gx_back/gx_backend.h"
#include "graphics/gx_back/texture_caches.h"
#include "tools/gxprobe/headless_frames.h"
#include "tools/gxprobe/texture_readback.h"

#include <gtest/gtest.h>

namespace {
namespace gfx = prism::gfx;
using prism::gx::draw_state;

// An I8 tile in the program's writable data, which the runtime counts as game memory.
alignas(32) uint8_t g_tile[32];

class GxTextureFrames : public ::testing::TestWithParam<jbx_test::CpuAdapter> {
  protected:
    void SetUp() override {
        ASSERT_TRUE(frames.start(GetParam())) << "no device";
        gfx::TextureDevice device = gfx::default_texture_device();
        device.static_usage_extra = WGPUTextureUsage_CopySrc;
        gfx::set_texture_device(device);
    }
    void TearDown() override {
        for (prism::gx::TextureBind& b : draw_state.texture_binds)
            b = prism::gx::TextureBind{};
        prism::gx::clear_texture_caches();
        draw_state.tex_maps[0] = prism::gx::TexMap{};
        gfx::reset_texture_device();
        frames.stop();
        EXPECT_TRUE(frames.gpu.errors.empty()) << frames.gpu.errors.front();
    }
    std::vector<uint8_t> read(const gfx::TextureRef& t) {
        return gxprobe::read_texture_level(frames.gpu.device.Get(), frames.gpu.queue.Get(), t, 0,
                                           [&](WGPUFuture f) { return frames.gpu.wait(f); });
    }
    gxprobe::HeadlessFrames frames;
};

TEST_P(GxTextureFrames, TheDeviceIsTheFramePipelines) {
    const gfx::TextureDevice& d = gfx::texture_device();
    EXPECT_EQ(d.device, frames.gpu.device.Get());
    EXPECT_EQ(d.surface_format, WGPUTextureFormat_RGBA8Unorm) << "the EFB colour target's";
    EXPECT_FALSE(d.caps.swizzle);
    const gfx::TextureHandle copy = gfx::new_dynamic_texture_2d(8, 8, 4, "copy", 1);
    ASSERT_TRUE(copy && copy->texture);
    EXPECT_EQ(copy->format, WGPUTextureFormat_RGBA8Unorm);
}

TEST_P(GxTextureFrames, ABoundTextureIsUploadedInItsFrame) {
    for (int i = 0; i < 32; ++i)
        g_tile[i] = static_cast<uint8_t>(7 * i + 3);
    prism::gx::TexMap& m = draw_state.tex_maps[0];
    m = prism::gx::TexMap{};
    m.data = reinterpret_cast<uintptr_t>(g_tile);
    m.width = 8;
    m.height = 4;
    m.format = 1;
    m.param_hash = 0x1234;
    m.content_hash = 0x5678;
    prism::gx::ShaderInfo info;
    info.sampled_textures = 1;
    frames.frame([&] { prism::gx::bind_textures(info); });
    const gfx::TextureHandle t = draw_state.texture_binds[0].texture;
    ASSERT_TRUE(t && t->texture);
    const std::vector<uint8_t> texels = read(*t);
    ASSERT_EQ(texels.size(), 8u * 4 * 4);
    for (int i = 0; i < 32; ++i)
        for (int c = 0; c < 4; ++c)
            ASSERT_EQ(texels[4 * i + c], g_tile[i]) << "texel " << i;
}

INSTANTIATE_TEST_SUITE_P(CpuAdapters, GxTextureFrames,
                         ::testing::Values(jbx_test::CpuAdapter::Vulkan,
                                           jbx_test::CpuAdapter::OpenGLES),
                         [](const auto& info) {
                             return std::string(jbx_test::cpu_adapter_name(info.param));
                         });

} // namespace

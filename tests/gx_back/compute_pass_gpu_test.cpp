// Small copy targets on a SwiftShader device with the core feature set: what the compute
// passes write (small unscaled colour copies, small mip levels) is what the render
// passes write.
#include "graphics/frame/frame_execution.h"
#include "graphics/gx_back/tex_copy_conv.h"
#include "tools/gxprobe/probe_session.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace gfx = prism::gfx;

namespace {

struct MipCase {
    uint32_t width, height, levels;
};

std::vector<uint8_t> hashed_bytes(uint32_t w, uint32_t h) {
    std::vector<uint8_t> bytes(size_t(w) * h * 4);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = uint8_t((i * 2654435761u) >> 13);
    return bytes;
}

class GxComputePass : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(session.start(jbx_test::CpuAdapter::Vulkan)); }
    void TearDown() override {
        gfx::tex_copy_conv::use_compute_passes(true);
        EXPECT_TRUE(session.report_errors());
        session.stop();
    }

    // Levels 1 and up of an RGB565 copy of hashed bytes.
    std::vector<uint8_t> reduced(const MipCase& c, bool compute) {
        const std::vector<uint8_t> bytes = hashed_bytes(c.width, c.height);
        const wgpu::Texture source = session.make_texture(
            c.width, c.height, WGPUTextureFormat_RGBA8Unorm,
            WGPUTextureUsage_CopySrc | WGPUTextureUsage_TextureBinding, bytes);
        const gfx::RenderPass pass = session.copy_pass(
            source, c.width, c.height, 0, 0, c.width, c.height, gfx::GX_TF_RGB565,
            gfx::new_render_texture(c.width, c.height, gfx::GX_TF_RGB565, "Copy", c.levels));
        gfx::tex_copy_conv::use_compute_passes(compute);
        session.record([&](WGPUCommandEncoder e) { gfx::execute_render_pass(e, pass, 0); }, true);
        std::vector<uint8_t> levels = session.read_levels(*pass.pending_copy.destination);
        if (levels.size() <= bytes.size())
            return {};
        levels.erase(levels.begin(), levels.begin() + bytes.size());
        return levels;
    }

    // The 16 x 12 rectangle at (5, 3) of a hashed 24 x 20 source copied in the format.
    std::vector<uint8_t> copied(uint32_t format, bool compute) {
        const wgpu::Texture source = session.make_texture(
            24, 20, WGPUTextureFormat_RGBA8Unorm,
            WGPUTextureUsage_CopySrc | WGPUTextureUsage_TextureBinding, hashed_bytes(24, 20));
        const gfx::RenderPass pass = session.copy_pass(
            source, 24, 20, 5, 3, 16, 12, format, gfx::new_render_texture(16, 12, format, "Copy", 1));
        gfx::tex_copy_conv::use_compute_passes(compute);
        session.record([&](WGPUCommandEncoder e) { gfx::execute_render_pass(e, pass, 0); }, true);
        return session.read_levels(*pass.pending_copy.destination);
    }

    gxprobe::ProbeSession session;
};

TEST_F(GxComputePass, MipLevelsMatchTheRenderPasses) {
    // Chains wholly in the compute pass, starting in render passes, with a side of 1, and
    // with sides that become powers of two only near the end.
    const MipCase cases[] = {{8, 8, 4}, {512, 512, 10}, {1, 64, 7}, {256, 32, 9}, {96, 64, 7}};
    for (const MipCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        const std::vector<uint8_t> render = reduced(c, false);
        const std::vector<uint8_t> compute = reduced(c, true);
        ASSERT_FALSE(render.empty());
        EXPECT_NE(render, std::vector<uint8_t>(render.size(), 0)) << "the levels were written";
        EXPECT_EQ(compute, render);
    }
}

TEST_F(GxComputePass, SmallColourCopiesMatchTheRenderPasses) {
    for (const uint32_t format : gfx::tex_copy_conv::conversion_formats()) {
        if (format == gfx::GX_TF_Z16)
            continue;
        SCOPED_TRACE(testing::Message() << "format " << format);
        const std::vector<uint8_t> render = copied(format, false);
        ASSERT_EQ(render.size(), 16u * 12 * 4);
        EXPECT_NE(render, std::vector<uint8_t>(render.size(), 0)) << "the copy was written";
        EXPECT_EQ(copied(format, true), render);
    }
}

} // namespace

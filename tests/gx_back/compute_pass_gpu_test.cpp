// Small copy targets on a SwiftShader device with the core feature set: what the compute
// passes write (small unscaled colour copies, small mip levels, small palette
// conversions) is what the render passes write.
#include "graphics/frame/frame_execution.h"
#include "graphics/gx_back/conversion_pass.h"
#include "graphics/gx_back/tex_copy_conv.h"
#include "graphics/gx_back/tex_palette_conv.h"
#include "tests/gx_back/hashed_bytes.h"
#include "tools/gxprobe/probe_session.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace gfx = prism::gfx;

namespace {

struct MipCase {
    uint32_t width, height, levels;
};

class GxComputePass : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(session.start(jbx_test::CpuAdapter::Vulkan)); }
    void TearDown() override {
        gfx::use_compute_passes(true);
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
        gfx::use_compute_passes(compute);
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
        gfx::use_compute_passes(compute);
        session.record([&](WGPUCommandEncoder e) { gfx::execute_render_pass(e, pass, 0); }, true);
        return session.read_levels(*pass.pending_copy.destination);
    }

    // A 16 x 16 source whose texel n holds index n (red n / 255 in RGBA8, or n + 40 as
    // R16Sint, some past the palette) converted through a hashed 256-entry palette.
    std::vector<uint8_t> paletted(gfx::tex_palette_conv::Variant variant, bool compute) {
        std::vector<uint8_t> indices;
        for (uint32_t n = 0; n < 256; ++n) {
            if (variant == gfx::tex_palette_conv::Direct)
                indices.insert(indices.end(), {uint8_t(n + 40), uint8_t((n + 40) >> 8)});
            else
                indices.insert(indices.end(), {uint8_t(n), 0, 0, 255});
        }
        const bool direct = variant == gfx::tex_palette_conv::Direct;
        const WGPUTextureFormat format =
            direct ? WGPUTextureFormat_R16Sint : WGPUTextureFormat_RGBA8Unorm;
        const wgpu::Texture source =
            session.make_texture(16, 16, format, WGPUTextureUsage_TextureBinding, indices,
                                 direct ? 2 : 4);
        const std::vector<uint8_t> tlut = hashed_bytes(256, 1);
        gfx::PaletteConversion c;
        c.variant = variant;
        c.source = gxprobe::ProbeSession::wrap(source, 16, 16, format);
        c.destination = gfx::new_render_texture(16, 16, gfx::GX_TF_RGBA8, "Palette", 1);
        c.palette = gfx::new_static_texture_2d(256, 1, 1, gfx::GX_TF_NONE,
                                               {tlut.data(), tlut.size()}, true, "TLUT");
        gfx::use_compute_passes(compute);
        session.record([&](WGPUCommandEncoder e) { gfx::tex_palette_conv::convert(e, c); }, true);
        return session.read_levels(*c.destination);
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

TEST_F(GxComputePass, SmallPaletteConversionsMatchTheRenderPasses) {
    for (const auto variant : {gfx::tex_palette_conv::Direct, gfx::tex_palette_conv::FromFloat8,
                               gfx::tex_palette_conv::FromFloat4}) {
        SCOPED_TRACE(testing::Message() << "variant " << int(variant));
        const std::vector<uint8_t> render = paletted(variant, false);
        ASSERT_EQ(render.size(), 16u * 16 * 4);
        EXPECT_NE(render, std::vector<uint8_t>(render.size(), 0)) << "the entries were written";
        EXPECT_EQ(paletted(variant, true), render);
    }
}

} // namespace

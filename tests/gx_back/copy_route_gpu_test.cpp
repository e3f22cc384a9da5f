// Copies that start from a plain copy of the rectangle, on both CPU adapters: the bytes
// are what the sampling render pass writes.
#include "graphics/frame/frame_execution.h"
#include "graphics/gx_back/conversion_pass.h"
#include "tests/gx_back/hashed_bytes.h"
#include "tests/support/param_names.h"
#include "tools/gxprobe/probe_session.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace gfx = prism::gfx;

namespace {

struct RectCase {
    uint32_t sw, sh, x, y, w, h;
};

class GxCopyRoute : public ::testing::TestWithParam<const char*> {
  protected:
    void SetUp() override {
        ASSERT_TRUE(session.start(std::string(GetParam()) == "sv" ? jbx_test::CpuAdapter::Vulkan
                                                                  : jbx_test::CpuAdapter::OpenGLES));
    }
    void TearDown() override {
        gfx::use_copy_passes(true);
        gfx::use_compute_passes(true);
        EXPECT_TRUE(session.report_errors());
        session.stop();
    }

    // The rectangle of the source copied unscaled in the format; `sampled` takes the
    // render pass that samples every texel.
    std::vector<uint8_t> copied(const RectCase& c, const std::vector<uint8_t>& source,
                                uint32_t format, bool sampled) {
        const wgpu::Texture texture = session.make_texture(
            c.sw, c.sh, WGPUTextureFormat_RGBA8Unorm,
            WGPUTextureUsage_CopySrc | WGPUTextureUsage_TextureBinding, source);
        const gfx::RenderPass pass = session.copy_pass(
            texture, c.sw, c.sh, c.x, c.y, c.w, c.h, format,
            gfx::new_render_texture(c.w, c.h, format, "Copy", 1));
        gfx::use_copy_passes(!sampled);
        gfx::use_compute_passes(!sampled);
        // Recorded here: on llvmpipe the read-back needs the context this thread holds.
        session.record([&](WGPUCommandEncoder e) { gfx::execute_render_pass(e, pass, 0); });
        return session.read_levels(*pass.pending_copy.destination);
    }

    gxprobe::ProbeSession session;
};

TEST_P(GxCopyRoute, Rgb565CopiesAreTheRectangleMadeOpaque) {
    // Whole and offset rectangles, one running past the source's edge (where the render
    // pass repeats the edge texels), and a small one.
    const RectCase cases[] = {{640, 480, 0, 0, 640, 480},
                              {640, 480, 17, 9, 300, 200},
                              {640, 480, 400, 300, 300, 200},
                              {24, 20, 5, 3, 16, 12}};
    for (const RectCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " " << c.w << "x" << c.h << " of "
                                        << c.sw << "x" << c.sh);
        const std::vector<uint8_t> source = hashed_bytes(c.sw, c.sh);
        const std::vector<uint8_t> sampled = copied(c, source, gfx::GX_TF_RGB565, true);
        ASSERT_EQ(sampled.size(), size_t(c.w) * c.h * 4);
        EXPECT_EQ(copied(c, source, gfx::GX_TF_RGB565, false), sampled);
        if (c.x + c.w > c.sw || c.y + c.h > c.sh)
            continue;
        std::vector<uint8_t> expected;
        for (uint32_t y = c.y; y < c.y + c.h; ++y)
            for (uint32_t x = c.x; x < c.x + c.w; ++x) {
                const uint8_t* t = &source[(size_t(y) * c.sw + x) * 4];
                expected.insert(expected.end(), {t[0], t[1], t[2], 255});
            }
        EXPECT_EQ(sampled, expected) << "the colour as it is, opaque";
    }
}

INSTANTIATE_TEST_SUITE_P(GxCopy, GxCopyRoute, ::testing::Values("sv", "gl"),
                         jbx_test::ParamText{});

} // namespace

// EFB copies through the whole road: GX copy calls in a frame, the command processor's
// copy request, the pass's pending copy with its UV transform, and the frame executor's
// conversion, read back from the copy textures on both CPU adapters.
#include "graphics/frame/debug_capture.h"
#include "graphics/gpu/gpu.h"
#include "graphics/gx_back/image_files.h"
#include "graphics/gx_back/texture_formats.h"
#include "tests/gx_back/gx_road_fixture.h"
#include "tests/support/test_process.h"
#include "tools/gxprobe/probe_gpu.h"

#include <cstdint>
#include <vector>

namespace {

class GxCopyRoad : public gxtest::RoadFrames {
  protected:
    std::vector<uint8_t> read_copy(const void* address) {
        const auto& copies = prism::gx::draw_state.copies_by_address;
        const auto it = copies.find(reinterpret_cast<uintptr_t>(address));
        if (it == copies.end() || !it->second.texture)
            return {};
        const prism::gfx::TextureRef& t = *it->second.texture;
        return gxprobe::read_rgba8(frames.gpu, t.texture, t.width, t.height);
    }
};

// The quad covers render columns 0-31 of 64. Copy A takes the logical rectangle
// (0, 0, 320, 480), all inside the quad, as R8; copy B the rectangle (160, 0, 320, 480),
// half in and half out, as RGB565. Both are unscaled: 32 x 64 render pixels into 32 x 64.
TEST_P(GxCopyRoad, CopiesInOneFrameConvertTheirOwnRectangles) {
    static uint8_t copy_a[64], copy_b[64];
    open_black();
    std::vector<uint8_t> a, b;
    // The first frames may skip the quad while its pipeline is built.
    for (int attempt = 0; attempt < 20; ++attempt) {
        frames.frame([] {
            gxtest::draw_left_half();
            GXSetTexCopySrc(0, 0, 320, 480);
            GXSetTexCopyDst(320, 480, prism::gfx::GX_CTF_R8, 0);
            GXCopyTex(copy_a, 0);
            GXSetTexCopySrc(160, 0, 320, 480);
            GXSetTexCopyDst(320, 480, prism::gfx::GX_TF_RGB565, 0);
            GXCopyTex(copy_b, 0);
            prism::gx::fifo::flush();
        });
        a = read_copy(copy_a);
        b = read_copy(copy_b);
        if (a.size() == 32 * 64 * 4 && a[0] == 51)
            break;
    }
    ASSERT_EQ(a.size(), 32u * 64 * 4) << "copy A: a 32 x 64 texture";
    ASSERT_EQ(b.size(), 32u * 64 * 4) << "copy B: a 32 x 64 texture";
    for (uint32_t y = 0; y < 64; ++y)
        for (uint32_t x = 0; x < 32; ++x) {
            const uint8_t* pa = &a[4 * (y * 32 + x)];
            for (int c = 0; c < 4; ++c)
                ASSERT_EQ(pa[c], 51) << "R8 replicates red: " << x << "," << y;
            const uint8_t* pb = &b[4 * (y * 32 + x)];
            const bool inside = x < 16; // render columns 16-31 of the EFB
            ASSERT_EQ(pb[0], inside ? 51 : 0) << x << "," << y;
            ASSERT_EQ(pb[1], inside ? 102 : 0) << x << "," << y;
            ASSERT_EQ(pb[2], inside ? 153 : 0) << x << "," << y;
            ASSERT_EQ(pb[3], 255) << "RGB565 is opaque: " << x << "," << y;
        }

    // The shadow dump writes a copy's red bytes as a grey PNG; an address no copy went to
    // writes nothing.
    const std::string dir = make_temp_dir("gx_copy_dump");
    ASSERT_FALSE(dir.empty());
    const uint64_t address_b = reinterpret_cast<uintptr_t>(copy_b);
    // The read-backs above used the device here; the worker takes the context for the dump.
    if (GetParam() == jbx_test::CpuAdapter::OpenGLES)
        prism::gpu::release_egl_context();
    ASSERT_EQ(prism_gx_debug_dump_copy_png(address_b, (dir + "/b.png").c_str()), 1);
    const auto png = prism::gfx::load_png_file(dir + "/b.png");
    ASSERT_TRUE(png.has_value());
    ASSERT_EQ(png->width, 32u);
    ASSERT_EQ(png->height, 64u);
    ASSERT_EQ(png->data.size(), 32u * 64 * 4);
    for (uint32_t i = 0; i < 32 * 64; ++i)
        ASSERT_EQ(png->data[4 * i], i % 32 < 16 ? 51 : 0) << "texel " << i;
    EXPECT_EQ(prism_gx_debug_dump_copy_png(1, (dir + "/none.png").c_str()), 0);
}

INSTANTIATE_TEST_SUITE_P(GxCopy, GxCopyRoad,
                         ::testing::Values(jbx_test::CpuAdapter::Vulkan,
                                           jbx_test::CpuAdapter::OpenGLES),
                         gxtest::adapter_suffix);

} // namespace

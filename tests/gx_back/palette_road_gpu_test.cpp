// A colour-indexed texture over an EFB copy through the whole road: the copy, texture
// binding's GPU palette path queueing a conversion on the next pass, the frame executor
// converting before that pass, and a textured draw of the result, read back from the
// EFB on both CPU adapters.
#include "graphics/gx_back/texture_formats.h"
#include "tests/gx_back/gx_road_fixture.h"
#include "tools/gxprobe/probe_gpu.h"

#include <cstdint>
#include <vector>

namespace {

// Game memory: the program's writable data, which the runtime counts as the game's.
alignas(32) uint8_t g_copy[64];
alignas(32) uint8_t g_palette[256 * 2];

// Entry 51 red, every other entry blue, in big-endian RGB565.
void fill_palette() {
    for (int i = 0; i < 256; ++i) {
        const uint16_t v = i == 51 ? 0xF800 : 0x001F;
        g_palette[2 * i] = static_cast<uint8_t>(v >> 8);
        g_palette[2 * i + 1] = static_cast<uint8_t>(v);
    }
}

// The copy as a C8 texture through the palette, replacing the EFB's colour everywhere.
void draw_indexed_copy() {
    GXTlutObj tlut;
    GXInitTlutObj(&tlut, g_palette, 1 /* RGB565 */, 256);
    GXLoadTlut(&tlut, 0);
    GXTexObj obj;
    // The object's own size is what the game's buffer holds; binding substitutes the copy.
    GXInitTexObjCI(&obj, g_copy, 8, 8, 9 /* C8 */, 0, 0, 0, 0);
    GXInitTexObjFilter(&obj, 0, 0); // nearest: palette colours are not blended
    GXLoadTexObj(&obj, 0);
    GXSetNumTexGens(1);
    GXSetTexCoordGen2(0, 1 /* 2x4 */, 4 /* TEX0 */, 60 /* identity */, 0, 125);
    GXSetNumTevStages(1);
    GXSetTevOrder(0, 0, 0, 0xFF);
    GXSetTevOp(0, 3 /* replace */);
    GXClearVtxDesc();
    GXSetVtxDesc(9, 1);
    GXSetVtxDesc(13, 1);
    GXSetVtxAttrFmt(0, 9, 1, 4, 0);
    GXSetVtxAttrFmt(0, 13, 1, 4, 0);
    GXBegin(0x80, 0, 4);
    GXPosition3f32(-1, 1, 0);
    GXTexCoord2f32(0, 0);
    GXPosition3f32(1, 1, 0);
    GXTexCoord2f32(1, 0);
    GXPosition3f32(1, -1, 0);
    GXTexCoord2f32(1, 1);
    GXPosition3f32(-1, -1, 0);
    GXTexCoord2f32(0, 1);
    GXEnd();
    prism::gx::fifo::flush();
}

class GxPaletteConvRoad : public gxtest::RoadFrames {
  protected:
    // The quad leaves red 51 in the left half, 0 in the right; an R8 copy of the whole
    // EFB holds those indices, so the left half shows entry 51 and the right entry 0.
    void check_indexed_copy() {
        open_black();
        std::vector<uint8_t> px;
        // The first frames may skip draws while their pipelines are built.
        for (int attempt = 0; attempt < 30; ++attempt) {
            frames.frame([] {
                gxtest::draw_left_half();
                GXSetTexCopySrc(0, 0, 640, 480);
                GXSetTexCopyDst(640, 480, prism::gfx::GX_CTF_R8, 0);
                GXCopyTex(g_copy, 0);
                draw_indexed_copy();
            });
            px = gxprobe::read_rgba8(frames.gpu, frames.color(), 64, 64);
            if (px.size() == 64 * 64 * 4 && px[0] == 255 && px[4 * 63 + 2] == 255)
                break;
        }
        ASSERT_EQ(px.size(), 64u * 64 * 4);
        for (uint32_t y = 0; y < 64; ++y)
            for (uint32_t x = 0; x < 64; ++x) {
                const uint8_t* p = &px[4 * (y * 64 + x)];
                const bool left = x < 32;
                ASSERT_EQ(p[0], left ? 255 : 0) << x << "," << y;
                ASSERT_EQ(p[1], 0) << x << "," << y;
                ASSERT_EQ(p[2], left ? 0 : 255) << x << "," << y;
            }
        EXPECT_TRUE(frames.gpu.errors.empty()) << frames.gpu.errors.front();
    }
};

TEST_P(GxPaletteConvRoad, AnIndexedCopyShowsThePaletteEntriesOfItsValues) {
    fill_palette();
    check_indexed_copy();
}

// The palette texture cached for the first device must not reach the second.
TEST_P(GxPaletteConvRoad, ARestartedPipelineMakesItsPaletteTexturesAgain) {
    fill_palette();
    check_indexed_copy();
    frames.stop();
    ASSERT_TRUE(frames.start(GetParam(), 64, 64));
    check_indexed_copy();
}

INSTANTIATE_TEST_SUITE_P(GxPaletteConv, GxPaletteConvRoad,
                         ::testing::Values(jbx_test::CpuAdapter::Vulkan,
                                           jbx_test::CpuAdapter::OpenGLES),
                         gxtest::adapter_suffix);

} // namespace

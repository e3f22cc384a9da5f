// Pixel-engine and raster setters.
#include "tests/gx_front/gx_fixture.h"
#include "tests/gx_front/gx_stream_bytes.h"

#include <bit>
#include <cmath>

namespace {
namespace fifo = prism::gx::fifo;
using gxtest::Bytes;
using gxtest::Stream;
using prism::gx::get_field;
using prism::gx::shadow_state;

class Pixel : public gxtest::FrontEnd {};

TEST_F(Pixel, PixelFormatIsWrittenOnlyWhenItChanges) {
    GXSetPixelFmt(0, 0);
    EXPECT_EQ(fifo::size(), 0u) << "the format GXInit left";
    GXSetPixelFmt(2, 0);
    Stream want;
    want.bp(0x43, 0x40 | 2);
    EXPECT_EQ(gxtest::fifo_bytes(), want.b);
    EXPECT_EQ(get_field(shadow_state.gen_mode, 9, 1), 1u);
    EXPECT_NE(shadow_state.dirty & prism::gx::DIRTY_GEN_MODE, 0u);
    fifo::reset();
    GXSetPixelFmt(2, 0);
    EXPECT_EQ(fifo::size(), 0u);
    GXSetPixelFmt(5, 0);
    Stream yuv;
    yuv.bp(0x43, 0x40 | 4).bp(0x42, 1 << 9);
    EXPECT_EQ(gxtest::fifo_bytes(), yuv.b);
    EXPECT_EQ(get_field(shadow_state.gen_mode, 9, 1), 0u);
    fifo::reset();
    GXSetPixelFmt(5, 0);
    Stream again;
    again.bp(0x42, 1 << 9);
    EXPECT_EQ(gxtest::fifo_bytes(), again.b);
    fifo::reset();
    GXSetPixelFmt(7, 3);
    Stream z;
    z.bp(0x43, 0x40 | 5 | 3 << 3);
    EXPECT_EQ(gxtest::fifo_bytes(), z.b);
}

TEST_F(Pixel, UnsupportedPixelFormatIsFatal) {
    EXPECT_DEATH(GXSetPixelFmt(8, 0), "GXSetPixelFmt: unsupported pixel format 8");
}

TEST_F(Pixel, ScissorCornersCarryTheOffset342) {
    GXSetScissor(0, 0, 640, 480);
    Stream want;
    want.bp(0x20, 0x156 | 0x156 << 12).bp(0x21, 821 | 981 << 12);
    EXPECT_EQ(gxtest::fifo_bytes(), want.b);
    struct Rect {
        uint32_t x, y, w, h;
    } rects[] = {{0, 0, 640, 480}, {10, 20, 30, 40}, {0, 0, 0, 0}, {0, 0, 848, 480}};
    for (const Rect& r : rects) {
        GXSetScissor(r.x, r.y, r.w, r.h);
        uint32_t x, y, w, h;
        GXGetScissor(&x, &y, &w, &h);
        EXPECT_EQ(x, r.x);
        EXPECT_EQ(y, r.y);
        EXPECT_EQ(w, r.w);
        EXPECT_EQ(h, r.h);
    }
}

TEST_F(Pixel, CullModeSwapsFrontAndBackInTheRegister) {
    const uint32_t modes[4][2] = {{0, 0}, {1, 2}, {2, 1}, {3, 3}};
    for (const auto& m : modes) {
        GXSetCullMode(m[0]);
        EXPECT_EQ(get_field(shadow_state.gen_mode, 14, 2), m[1]);
        uint32_t back = 9;
        GXGetCullMode(&back);
        EXPECT_EQ(back, m[0]);
    }
    EXPECT_EQ(fifo::size(), 0u) << "sent with the general mode at the next primitive";
}

TEST_F(Pixel, ColourModeBitsKeepEachOther) {
    GXSetBlendMode(3, 4, 5, 7);
    GXSetColorUpdate(0);
    GXSetAlphaUpdate(1);
    GXSetDither(0);
    GXSetDstAlpha(1, 0x80);
    GXSetZMode(1, 0xF, 0);
    GXSetZCompLoc(0);
    const uint32_t cmode0 = 1 | 1 << 11 | 5 << 5 | 4 << 8 | 7 << 12;
    Stream want;
    want.bp(0x41, cmode0 | 1 << 2 | 1 << 3 | 1 << 4);
    want.bp(0x41, cmode0 | 1 << 2 | 1 << 4);
    want.bp(0x41, cmode0 | 1 << 2 | 1 << 4);
    want.bp(0x41, cmode0 | 1 << 4);
    want.bp(0x42, 0x80 | 1 << 8);
    want.bp(0x40, 1 | 7 << 1);
    want.bp(0x43, 0);
    EXPECT_EQ(gxtest::hex(gxtest::fifo_bytes()), gxtest::hex(want.b));
    fifo::reset();
    GXSetBlendMode(2, 0, 0, 3);
    EXPECT_EQ(shadow_state.cmode0 & 0xFFFF, 2u | 1 << 4 | 3 << 12);
}

TEST_F(Pixel, AlphaCompareMasksEveryField) {
    GXSetAlphaCompare(4, 0x80, 1, 7, 0);
    GXSetAlphaCompare(0xF, 1, 0xF, 0x9, 2);
    Stream want;
    want.u8(0x61).u32(0xF3u << 24 | 0x80 | 4 << 16 | 7 << 19 | 1 << 22);
    want.bp(0xF3, 1 | 2 << 8 | 7 << 16 | 1 << 19 | 3 << 22);
    EXPECT_EQ(gxtest::fifo_bytes(), want.b);
}

struct Fog {
    uint32_t a, b_mag, b_shift, c_type, colour;
};

Fog fog_words() {
    const Bytes b = gxtest::fifo_bytes();
    EXPECT_EQ(b.size(), 25u);
    auto word = [&](int i) {
        EXPECT_EQ(b[5 * i], 0x61);
        return static_cast<uint32_t>(b[5 * i + 2] << 16 | b[5 * i + 3] << 8 | b[5 * i + 4]);
    };
    EXPECT_EQ(b[1], 0xEE);
    EXPECT_EQ(b[6], 0xEF);
    EXPECT_EQ(b[11], 0xF0);
    EXPECT_EQ(b[16], 0xF1);
    EXPECT_EQ(b[21], 0xF2);
    return {word(0), word(1), word(2), word(3), word(4)};
}

TEST_F(Pixel, FogNormalisesBAndShiftsA) {
    GXSetFog(2, 0.0f, 1.0f, 0.1f, 1.0f, GXColor{1, 2, 3, 4});
    Fog f = fog_words();
    const float a = 0.1f * 1.0f / ((1.0f - 0.0f) * (1.0f - 0.1f));
    const float b = 1.0f / (1.0f - 0.1f) * 0.5f;
    EXPECT_EQ(f.b_shift, 2u);
    EXPECT_EQ(f.b_mag, static_cast<uint32_t>(b * 8388638.0f));
    EXPECT_EQ(f.a, std::bit_cast<uint32_t>(a / 4.0f) >> 12);
    EXPECT_EQ(f.c_type, 2u << 21);
    EXPECT_EQ(f.colour, 0x010203u);
    fifo::reset();
    GXSetFog(13, 5.0f, 5.0f, 0.1f, 1.0f, GXColor{});
    f = fog_words();
    EXPECT_EQ(f.a, 0u);
    EXPECT_EQ(f.b_mag, static_cast<uint32_t>(0.5f * 8388638.0f));
    EXPECT_EQ(f.b_shift, 1u);
    EXPECT_EQ(f.c_type, 5u << 21) << "the orthographic bit is not carried";
    fifo::reset();
    GXSetFog(2, 0.0f, 1.0f, 1.0f, 3.0f, GXColor{}); // B = 1.5: one halving, then kept
    EXPECT_EQ(fog_words().b_shift, 2u);
    fifo::reset();
    GXSetFog(2, 0.0f, 1.0f, -10.0f, 1.0f, GXColor{}); // B = 1/11: doubled up to [0.5, 1]
    f = fog_words();
    EXPECT_EQ(f.b_shift, static_cast<uint32_t>(-3 + 1) & 0xFFFFFF);
    EXPECT_EQ(f.b_mag, static_cast<uint32_t>(1.0f / 11.0f * 8.0f * 8388638.0f));
}

TEST_F(Pixel, FogWithNaNOrInfiniteParametersStillEnds) {
    GXSetFog(2, NAN, 1.0f, 0.1f, 1.0f, GXColor{});
    EXPECT_EQ(fifo::size(), 25u);
    fifo::reset();
    GXSetFog(2, 0.0f, 1.0f, -INFINITY, INFINITY, GXColor{});
    EXPECT_EQ(fog_words().b_mag, 0u) << "a NaN B converts as 0";
    fifo::reset();
    GXSetFog(2, 0.0f, 1.0f, 0.0f, 3.0e38f, GXColor{});
    EXPECT_EQ(fifo::size(), 25u);
}

TEST_F(Pixel, FogRangeAndFieldRegisters) {
    GXSetFogRangeAdj(0, 320, nullptr);
    GXFogAdjTable table;
    for (int i = 0; i < 10; ++i)
        table.r[i] = static_cast<uint16_t>(0x1100 + i);
    GXSetFogRangeAdj(1, 10, &table);
    GXSetFieldMask(1, 0);
    GXSetFogColor(GXColor{9, 8, 7, 6});
    Stream want;
    want.bp(0xE8, 662);
    for (int i = 0; i < 5; ++i)
        want.bp(0xE9 + i, (0x100 + 2 * i) | (0x101 + 2 * i) << 12);
    want.bp(0xE8, 352 + 0x400);
    want.bp(0x44, 2);
    want.bp(0xF2, 0x090807);
    EXPECT_EQ(gxtest::hex(gxtest::fifo_bytes()), gxtest::hex(want.b));
    fifo::reset();
    GXSetFieldMode(1, 1);
    Stream field;
    field.bp(0x22, (shadow_state.line_point & 0xFFFFFF));
    field.bp(0x0F, shadow_state.ind_imask).bp(0x68, 1).bp(0x0F, shadow_state.ind_imask);
    EXPECT_EQ(gxtest::hex(gxtest::fifo_bytes()), gxtest::hex(field.b));
    EXPECT_EQ(get_field(shadow_state.line_point, 22, 1), 1u);
}

TEST_F(Pixel, CoPlanarWritesThroughTheMask) {
    GXSetCoPlanar(1);
    GXSetClipMode(1);
    Stream want;
    want.bp(0xFE, 0x080000).bp(0x00, shadow_state.gen_mode).xf(0x1005, 1);
    EXPECT_EQ(gxtest::fifo_bytes(), want.b);
    EXPECT_EQ(get_field(shadow_state.gen_mode, 19, 1), 1u);
}

} // namespace

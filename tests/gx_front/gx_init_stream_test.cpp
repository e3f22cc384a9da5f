// The whole stream GXInit and one primitive after it produce, written out step by step
// from the initialisation order and each setter's register rules.
#include "tests/gx_front/gx_fixture.h"
#include "tests/gx_front/gx_stream_bytes.h"

#include <bit>

namespace {
namespace fifo = prism::gx::fifo;
using gxtest::Stream;

void identity_words(Stream& s, uint32_t count) {
    const float id[12] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0};
    for (uint32_t i = 0; i < count; ++i)
        s.f32(id[i]);
}

Stream expected_init_and_draw() {
    Stream s;
    // Attribute format B of every vertex format, then the XF and BP defaults.
    for (uint32_t f = 0; f < 8; ++f)
        s.cp(0x80 + f, 0x80000000u);
    s.xf(0x1000, 0x3F).xf(0x1012, 1).bp(0x58, 0x0F);
    // Copy clear: grey 0x40 with opaque alpha, farthest depth.
    s.bp(0x4F, 0xFF << 8 | 0x40).bp(0x50, 0x40 << 8 | 0x40).bp(0x51, 0xFFFFFF);
    // Texture-coordinate generators: 2x4 matrix from texture coordinate c, identity 60,
    // post-transform identity 125, each followed by its matrix index.
    uint32_t mat_a = 0, mat_b = 0;
    for (uint32_t c = 0; c < 8; ++c) {
        s.xf(0x1040 + c, (5 + c) << 7).xf(0x1050 + c, 125 - 64);
        if (c <= 3) {
            mat_a |= 60u << (6 * (c + 1));
            s.cp(0x30, mat_a).xf(0x1018, mat_a);
        } else {
            mat_b |= 60u << (c == 7 ? 18 : 6 * (c - 4));
            s.cp(0x40, mat_b).xf(0x1019, mat_b);
        }
    }
    s.xf(0x103F, 1); // one generator
    s.u8(0x48);      // vertex cache
    s.bp(0x22, 6).bp(0x22, 6 | 6 << 8);
    for (uint32_t c = 0; c < 8; ++c)
        s.bp(0x30 + 2 * c, 0); // texture offsets off
    // Identity matrices and the current matrix.
    s.u8(0x10).u32(11u << 16 | 0x000);
    identity_words(s, 12);
    s.u8(0x10).u32(8u << 16 | 0x400);
    for (float v : {1.f, 0.f, 0.f, 0.f, 1.f, 0.f, 0.f, 0.f, 1.f})
        s.f32(v);
    s.cp(0x30, mat_a).xf(0x1018, mat_a);
    s.u8(0x10).u32(11u << 16 | 0x0F0);
    identity_words(s, 12);
    s.u8(0x10).u32(11u << 16 | 0x5F4);
    identity_words(s, 12);
    // Viewport 640 x 480.
    s.u8(0x10).u32(5u << 16 | 0x101A);
    for (float v : {320.f, -240.f, 16777215.f, 660.f, 580.f, 16777215.f})
        s.f32(v);
    // Co-planar off through the write mask, clipping on, scissor 640 x 480.
    s.bp(0xFE, 0x080000).bp(0x00, 1);
    s.xf(0x1005, 0);
    s.bp(0x20, 342 | 342 << 12).bp(0x21, 821 | 981 << 12);
    // No channels; both pairs unlit, material from the vertex, ambient black, material white.
    s.xf(0x1009, 0);
    for (uint32_t pair = 0; pair < 2; ++pair) {
        s.xf(0x100E + pair, 1 | 1 << 9).xf(0x1010 + pair, 1 | 1 << 9);
        s.xf(0x100A + pair, 0).xf(0x100A + pair, 0);
        s.xf(0x100C + pair, 0xFFFFFFFF).xf(0x100C + pair, 0xFFFFFFFF);
    }
    // TEV order: stages 0-7 from coordinate and map s with colour 0, 8-15 none.
    uint32_t order[8] = {};
    for (uint32_t stage = 0; stage < 16; ++stage) {
        const uint32_t fields = stage < 8 ? stage | stage << 3 | 1 << 6 | 0 << 7 : 7 << 7;
        order[stage / 2] |= fields << (stage % 2 ? 12 : 0);
        s.bp(0x28 + stage / 2, order[stage / 2]);
    }
    // Stage 0 replaces with the texture; alpha always passes.
    const uint32_t colour = 15 << 12 | 15 << 8 | 15 << 4 | 8;
    const uint32_t alpha = 7 << 13 | 7 << 10 | 7 << 7 | 4 << 4;
    s.bp(0xC0, colour).bp(0xC1, alpha).bp(0xC0, colour | 1 << 19).bp(0xC1, alpha | 1 << 19);
    s.bp(0xF3, 7 << 16 | 7 << 19);
    // Konstant selections (colour 1/4, alpha 1) and swap modes for every stage.
    uint32_t ksel[8] = {};
    for (uint32_t stage = 0; stage < 16; ++stage) {
        ksel[stage / 2] |= 6u << (stage % 2 ? 14 : 4);
        s.bp(0xF6 + stage / 2, ksel[stage / 2]);
        s.bp(0xF6 + stage / 2, ksel[stage / 2]);
        s.bp(0xC1 + 2 * stage, stage == 0 ? alpha | 1 << 19 : 0);
    }
    const uint32_t tables[4][4] = {{0, 1, 2, 3}, {0, 0, 0, 3}, {1, 1, 1, 3}, {2, 2, 2, 3}};
    for (uint32_t t = 0; t < 4; ++t) {
        ksel[2 * t] |= tables[t][0] | tables[t][1] << 2;
        s.bp(0xF6 + 2 * t, ksel[2 * t]);
        ksel[2 * t + 1] |= tables[t][2] | tables[t][3] << 2;
        s.bp(0xF7 + 2 * t, ksel[2 * t + 1]);
    }
    for (uint32_t stage = 0; stage < 16; ++stage)
        s.bp(0x10 + stage, 0); // direct
    s.bp(0x25, 0).bp(0x25, 0).bp(0x26, 0).bp(0x26, 0);
    // No fog: start 0, end 1, near 0.1, far 1; B = 1 / 0.9 halves once, shift 2.
    const float a = 0.1f * 1.0f / ((1.0f - 0.0f) * (1.0f - 0.1f));
    const float b = 1.0f / (1.0f - 0.1f) * 0.5f;
    s.bp(0xEE, std::bit_cast<uint32_t>(a / 4.0f) >> 12);
    s.bp(0xEF, static_cast<uint32_t>(b * 8388638.0f));
    s.bp(0xF0, 2).bp(0xF1, 0).bp(0xF2, 0);
    s.bp(0xE8, 342);
    // Blend none with source alpha / inverse source alpha, updates, depth, dither.
    uint32_t cmode0 = 5 << 5 | 4 << 8;
    s.bp(0x41, cmode0);
    s.bp(0x41, cmode0 |= 1 << 3);
    s.bp(0x41, cmode0 |= 1 << 4);
    s.bp(0x40, 1 | 3 << 1 | 1 << 4);
    s.bp(0x43, 1 << 6);
    s.bp(0x41, cmode0 |= 1 << 2);
    s.bp(0x42, 0);
    // The pixel format equals the seeded word: nothing. Field masks, then field mode.
    s.bp(0x44, 3);
    s.bp(0x22, 6 | 6 << 8).bp(0x0F, 0xFF).bp(0x68, 0).bp(0x0F, 0xFF);
    // The primitive: coordinate 0's scale from map 0 (no texture), the indirect mask,
    // general mode (one generator, back-face culling), the descriptor, then the draw.
    s.bp(0x30, 0).bp(0x31, 0);
    s.bp(0x0F, 0);
    s.bp(0x00, 1 | 1 << 14);
    s.cp(0x50, 0x200).cp(0x60, 0).xf(0x1008, 0);
    s.u8(0x90).u16(0);
    return s;
}

TEST(GXInitStream, InitAndOnePrimitiveGiveThePowerOnStateInOrder) {
    GXInit(nullptr, 0);
    EXPECT_EQ(prism::gx::shadow_state.dirty, 0x0Fu);
    GXBegin(0x90, 0, 0);
    GXEnd();
    const Stream want = expected_init_and_draw();
    const gxtest::Bytes got = gxtest::fifo_bytes();
    // Report the first byte that differs, with some context.
    size_t at = 0;
    while (at < got.size() && at < want.b.size() && got[at] == want.b[at])
        ++at;
    const size_t from = at > 16 ? at - 16 : 0;
    auto slice = [&](const gxtest::Bytes& v) {
        return gxtest::hex(gxtest::Bytes(v.begin() + std::min(from, v.size()),
                                         v.begin() + std::min(from + 48, v.size())));
    };
    EXPECT_EQ(got.size(), want.b.size());
    EXPECT_EQ(slice(got), slice(want.b)) << "first difference at byte " << at;
}

} // namespace

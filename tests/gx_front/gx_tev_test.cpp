// TEV stages, konstant and swap selections, and indirect texturing.
#include "tests/gx_front/gx_fixture.h"
#include "tests/gx_front/gx_stream_bytes.h"

namespace {
namespace fifo = prism::gx::fifo;
using gxtest::Stream;
using prism::gx::get_field;
using prism::gx::shadow_state;

class Tev : public gxtest::FrontEnd {};

TEST_F(Tev, OpPresetsSetInputsAndAddWithClamp) {
    GXSetTevOp(0, 0);
    EXPECT_EQ(shadow_state.tev_color_env[0] & 0xFFFF, 15u << 12 | 8u << 8 | 10u << 4 | 15u);
    EXPECT_EQ(get_field(shadow_state.tev_alpha_env[0], 4, 12), 7u << 9 | 4u << 6 | 5u << 3 | 7u);
    GXSetTevOp(1, 0);
    EXPECT_EQ(shadow_state.tev_color_env[1] & 0xFFFF, 15u << 12 | 8u << 8 | 0u << 4 | 15u);
    fifo::reset();
    GXSetTevOp(2, 1);
    Stream want;
    const uint32_t colour = 0u << 12 | 8 << 8 | 9 << 4 | 15;
    const uint32_t alpha =
        (7u << 13 | 7 << 10 | 7 << 7 | 0 << 4) | (shadow_state.tev_alpha_env[2] & 0xF);
    want.bp(0xC4, colour).bp(0xC5, alpha).bp(0xC4, colour | 1 << 19).bp(0xC5, alpha | 1 << 19);
    EXPECT_EQ(gxtest::hex(gxtest::fifo_bytes()), gxtest::hex(want.b));
    fifo::reset();
    const uint32_t kept = shadow_state.tev_color_env[2];
    GXSetTevOp(2, 9);
    EXPECT_EQ(shadow_state.tev_color_env[2] & 0xFFFF, kept & 0xFFFF) << "inputs unchanged";
    EXPECT_EQ(fifo::size(), 10u) << "only the two operation writes";
}

TEST_F(Tev, ComparisonOpsIgnoreBiasAndScale) {
    GXSetTevColorOp(3, 14, 1, 2, 1, 2);
    const uint32_t w = shadow_state.tev_color_env[3];
    EXPECT_EQ(get_field(w, 16, 2), 3u);
    EXPECT_EQ(get_field(w, 18, 1), 0u);
    EXPECT_EQ(get_field(w, 20, 2), 3u);
    EXPECT_EQ(get_field(w, 19, 1), 1u);
    EXPECT_EQ(get_field(w, 22, 2), 2u);
    GXSetTevAlphaOp(3, 1, 2, 1, 0, 3);
    const uint32_t a = shadow_state.tev_alpha_env[3];
    EXPECT_EQ(get_field(a, 16, 2), 2u);
    EXPECT_EQ(get_field(a, 18, 1), 1u);
    EXPECT_EQ(get_field(a, 20, 2), 1u);
    EXPECT_EQ(get_field(a, 22, 2), 3u);
}

TEST_F(Tev, OrderFieldsAndTheTextureMapKeptForScales) {
    GXSetTevOrder(3, 0xFF, 0x1FF, 4);
    EXPECT_EQ(get_field(shadow_state.tev_order[1], 12, 10), 0u);
    EXPECT_EQ(shadow_state.tev_tex_map[3], 0x1FFu);
    GXSetTevOrder(2, 5, 6, 7);
    EXPECT_EQ(get_field(shadow_state.tev_order[1], 0, 10), 6u | 5u << 3 | 1u << 6 | 5u << 7);
    GXSetTevOrder(4, 1, 0xFF, 0xFF);
    EXPECT_EQ(get_field(shadow_state.tev_order[2], 0, 10), 1u << 3 | 7u << 7);
    fifo::reset();
    GXSetTevOrder(5, 2, 3, 8);
    Stream want;
    want.bp(0x2A, shadow_state.tev_order[2]);
    EXPECT_EQ(gxtest::fifo_bytes(), want.b);
    EXPECT_EQ(get_field(shadow_state.tev_order[2], 12, 10), 3u | 2u << 3 | 1u << 6 | 6u << 7);
    EXPECT_NE(shadow_state.dirty & prism::gx::DIRTY_TEXCOORD_SCALE, 0u);
}

TEST_F(Tev, ColourRegistersGoOutAsTwoHalves) {
    GXSetTevKColor(2, GXColor{1, 2, 3, 4});
    GXSetTevColor(1, GXColor{0x10, 0x20, 0x30, 0x40});
    GXSetTevColorS10(3, GXColorS10{-1, 1023, -1024, 5});
    Stream want;
    want.u8(0x61).u32(0xE4u << 24 | 1u << 23 | 1 | 4 << 12);
    want.u8(0x61).u32(0xE5u << 24 | 1u << 23 | 3 | 2 << 12);
    want.bp(0xE2, 0x10 | 0x40 << 12).bp(0xE3, 0x30 | 0x20 << 12);
    want.bp(0xE6, 0x7FF | 5 << 12).bp(0xE7, 0x400 | 1023 << 12);
    EXPECT_EQ(gxtest::hex(gxtest::fifo_bytes()), gxtest::hex(want.b));
}

TEST_F(Tev, KonstantSelectionsAndSwapTablesShareTheirWords) {
    GXSetTevKColorSel(5, 0x1C);
    GXSetTevKAlphaSel(5, 0x1D);
    GXSetTevKColorSel(4, 3);
    EXPECT_EQ(get_field(shadow_state.tev_ksel[2], 14, 5), 0x1Cu);
    EXPECT_EQ(get_field(shadow_state.tev_ksel[2], 19, 5), 0x1Du);
    EXPECT_EQ(get_field(shadow_state.tev_ksel[2], 4, 5), 3u);
    fifo::reset();
    GXSetTevSwapModeTable(1, 3, 2, 1, 0);
    Stream want;
    want.bp(0xF8, shadow_state.tev_ksel[2]).bp(0xF9, shadow_state.tev_ksel[3]);
    EXPECT_EQ(gxtest::fifo_bytes(), want.b);
    EXPECT_EQ(shadow_state.tev_ksel[2] & 0xF, 3u | 2u << 2);
    EXPECT_EQ(shadow_state.tev_ksel[3] & 0xF, 1u);
    GXSetTevSwapMode(6, 2, 1);
    EXPECT_EQ(shadow_state.tev_alpha_env[6] & 0xF, 2u | 1u << 2);
}

TEST_F(Tev, IndexesPastTheShadowAreIgnoredWithOneWarningPerCall) {
    gxtest::LogCapture log;
    GXSetTevColorIn(16, 0, 0, 0, 0);
    GXSetTevColorIn(99, 0, 0, 0, 0);
    GXSetTevOrder(16, 0, 0, 0);
    GXSetTevSwapModeTable(4, 0, 0, 0, 0);
    GXSetTevIndirect(16, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(fifo::size(), 0u);
    EXPECT_EQ(log.count("prism::gx: GXSetTevColorIn: stage 16 is out of range, call ignored"), 1);
    EXPECT_EQ(log.count("prism::gx: GXSetTevOrder: stage 16 is out of range, call ignored"), 1);
    EXPECT_EQ(log.count("prism::gx: GXSetTevSwapModeTable: table 4 is out of range, call ignored"),
              1);
    EXPECT_EQ(log.all().size(), 4u);
}

TEST_F(Tev, IndirectMatrixColumnsCarryTheScaleExponent) {
    const float m[2][3] = {{0.5f, 0, 0}, {0, 0.5f, 0}};
    GXSetIndTexMtx(1, m, 10);
    const float n[2][3] = {{-0.25f, 1.5f, 0}, {NAN, -1.0f, 0}};
    GXSetIndTexMtx(3, n, -17);
    Stream want;
    want.bp(0x06, 512 | 3 << 22).bp(0x07, 512 << 11 | 2 << 22).bp(0x08, 1 << 22);
    want.bp(0x0C, 0x700).bp(0x0D, (1536 & 0x7FF) | ((-1024 << 11) & 0x3FF800)).bp(0x0E, 0);
    EXPECT_EQ(gxtest::hex(gxtest::fifo_bytes()), gxtest::hex(want.b));
}

TEST_F(Tev, IndirectPresetsAndOrders) {
    GXSetTevIndTile(2, 1, 16, 300, 256, 512, 3, 2, 5, 1);
    Stream want;
    want.bp(0x09, 256 | 3 << 22).bp(0x0A, 512 << 11 | 2 << 22).bp(0x0B, 1 << 22);
    want.bp(0x12, 1 | 3 << 2 | 5 << 4 | 1 << 7 | 2 << 9 | 5 << 13 | 6 << 16 | 1 << 19);
    EXPECT_EQ(gxtest::hex(gxtest::fifo_bytes()), gxtest::hex(want.b));
    fifo::reset();
    GXSetTevIndBumpST(4, 2, 1);
    GXSetTevIndWarp(7, 1, 1, 1, 3);
    GXSetTevIndRepeat(8);
    GXSetTevIndBumpXYZ(9, 3, 2);
    Stream presets;
    presets.bp(0x14, 2 | 7 << 4 | 5 << 9 | 6 << 13 | 6 << 16);
    presets.bp(0x15, 2 | 7 << 4 | 9 << 9 | 6 << 13 | 6 << 16 | 1 << 20);
    presets.bp(0x16, 2 | 1 << 20);
    presets.bp(0x17, 1 | 7 << 4 | 3 << 9 | 6 << 13 | 6 << 16);
    presets.bp(0x18, 6 << 13 | 6 << 16 | 1 << 20);
    presets.bp(0x19, 3 | 7 << 4 | 2 << 9);
    EXPECT_EQ(gxtest::hex(gxtest::fifo_bytes()), gxtest::hex(presets.b));
    fifo::reset();
    GXSetNumIndStages(2);
    GXSetIndTexOrder(1, 3, 0x2F);
    GXSetIndTexOrder(5, 1, 1);
    GXSetIndTexCoordScale(3, 4, 5);
    GXSetIndTexCoordScale(6, 1, 1);
    const uint32_t ref = shadow_state.ind_ref;
    EXPECT_EQ(get_field(ref, 6, 3), 7u) << "map with bits 3-5 cleared";
    EXPECT_EQ(get_field(ref, 9, 3), 3u);
    Stream order;
    order.bp(0x27, ref).bp(0x27, ref).bp(0x26, 4 << 8 | 5 << 12).bp(0x26, 4 << 8 | 5 << 12);
    EXPECT_EQ(gxtest::hex(gxtest::fifo_bytes()), gxtest::hex(order.b));
    EXPECT_EQ(get_field(shadow_state.gen_mode, 16, 3), 2u);
    EXPECT_EQ(shadow_state.dirty & 7u, 7u);
}

TEST_F(Tev, StageCountGoesOutWithTheGeneralMode) {
    GXSetNumTevStages(16);
    EXPECT_EQ(fifo::size(), 0u);
    EXPECT_EQ(get_field(shadow_state.gen_mode, 10, 4), 15u);
}

} // namespace

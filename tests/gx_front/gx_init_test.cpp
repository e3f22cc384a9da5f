// GXInit's first commands and the deferred-state flush before a primitive.
#include "tests/gx_front/gx_fixture.h"
#include "tests/gx_front/gx_stream_bytes.h"

namespace {
namespace fifo = prism::gx::fifo;
using gxtest::Bytes;
using gxtest::Stream;
using prism::gx::shadow_state;

bool contains(const Bytes& hay, const Bytes& needle, size_t* at = nullptr) {
    for (size_t i = 0; i + needle.size() <= hay.size(); ++i)
        if (std::equal(needle.begin(), needle.end(), hay.begin() + i)) {
            if (at)
                *at = i;
            return true;
        }
    return false;
}

TEST(GXInit, StartsWithTheEightAttributeFormatBWritesThenTheXfAndBpDefaults) {
    GXInit(nullptr, 0);
    EXPECT_EQ(fifo::capacity(), 65536u);
    Stream want;
    for (uint32_t f = 0; f < 8; ++f)
        want.cp(0x80 + f, 0x80000000u);
    want.xf(0x1000, 0x3F).xf(0x1012, 1).bp(0x58, 0x0F);
    const Bytes bytes = gxtest::fifo_bytes();
    ASSERT_GE(bytes.size(), want.b.size());
    EXPECT_EQ(gxtest::hex(Bytes(bytes.begin(), bytes.begin() + want.b.size())),
              gxtest::hex(want.b));
    EXPECT_EQ(want.b[0], 0x08);
    EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 6), (Bytes{0x08, 0x80, 0x80, 0, 0, 0}));
}

TEST(GXInit, SeedsTheShadowWithEveryRegisterIdentifier) {
    GXInit(nullptr, 0);
    const prism::gx::ShadowState& s = shadow_state;
    EXPECT_EQ(s.dl_save, 1);
    EXPECT_EQ(s.ind_imask, 0x0F0000FFu);
    EXPECT_EQ(s.tc_scale_t[7] >> 24, 0x3Fu);
    EXPECT_EQ(s.tev_alpha_env[15] >> 24, 0xDFu);
    EXPECT_EQ(s.tev_ksel[7] >> 24, 0xFDu);
    EXPECT_EQ(s.pe_control >> 24, 0x43u);
    EXPECT_EQ(s.tev_tex_map[9], 0xFFu);
    EXPECT_EQ(s.vcd_lo, 0x200u) << "position direct";
    EXPECT_EQ(s.vat_a[3], 1u << 30);
    EXPECT_EQ(s.line_point & 0xFFFF, 6u | 6u << 8);
    EXPECT_NE(s.dirty & prism::gx::DIRTY_VTX_DESC, 0u);
    EXPECT_NE(s.dirty & prism::gx::DIRTY_GEN_MODE, 0u);
}

TEST(GXInit, TexCoordGeneratorsStartAsTwoByFourIdentityOnTheirOwnCoordinates) {
    GXInit(nullptr, 0);
    const Bytes bytes = gxtest::fifo_bytes();
    for (uint32_t c = 0; c < 8; ++c) {
        Stream gen;
        gen.xf(0x1040 + c, (5 + c) << 7).xf(0x1050 + c, 61);
        EXPECT_TRUE(contains(bytes, gen.b)) << c;
    }
    EXPECT_EQ(prism::gx::get_field(shadow_state.mat_idx_a, 6, 6), 60u);
    EXPECT_EQ(prism::gx::get_field(shadow_state.mat_idx_b, 18, 6), 60u);
}

class DeferredState : public gxtest::FrontEnd {};

TEST_F(DeferredState, TwoTexGenCountsBeforeAPrimitiveGiveOneGeneralModeWrite) {
    GXSetNumTexGens(2);
    GXSetNumTexGens(3);
    GXBegin(0x90, 0, 0);
    Stream want;
    want.xf(0x103F, 2).xf(0x103F, 3).bp(0x00, shadow_state.gen_mode).u8(0x90).u16(0);
    EXPECT_EQ(gxtest::hex(gxtest::fifo_bytes()), gxtest::hex(want.b));
    EXPECT_EQ(shadow_state.gen_mode & 0xF, 3u);
    EXPECT_EQ(shadow_state.dirty, 0u);
}

TEST_F(DeferredState, GroupsGoOutInTheirFixedOrder) {
    prism::gx::ShadowState& s = shadow_state;
    s.tex_image0[2] = 31 | 15 << 10; // 32 x 16
    s.tex_mode0[2] = 1 | 2 << 2;     // repeat S, mirror T
    s.tev_tex_map[0] = 2;
    s.tev_order[0] = prism::gx::set_field(s.tev_order[0], 3, 3, 1);
    s.gen_mode = prism::gx::set_field(s.gen_mode, 16, 3, 1); // one indirect stage
    s.ind_ref = prism::gx::set_field(s.ind_ref, 0, 3, 5);    // its map 5, coordinate 0
    s.tc_scale_manual = 1;                                   // coordinate 0 by hand
    GXSetVtxAttrFmt(0, 9, 1, 4, 0);
    GXSetNumTexGens(1);
    GXClearVtxDesc();
    s.dirty |= prism::gx::DIRTY_TEXCOORD_SCALE | prism::gx::DIRTY_IND_TEX_MASK;
    fifo::reset();
    GXBegin(0x90, 0, 0);
    Stream want;
    want.bp(0x32, 31 | 1 << 16).bp(0x33, 15); // coordinate 1 from map 2
    want.bp(0x0F, 1 << 5);                    // indirect mask of map 5
    want.bp(0x00, s.gen_mode);                // general mode
    want.cp(0x50, 0x200).cp(0x60, 0).xf(0x1008, 0);
    want.cp(0x70, s.vat_a[0]).cp(0x80, s.vat_b[0]).cp(0x90, s.vat_c[0]);
    want.u8(0x90).u16(0);
    EXPECT_EQ(gxtest::hex(gxtest::fifo_bytes()), gxtest::hex(want.b));
}

TEST_F(DeferredState, ManualScalesForEveryCoordinateMeanNoScaleWrites) {
    prism::gx::ShadowState& s = shadow_state;
    s.tev_tex_map[0] = 0;
    s.tex_image0[0] = 63 | 63 << 10;
    for (uint8_t manual : {uint8_t{0xFF}, uint8_t{0}}) {
        s.tc_scale_manual = manual;
        s.dirty |= prism::gx::DIRTY_TEXCOORD_SCALE;
        fifo::reset();
        GXBegin(0x90, 0, 0);
        GXEnd();
        Stream want;
        if (manual == 0)
            want.bp(0x30, 63).bp(0x31, 63);
        want.u8(0x90).u16(0);
        EXPECT_EQ(gxtest::hex(gxtest::fifo_bytes()), gxtest::hex(want.b)) << int(manual);
    }
}

TEST_F(DeferredState, DisabledTextureMapsAreSkipped) {
    prism::gx::ShadowState& s = shadow_state;
    s.gen_mode = prism::gx::set_field(s.gen_mode, 10, 4, 1); // two stages
    s.tev_tex_map[0] = 0x1FF;
    s.tev_tex_map[1] = 0xFF;
    s.dirty |= prism::gx::DIRTY_TEXCOORD_SCALE;
    GXBegin(0x90, 0, 0);
    EXPECT_EQ(gxtest::fifo_bytes(), (Bytes{0x90, 0, 0}));
}

TEST_F(DeferredState, IndirectMaskIsSentOnlyWhenItChanges) {
    shadow_state.ind_imask = 0x0F000000;
    shadow_state.dirty |= prism::gx::DIRTY_IND_TEX_MASK;
    GXBegin(0x90, 0, 0);
    EXPECT_EQ(gxtest::fifo_bytes(), (Bytes{0x90, 0, 0})) << "no indirect stages, mask already 0";
}

TEST_F(DeferredState, SyncCallsAppendTheirFixedWrites) {
    int calls = 0;
    static int* counter;
    counter = &calls;
    GXDrawDone();
    EXPECT_EQ(fifo::size(), 0u);
    EXPECT_EQ(GXSetDrawDoneCallback([] { ++*counter; }), nullptr);
    GXDrawDone();
    GXSetDrawDone();
    EXPECT_EQ(calls, 2);
    EXPECT_NE(GXSetDrawDoneCallback(nullptr), nullptr);
    GXPixModeSync();
    GXTexModeSync();
    Stream want;
    want.bp(0x43, shadow_state.pe_control).bp(0x63, 0);
    EXPECT_EQ(gxtest::fifo_bytes(), want.b);
}

TEST(RenderMode, DefaultNtscRecordHoldsTheConsoleValues) {
    const GXRenderModeObj& m = GXNtsc480IntDf;
    EXPECT_EQ(m.tv_mode, 0u);
    EXPECT_EQ(m.fb_width, 640);
    EXPECT_EQ(m.efb_height, 480);
    EXPECT_EQ(m.xfb_height, 480);
    EXPECT_EQ(m.vi_x_origin, 40);
    EXPECT_EQ(m.vi_width, 640);
    EXPECT_EQ(m.xfb_mode, 1u);
    EXPECT_EQ(m.sample_pattern[11][1], 6);
    EXPECT_EQ(m.vfilter[3], 12);
}

} // namespace

// GXInit: a fresh shadow with every register identifier seeded, a fresh FIFO, and the
// console's power-on state sent as the first commands the command processor sees.
#include "graphics/gx_front/gx.h"
#include "graphics/gx_front/gx_shadow.h"

#include <initializer_list>

namespace {
using namespace prism::gx;

GXFifoObj g_fifo_object;

void seed_register_ids(ShadowState& s) {
    s.gen_mode = 0x00u << 24;
    s.ind_imask = 0x0Fu << 24 | 0xFF;
    s.line_point = 0x22u << 24;
    for (u32 c = 0; c < 8; ++c) {
        s.tc_scale_s[c] = (0x30u + 2 * c) << 24;
        s.tc_scale_t[c] = (0x31u + 2 * c) << 24;
    }
    s.scissor_tl = 0x20u << 24;
    s.scissor_br = 0x21u << 24;
    for (u32 k = 0; k < 8; ++k)
        s.tev_order[k] = (0x28u + k) << 24;
    s.ind_ref = 0x27u << 24;
    s.ind_scale[0] = 0x25u << 24;
    s.ind_scale[1] = 0x26u << 24;
    for (u32 stage = 0; stage < 16; ++stage) {
        s.tev_color_env[stage] = (0xC0u + 2 * stage) << 24;
        s.tev_alpha_env[stage] = (0xC1u + 2 * stage) << 24;
        s.tev_tex_map[stage] = 0xFF;
    }
    for (u32 k = 0; k < 8; ++k)
        s.tev_ksel[k] = (0xF6u + k) << 24;
    s.cmode0 = 0x41u << 24;
    s.cmode1 = 0x42u << 24;
    s.zmode = 0x40u << 24;
    s.pe_control = 0x43u << 24;
    s.dirty = 0;
    s.vat_dirty = 0;
}
} // namespace

extern "C" GXFifoObj* GXInit(void* base, uint32_t size) {
    const GXRenderModeObj& mode = GXNtsc480IntDf;
    ShadowState& s = shadow_state;

    s = ShadowState{};
    s.dl_save = 1;

    fifo::init();
    GXInitFifoBase(&g_fifo_object, base, size);
    GXSetCPUFifo(&g_fifo_object);
    GXSetGPFifo(&g_fifo_object);

    seed_register_ids(s);

    for (u32 f = 0; f < 8; ++f) {
        s.vat_a[f] |= 1u << 30;
        s.vat_b[f] |= 1u << 31;
        write_cp(static_cast<u8>(0x80 + f), s.vat_b[f]);
    }

    write_xf(0x1000, 0x3F);
    write_xf(0x1012, 1);
    write_bp(0x58, 0x0F);

    GXSetCopyClear(GXColor{0x40, 0x40, 0x40, 0xFF}, 0xFFFFFF);

    for (u32 c = 0; c < 8; ++c)
        GXSetTexCoordGen2(c, 1, 4 + c, 60, 0, 125);
    GXSetNumTexGens(1);
    GXClearVtxDesc();
    GXInvalidateVtxCache();
    GXSetLineWidth(6, 0);
    GXSetPointSize(6, 0);
    for (u32 c = 0; c < 8; ++c)
        GXEnableTexOffsets(c, 0, 0);

    Mtx34 identity = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};
    GXLoadPosMtxImm(identity, 0);
    GXLoadNrmMtxImm(identity, 0);
    GXSetCurrentMtx(0);
    GXLoadTexMtxImm(identity, 60, 0);
    GXLoadTexMtxImm(identity, 125, 0);

    GXSetViewport(0, 0, mode.fb_width, mode.xfb_height, 0, 1);

    GXSetCoPlanar(0);
    GXSetCullMode(2);
    GXSetClipMode(0);
    GXSetScissor(0, 0, mode.fb_width, mode.efb_height);

    GXSetNumChans(0);
    for (u32 channel : {4u, 5u}) {
        GXSetChanCtrl(channel, 0, 0, 1, 0, 0, 2);
        GXSetChanAmbColor(channel, GXColor{0, 0, 0, 0});
        GXSetChanMatColor(channel, GXColor{255, 255, 255, 255});
    }

    GXInvalidateTexAll();

    for (u32 stage = 0; stage < 8; ++stage)
        GXSetTevOrder(stage, stage, stage, 4);
    for (u32 stage = 8; stage < 16; ++stage)
        GXSetTevOrder(stage, 0xFF, 0xFF, 0xFF);
    GXSetNumTevStages(1);
    GXSetTevOp(0, 3);
    GXSetAlphaCompare(7, 0, 0, 7, 0);
    GXSetZTexture(0, 0, 0);
    for (u32 stage = 0; stage < 16; ++stage) {
        GXSetTevKColorSel(stage, 6);
        GXSetTevKAlphaSel(stage, 0);
        GXSetTevSwapMode(stage, 0, 0);
    }
    GXSetTevSwapModeTable(0, 0, 1, 2, 3);
    GXSetTevSwapModeTable(1, 0, 0, 0, 3);
    GXSetTevSwapModeTable(2, 1, 1, 1, 3);
    GXSetTevSwapModeTable(3, 2, 2, 2, 3);
    for (u32 stage = 0; stage < 16; ++stage)
        GXSetTevDirect(stage);
    GXSetNumIndStages(0);
    for (u32 i = 0; i < 4; ++i)
        GXSetIndTexCoordScale(i, 0, 0);

    GXSetFog(0, 0.0f, 1.0f, 0.1f, 1.0f, GXColor{0, 0, 0, 0});
    GXSetFogRangeAdj(0, 0, nullptr);
    GXSetBlendMode(0, 4, 5, 0);
    GXSetColorUpdate(1);
    GXSetAlphaUpdate(1);
    GXSetZMode(1, 3, 1);
    GXSetZCompLoc(1);
    GXSetDither(1);
    GXSetDstAlpha(0, 0);
    GXSetPixelFmt(0, 0);
    GXSetFieldMask(1, 1);
    GXSetFieldMode(mode.field_rendering != 0, mode.vi_height == 2 * mode.xfb_height);

    GXSetDispCopySrc(0, 0, mode.fb_width, mode.efb_height);
    GXSetDispCopyDst(mode.fb_width, mode.efb_height);
    GXSetDispCopyYScale(static_cast<float>(mode.xfb_height) / static_cast<float>(mode.efb_height));
    GXSetCopyFilter(mode.aa, mode.sample_pattern, 1, mode.vfilter);
    GXSetDispCopyGamma(0);

    return &g_fifo_object;
}

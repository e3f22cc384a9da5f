// The black screen of a placeholder: one opaque quad over the whole logical screen,
// drawn with a GX state of its own before the frame ends.
#include "runtime/frame/frame_boundary.h"
#include "runtime/frame/frame_boundary_steps.h"

#include "features/features.h"
#include "graphics/gx_front/gx.h"

namespace {
// GX enumerations used here.
enum : uint32_t {
    GX_ORTHOGRAPHIC = 1,
    GX_PNMTX0 = 0,
    GX_CULL_NONE = 0,
    GX_ALWAYS = 7,
    GX_GEQUAL = 6,
    GX_AOP_AND = 0,
    GX_BM_BLEND = 1,
    GX_BL_SRCALPHA = 4,
    GX_BL_INVSRCALPHA = 5,
    GX_LO_CLEAR = 0,
    GX_COLOR0A0 = 4,
    GX_COLOR1A1 = 5,
    GX_SRC_REG = 0,
    GX_LIGHT_NULL = 0,
    GX_DF_NONE = 0,
    GX_AF_NONE = 2,
    GX_VA_POS = 9,
    GX_DIRECT = 1,
    GX_VTXFMT0 = 0,
    GX_POS_XY = 0,
    GX_S16 = 3,
    GX_TEVSTAGE0 = 0,
    GX_NULL = 0xFF,
    GX_CC_C0 = 2,
    GX_CC_ZERO = 15,
    GX_CA_A0 = 1,
    GX_CA_ZERO = 7,
    GX_TEV_ADD = 0,
    GX_TB_ZERO = 0,
    GX_CS_SCALE_1 = 0,
    GX_TEVPREV = 0,
    GX_TEVREG0 = 1,
    GX_QUADS = 0x80,
};
} // namespace

extern "C" void frame_black_screen_draw(void) {
    const int32_t width = widescreen_render_width();
    Mtx44 proj;
    MTXOrtho(proj, 0.0f, 480.0f, 0.0f, static_cast<float>(width), 0.0f, 10.0f);
    GXSetProjection(proj, GX_ORTHOGRAPHIC);
    Mtx34 identity;
    MTXIdentity(identity);
    jbx_fi_tag_position_load();
    GXLoadPosMtxImm(identity, GX_PNMTX0);
    GXSetCurrentMtx(GX_PNMTX0);
    GXSetViewport(0.0f, 0.0f, static_cast<float>(width), 480.0f, 0.0f, 1.0f);
    GXSetScissor(0, 0, static_cast<uint32_t>(width), 480);
    GXSetCullMode(GX_CULL_NONE);
    GXSetZMode(0, GX_ALWAYS, 0);
    GXSetAlphaUpdate(0);
    GXSetColorUpdate(1);
    GXSetAlphaCompare(GX_GEQUAL, 1, GX_AOP_AND, GX_GEQUAL, 1);
    GXSetBlendMode(GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, GX_LO_CLEAR);
    GXSetNumChans(1);
    GXSetChanCtrl(GX_COLOR0A0, 0, GX_SRC_REG, GX_SRC_REG, GX_LIGHT_NULL, GX_DF_NONE, GX_AF_NONE);
    GXSetChanCtrl(GX_COLOR1A1, 0, GX_SRC_REG, GX_SRC_REG, GX_LIGHT_NULL, GX_DF_NONE, GX_AF_NONE);
    GXClearVtxDesc();
    GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
    GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_POS, GX_POS_XY, GX_S16, 0);
    GXSetNumTexGens(0);
    GXSetNumTevStages(1);
    GXSetTevOrder(GX_TEVSTAGE0, GX_NULL, GX_NULL, GX_NULL);
    GXSetTevColorIn(GX_TEVSTAGE0, GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_C0);
    GXSetTevAlphaIn(GX_TEVSTAGE0, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_A0);
    GXSetTevColorOp(GX_TEVSTAGE0, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, 1, GX_TEVPREV);
    GXSetTevAlphaOp(GX_TEVSTAGE0, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, 1, GX_TEVPREV);
    GXSetTevColor(GX_TEVREG0, GXColor{0, 0, 0, 255});
    const int16_t w = static_cast<int16_t>(width);
    GXBegin(GX_QUADS, GX_VTXFMT0, 4);
    GXPosition2s16(0, 0);
    GXPosition2s16(w, 0);
    GXPosition2s16(w, 480);
    GXPosition2s16(0, 480);
    GXEnd();
}

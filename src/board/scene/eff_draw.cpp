// The GX halves of the board's effect layers: an effect object's state and its one
// display-list call, the screen dim's quad over the whole render width, and the scatter's
// pieces.
#include "src/board/board.h"
#include "src/board/board_math.h"
#include "src/board/scene/board_draw.h"
#include "src/board/scene/drawing.h"
#include "src/board/scene/eff.h"
#include "src/board/scene/model.h"
#include "src/game/gx_enums.h"
#include "src/game/scene3d/display_list.h"
#include "src/game/scene3d/draw.h"
#include "src/game/scene3d/draw_cache.h"
#include "src/game/scene3d/model.h"
#include "src/game/scene3d/scene_state.h"
#include "src/game/sprite.h"

#include "graphics/gx_front/gx.h"
#include "runtime/frame/frame_boundary.h"

namespace {
void blend_set(uint8_t blend) {
    switch (blend) {
    case TQ_EFF_BLEND_ADD:
        GXSetBlendMode(GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_ONE, GX_LO_NOOP);
        break;
    case TQ_EFF_BLEND_DARK:
        GXSetBlendMode(GX_BM_BLEND, GX_BL_ZERO, GX_BL_INVSRCCLR, GX_LO_NOOP);
        break;
    default:
        GXSetBlendMode(GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, GX_LO_NOOP);
        break;
    }
}
} // namespace

extern "C" {
void tqEffGxDraw(KY3DMODEL* model, const tqEffWork* w, Mtx34 mtx) {
    if (!w || !w->list || w->count <= 0)
        return;
    const bool sorted = w->sort == 1 && w->sorted;
    GXLoadPosMtxImm(mtx, GX_PNMTX0);
    GXSetCurrentMtx(GX_PNMTX0);
    GXSetNumTexGens(1);
    Ky3DTexGen(0, GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY);
    GXSetNumTevStages(1);
    Ky3DTevOrder(0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR0A0);
    if (Ky3DShadowPassF) {
        Ky3DTevCol(0, GX_CC_ONE, GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO);
        GXSetZMode(0, GX_LEQUAL, 0);
    } else {
        Ky3DTevCol(0, static_cast<uint32_t>(w->colorIn[0]), static_cast<uint32_t>(w->colorIn[1]),
                   static_cast<uint32_t>(w->colorIn[2]), static_cast<uint32_t>(w->colorIn[3]));
        GXSetZMode(1, GX_LEQUAL, (model->attr & KY3D_ATTR_PARTICLE_ZWRITE) ? 1 : 0);
    }
    Ky3DTevAlp(0, static_cast<uint32_t>(w->alphaIn[0]), static_cast<uint32_t>(w->alphaIn[1]),
               static_cast<uint32_t>(w->alphaIn[2]), static_cast<uint32_t>(w->alphaIn[3]));
    GXSetTevColor(GX_TEVREG0, w->reg1);
    GXSetTevColor(GX_TEVREG1, w->reg2);
    GXSetNumChans(1);
    GXSetChanCtrl(GX_COLOR0A0, 0, GX_SRC_REG, GX_SRC_VTX, 0, GX_DF_CLAMP, GX_AF_NONE);
    GXSetAlphaCompare(GX_GEQUAL, 1, GX_AOP_AND, GX_GEQUAL, 1);
    GXSetZCompLoc(0);
    GXSetCullMode(GX_CULL_NONE);
    blend_set(w->blend);
    KySprTexLoad(w->anim, 0, GX_TEXMAP0, GX_CLAMP, GX_CLAMP, 1);
    GXClearVtxDesc();
    GXSetVtxDesc(GX_VA_POS, GX_INDEX16);
    GXSetVtxDesc(GX_VA_CLR0, GX_INDEX16);
    GXSetVtxDesc(GX_VA_TEX0, GX_INDEX16);
    GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_POS, GX_POS_XYZ, GX_F32, 0);
    GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_CLR0, GX_CLR_RGBA, GX_RGBA8, 0);
    GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_TEX0, GX_TEX_ST, GX_F32, 0);
    Ky3DVtxFmtKey = -1;
    GXSetArray(GX_VA_POS, w->pos, sizeof(Vec3));
    if (sorted)
        GXSetArray(GX_VA_CLR0, w->sorted, 4);
    else
        GXSetArray(GX_VA_CLR0, w->particles[0].color, sizeof(tqEffParticle));
    GXSetArray(GX_VA_TEX0, w->st, 2 * sizeof(float));
    GXCallDisplayList(w->list, w->listSize);
}

void tqScreenDimDraw(KY3DMODEL* model, Mtx34) {
    const auto* d = static_cast<const tqScreenDim*>(model->userWork);
    if (!d)
        return;
    const auto width = static_cast<int16_t>(widescreen_render_width());
    tq_draw_ortho_begin(0.0f, static_cast<float>(width), 0.0f, 10.0f);
    GXSetNumTexGens(0);
    GXSetNumTevStages(1);
    Ky3DTevOrder(0, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR0A0);
    Ky3DTevPassClr(0);
    GXSetNumChans(1);
    GXSetChanCtrl(GX_COLOR0A0, 0, GX_SRC_REG, GX_SRC_REG, 0, GX_DF_NONE, GX_AF_NONE);
    GXSetChanMatColor(GX_COLOR0A0, d->color);
    GXSetZMode(0, GX_ALWAYS, 0);
    GXSetAlphaUpdate(0);
    GXSetAlphaCompare(GX_GEQUAL, 1, GX_AOP_AND, GX_GEQUAL, 1);
    GXSetBlendMode(GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, GX_LO_NOOP);
    GXSetCullMode(GX_CULL_NONE);
    GXClearVtxDesc();
    GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
    GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_POS, GX_POS_XY, GX_S16, 0);
    Ky3DVtxFmtKey = -1;
    GXBegin(GX_QUADS, GX_VTXFMT0, 4);
    GXPosition2s16(0, 0);
    GXPosition2s16(width, 0);
    GXPosition2s16(width, 480);
    GXPosition2s16(0, 480);
    GXEnd();
    GXSetChanMatColor(GX_COLOR0A0, GXColor{255, 255, 255, 255});
    GXSetAlphaUpdate(1);
    tq_draw_camera_restore();
}

void tqGridBurstDraw(KY3DMODEL* model, Mtx34 mtx) {
    const auto* g = static_cast<const tqGridBurst*>(model->userWork);
    if (!g || tqBoardClosing() || g->piece < 0)
        return;
    const int16_t id = tqModelIdGet(g->piece);
    if (id < 0 || !Ky3DModel[id].vxm)
        return;
    for (int32_t i = 0; i < g->count; ++i) {
        const tqGridPiece& p = g->pieces[i];
        if (p.life == -1)
            continue;
        Mtx34 m, r;
        PSMTXCopy(mtx, m);
        Mtx34 t;
        PSMTXIdentity(t);
        t[0][3] = p.pos.x;
        t[1][3] = p.pos.y;
        t[2][3] = p.pos.z;
        PSMTXConcat(m, t, m);
        tqMtxRotAxisD(r, 'y', p.rot.y);
        PSMTXConcat(m, r, m);
        tqMtxRotAxisD(r, 'z', p.rot.z);
        PSMTXConcat(m, r, m);
        tqMtxRotAxisD(r, 'x', p.rot.x);
        PSMTXConcat(m, r, m);
        tqModelAlphaSet(g->piece, p.alpha);
        const Vec3* tint = tqGridTintGet(p.tint);
        tqModelFactorSet(g->piece, tint->x, tint->y, tint->z);
        Ky3DObjDrawByName(id, "grid2", m);
    }
}
}

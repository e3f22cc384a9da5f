// The text sprite's draw function: every laid-out glyph as one quad list over the
// window font, coloured from the window's text palette.
#include "src/game/window.h"

#include "graphics/gx_front/gx.h"
#include "src/game/gx_enums.h"

#include <cmath>

extern "C" void KyWinTextDraw(KYSPRITE* s) {
    if (!s || s->owner < 0 || s->owner >= KYWIN_MAX)
        return;
    KYWINDOW& w = KyWinWork[s->owner];
    if (w.grp < 0 || w.glyphNum <= 0 || !w.glyph || !KyWinFontAnim)
        return;
    GXInvalidateTexAll();
    Mtx44 proj;
    float m = (static_cast<float>(KySprRenderWidthGet()) / 640.0f * 576.0f - 576.0f) / 2.0f;
    MTXOrtho(proj, 0.0f, 480.0f, -m, 576.0f + m, 0.0f, 10.0f);
    GXSetProjection(proj, GX_ORTHOGRAPHIC);

    GXClearVtxDesc();
    GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
    GXSetVtxDesc(GX_VA_CLR0, GX_DIRECT);
    GXSetVtxDesc(GX_VA_TEX0, GX_DIRECT);
    GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_POS, GX_POS_XYZ, GX_F32, 0);
    GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_CLR0, GX_CLR_RGBA, GX_RGBA8, 0);
    GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_TEX0, GX_TEX_ST, GX_F32, 0);
    GXSetCullMode(GX_CULL_NONE);
    GXSetNumTexGens(1);
    GXSetTexCoordGen2(GX_TEXCOORD0, GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY, 0, GX_PTIDENTITY);
    GXSetNumTevStages(1);
    GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR0A0);
    GXSetTevColorIn(GX_TEVSTAGE0, GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_RASC);
    GXSetTevAlphaIn(GX_TEVSTAGE0, GX_CA_ZERO, GX_CA_TEXA, GX_CA_RASA, GX_CA_ZERO);
    GXSetTevColorOp(GX_TEVSTAGE0, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, 1, GX_TEVPREV);
    GXSetTevAlphaOp(GX_TEVSTAGE0, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, 1, GX_TEVPREV);
    GXSetNumChans(1);
    GXSetChanCtrl(GX_COLOR0A0, 0, GX_SRC_REG, GX_SRC_VTX, 0, GX_DF_CLAMP, GX_AF_NONE);
    GXSetBlendMode(GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, GX_LO_CLEAR);
    GXSetAlphaCompare(GX_GEQUAL, 1, GX_AOP_AND, GX_GEQUAL, 1);
    GXSetZCompLoc(0);

    Mtx34 mtx, rot;
    PSMTXScale(mtx, s->scaleX, s->scaleY, 1.0f);
    if (s->zRot != 0.0f) {
        PSMTXRotRad(rot, 'z', s->zRot * static_cast<float>(M_PI) / 180.0f);
        PSMTXConcat(rot, mtx, mtx);
    }
    mtx[0][3] += s->x;
    mtx[1][3] += s->y;
    if (s->grpMtx)
        PSMTXConcat(*s->grpMtx, mtx, mtx);
    GXLoadPosMtxImm(mtx, GX_PNMTX0);

    KySprTexLoad(KyWinFontAnim, 0, GX_TEXMAP0, GX_CLAMP, GX_CLAMP, 1);
    const uint8_t* widths = KyWinMesWidthTbl ? KyWinMesWidthTbl : KyWinMesWidthTblGet(KyWinLang);
    float row = KyWinLang == 0 ? 1.0f / 18.0f : 1.0f / 13.0f;
    float cell = row - 1.0f / 432.0f;
    GXBegin(GX_QUADS, GX_VTXFMT0, static_cast<uint16_t>(w.glyphNum * 4));
    for (int16_t i = 0; i < w.glyphNum; ++i) {
        KYWINGLYPH& g = w.glyph[i];
        float gw = static_cast<float>(widths[(g.glyph + KYMES_GLYPH_FIRST) & 0xFF] - 1);
        float u = static_cast<float>(g.glyph % 16) * 0.0625f;
        float v = static_cast<float>(g.glyph / 16) * row;
        float du = gw / 320.0f;
        if (g.age < 31)
            ++g.age;
        const uint8_t* c = w.palette[g.color < KYWIN_PALETTE_MAX ? g.color : 0];
        float x = g.x, y = g.y;
        const float px[4] = {x + 1, x + gw, x + gw, x + 1};
        const float py[4] = {y, y, y + 23, y + 23};
        const float pu[4] = {u, u + du, u + du, u};
        const float pv[4] = {v, v, v + cell, v + cell};
        for (int k = 0; k < 4; ++k) {
            GXPosition3f32(px[k], py[k], 0.0f);
            GXColor4u8(c[0], c[1], c[2], 255);
            GXTexCoord2f32(pu[k], pv[k]);
        }
    }
    GXEnd();
}

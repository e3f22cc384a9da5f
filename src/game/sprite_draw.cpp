// Sprite drawing: the common 2D state, one textured quad per layer of a sprite's
// current pattern, the texture loader, the background tile map and the rotated grid.
#include "src/game/game_main.h"
#include "src/game/gx_enums.h"
#include "src/game/scene.h"
#include "src/game/sprite.h"

#include "graphics/gx_front/gx.h"
#include "runtime/frame/frame_boundary.h"
#include "runtime/memory/game_heaps.h"
#include "runtime/frame/run_state.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// The render width, read once per draw set-up: every sprite drawn after it uses it.
static int32_t KySprRenderWidth = 640;

namespace {
int32_t render_width() {
    return KySprRenderWidth;
}
float margin() {
    return (static_cast<float>(render_width()) / 640.0f * 576.0f - 576.0f) / 2.0f;
}

void ortho(float far_z) {
    Mtx44 p;
    float m = margin();
    MTXOrtho(p, 0.0f, 480.0f, -m, 576.0f + m, 0.0f, far_z);
    GXSetProjection(p, GX_ORTHOGRAPHIC);
}

// The sprite's scissor in render pixels: widescreen moves it with the centred picture.
void scissor(const KYSPRITE& s) {
    int32_t w = render_width();
    int32_t x = s.scissorX, y = s.scissorY, sw = s.scissorW, sh = s.scissorH;
    if (w <= 640) {
        GXSetScissor(x, y, sw, sh);
        return;
    }
    if (x == 0 && y == 0 && sw == 640 && sh == 480) {
        GXSetScissor(0, 0, w, 480);
        return;
    }
    if (sw < 1 || sh < 1) {
        GXSetScissor(0, 0, 0, 0);
        return;
    }
    float o = (w - 640) * 0.5f;
    int32_t left_raw = static_cast<int32_t>(std::floor(x + o));
    int32_t right = std::min<int32_t>(static_cast<int32_t>(std::ceil(x + sw + o)), w);
    int32_t left = std::clamp(left_raw, 0, w);
    int32_t top = std::clamp<int32_t>(y, 0, 480);
    int32_t bottom = std::min<int32_t>(y + sh, 480);
    int32_t width = left_raw < right ? right - left : 0;
    int32_t height = bottom - top > 0 ? bottom - top : 0;
    GXSetScissor(left, top, width, height);
}

int32_t s_census_tick = -1; // -1: not read yet, 0: off
bool census_on() {
    if (s_census_tick < 0) {
        s_census_tick = 0;
        if (const char* v = getenv("JBX_DRAW_CENSUS_OBJ")) {
            char* end = nullptr;
            long n = strtol(v, &end, 10);
            if (end != v && *end == '\0' && n > 0 && n < 0x7FFFFFFF)
                s_census_tick = static_cast<int32_t>(n);
        }
    }
    if (s_census_tick <= 0)
        return false;
    uint32_t t = jbx_tick_count;
    return t == static_cast<uint32_t>(s_census_tick) ||
           t == static_cast<uint32_t>(s_census_tick) + 1;
}

constexpr uint32_t kTexFormat[11] = {6, 5, 5, 9, 8, 3, 2, 1, 0, 39, 14};

void grid_draw(KYSPRITE* s, Mtx34 mtx, int32_t layer, const float quad[4], const float coord[4]);
} // namespace

extern "C" void KySprTexLoad(KYANM* anim, int32_t bmpNo, int32_t texMap, uint32_t wrapS,
                             uint32_t wrapT, int32_t bilinear) {
    spr_tex_load_maps(anim, bmpNo, texMap, 1, wrapS, wrapT, bilinear);
}

extern "C" void spr_tex_load_maps(KYANM* anim, int32_t bmpNo, int32_t firstMap, int32_t count,
                                  uint32_t wrapS, uint32_t wrapT, int32_t bilinear) {
    if (!anim || !anim->bmp || bmpNo < 0 || bmpNo >= (anim->bmpNum & 0x7FFF))
        return;
    KYANMBMP& b = anim->bmp[bmpNo];
    if (b.dataFmt > 10)
        return;
    uint32_t fmt = kTexFormat[b.dataFmt];
    const bool indexed = b.dataFmt == 3 || b.dataFmt == 4;
    const uint32_t filter = bilinear ? GX_LINEAR : GX_NEAR;
    GXTexObj obj;
    for (int32_t texMap = firstMap; texMap < firstMap + count; ++texMap) {
        if (census_on()) {
            printf("[CENSUS-OBJ]    SprTexLoad anim=%p bmpNo=%d texMap=%d fmt=%d %dx%d data=%p "
                   "pal=%p palNum=%d\n",
                   static_cast<void*>(anim), bmpNo, texMap, fmt, b.sizeX, b.sizeY, b.data,
                   b.palData, b.palNum);
            fflush(stdout);
        }
        if (indexed && b.palNum > 0 && b.palData) {
            GXTlutObj tlut;
            GXInitTlutObj(&tlut, b.palData, GX_TL_RGB5A3, static_cast<uint16_t>(b.palNum));
            GXLoadTlut(&tlut, static_cast<uint32_t>(texMap));
            GXInitTexObjCI(&obj, b.data, b.sizeX, b.sizeY, fmt, wrapS, wrapT, 0,
                           static_cast<uint32_t>(texMap));
        } else if (indexed) {
            // 24-bit index data without a palette: the image alone, no palette load.
            GXInitTexObjCI(&obj, b.data, b.sizeX, b.sizeY, fmt, wrapS, wrapT, 0,
                           static_cast<uint32_t>(texMap));
        } else if (texMap == firstMap) {
            // An image without a palette names no map: made once, loaded into each.
            GXInitTexObj(&obj, b.data, b.sizeX, b.sizeY, fmt, wrapS, wrapT, 0);
        }
        if (indexed || texMap == firstMap)
            GXInitTexObjLOD(&obj, filter, filter, 0.0f, 0.0f, 0.0f, 0, 0, GX_ANISO_1);
        GXLoadTexObj(&obj, static_cast<uint32_t>(texMap));
    }
}

extern "C" int32_t KySprRenderWidthGet(void) {
    return render_width();
}

extern "C" void KySprDrawSetup(void) {
    int32_t width = widescreen_render_width();
    KySprRenderWidth = width > 0 ? width : 640;
    GXInvalidateTexAll();
    ortho(10.0f);
    float w = static_cast<float>(render_width());
    const render_mode_record* mode = KyRenderModeGet();
    if (mode && mode->field_rendering)
        GXSetViewportJitter(0.0f, 0.0f, w, 480.0f, 0.0f, 1.0f, vi_field_parity());
    else
        GXSetViewport(0.0f, 0.0f, w, 480.0f, 0.0f, 1.0f);
    GXSetScissor(0, 0, static_cast<uint32_t>(render_width()), 480);
    GXClearVtxDesc();
    GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
    GXSetVtxDesc(GX_VA_TEX0, GX_DIRECT);
    GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_POS, GX_POS_XYZ, GX_F32, 0);
    GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_TEX0, GX_TEX_ST, GX_F32, 0);
    GXSetCullMode(GX_CULL_NONE);
    GXSetZMode(0, GX_ALWAYS, 0);
    GXSetChanCtrl(GX_COLOR1A1, 0, GX_SRC_REG, GX_SRC_REG, GX_LIGHT0, GX_DF_CLAMP, GX_AF_SPOT);
}

extern "C" void KySprDraw(KYSPRITE* s) {
    if (!s || !s->anim)
        return;
    scissor(*s);
    if (s->attr & KYSPR_ATTR_FUNC) {
        if (s->anim)
            reinterpret_cast<KySprFunc>(s->anim)(s);
        KySprDrawSetup();
        return;
    }
    KYANM* anim = s->anim;
    KYANMPAT* pat = s->patCur;
    if (!pat)
        return; // its frame or pattern could not be looked up
    bool vtx = s->attr & KYSPR_ATTR_VTXCOLOR;
    GXSetNumChans(1);
    GXSetChanCtrl(GX_COLOR0A0, 0, GX_SRC_REG, vtx ? GX_SRC_VTX : GX_SRC_REG, 0, GX_DF_CLAMP,
                  GX_AF_NONE);
    if (vtx) {
        GXSetVtxDesc(GX_VA_CLR0, GX_DIRECT);
        GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_CLR0, GX_CLR_RGBA, GX_RGBA8, 0);
    }
    if (vtx && (s->attr & KYSPR_ATTR_VTXCOLORADD)) {
        GXSetTevColorIn(GX_TEVSTAGE0, GX_CC_TEXC, GX_CC_ZERO, GX_CC_ZERO, GX_CC_RASC);
        GXSetTevAlphaIn(GX_TEVSTAGE0, GX_CA_ZERO, GX_CA_TEXA, GX_CA_RASA, GX_CA_ZERO);
        GXSetTevColorOp(GX_TEVSTAGE0, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, 1, GX_TEVPREV);
        GXSetTevAlphaOp(GX_TEVSTAGE0, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, 1, GX_TEVPREV);
    } else {
        GXSetTevOp(GX_TEVSTAGE0, GX_MODULATE);
    }
    GXSetNumTexGens(1);
    GXSetTexCoordGen2(GX_TEXCOORD0, GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY, 0, GX_PTIDENTITY);
    GXSetChanAmbColor(GX_COLOR0A0, GXColor{255, 255, 255, 255});
    GXSetChanMatColor(GX_COLOR0A0, GXColor{255, 255, 255, 255});
    GXSetTevOrder(GX_TEVSTAGE1, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR0A0);
    GXSetTevColorIn(GX_TEVSTAGE1, GX_CC_ZERO, GX_CC_CPREV, GX_CC_C0, GX_CC_ZERO);
    GXSetTevAlphaIn(GX_TEVSTAGE1, GX_CA_ZERO, GX_CA_APREV, GX_CA_A0, GX_CA_ZERO);
    GXSetTevColorOp(GX_TEVSTAGE1, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, 1, GX_TEVPREV);
    GXSetTevAlphaOp(GX_TEVSTAGE1, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, 1, GX_TEVPREV);
    if (s->attr & KYSPR_ATTR_ADDCOL)
        GXSetBlendMode(GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_ONE, GX_LO_CLEAR);
    else if (s->attr & KYSPR_ATTR_INVCOL)
        GXSetBlendMode(GX_BM_BLEND, GX_BL_ZERO, GX_BL_INVSRCCLR, GX_LO_CLEAR);
    else
        GXSetBlendMode(GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, GX_LO_CLEAR);

    // The background map: bitmap of layer 0 of frame 0's pattern of the background bank.
    KYANMBMP* bg = nullptr;
    if (KYANM* ba = s->bgAnim) {
        if (s->bgBank >= 0 && s->bgBank < ba->bankNum && ba->bank[s->bgBank].frame &&
            ba->bank[s->bgBank].timeNum > 0) {
            int16_t p = ba->bank[s->bgBank].frame[0].patNo;
            if (p >= 0 && p < ba->patNum && ba->pat[p].layerNum > 0 && ba->bmp) {
                int16_t bn = ba->pat[p].layer[0].bmpNo;
                if (bn >= 0 && bn < (ba->bmpNum & 0x7FFF)) {
                    bg = &ba->bmp[bn];
                    KySprTexLoad(ba, bn, GX_TEXMAP1, GX_CLAMP, GX_CLAMP, 0);
                }
            }
        }
    }
    if (bg) {
        GXSetNumIndStages(1);
        GXSetIndTexOrder(GX_INDTEXSTAGE0, GX_TEXCOORD0, GX_TEXMAP1);
        GXSetIndTexCoordScale(GX_INDTEXSTAGE0, GX_ITS_16, GX_ITS_16);
        GXSetTevIndTile(GX_TEVSTAGE0, GX_INDTEXSTAGE0, 16, 16, 16, 16, GX_ITF_4, GX_ITM_0,
                        GX_ITB_NONE, GX_ITBA_OFF);
        GXSetTexCoordScaleManually(GX_TEXCOORD0, 1, static_cast<uint16_t>(16 * bg->sizeX),
                                   static_cast<uint16_t>(16 * bg->sizeY));
    }
    GXSetAlphaCompare(GX_GEQUAL, 1, GX_AOP_AND, GX_GEQUAL, 1);
    GXSetZCompLoc(0);

    Mtx34 m, t;
    PSMTXScale(m, s->scaleX, s->scaleY, 1.0f);
    if (s->zRot != 0.0f) {
        PSMTXRotRad(t, 'z', s->zRot * static_cast<float>(M_PI) / 180.0f);
        PSMTXConcat(t, m, m);
    }
    m[0][3] += s->x;
    m[1][3] += s->y;
    if (s->grpMtx)
        PSMTXConcat(*s->grpMtx, m, m);
    GXLoadPosMtxImm(m, GX_PNMTX0);

    if (anim->bmp && pat->layer) {
        for (int32_t l = pat->layerNum - 1; l >= 0; --l) {
            const KYANMLAYER& ly = pat->layer[l];
            if (ly.bmpNo < 0 || ly.bmpNo >= (anim->bmpNum & 0x7FFF))
                continue;
            const KYANMBMP& bm = anim->bmp[ly.bmpNo];
            GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR0A0);
            KySprTexLoad(anim, ly.bmpNo, GX_TEXMAP0, s->wrapS, s->wrapT,
                         (s->attr & KYSPR_ATTR_BILINEAR) ? 1 : 0);
            int32_t tp = static_cast<int32_t>(s->tpLvl) & 0xFF;
            if (ly.alpha == 255 && s->r + s->g + s->b + tp == 1020) {
                GXSetNumTevStages(1);
            } else {
                GXSetTevColor(
                    GX_TEVREG0,
                    GXColor{s->r, s->g, s->b,
                            static_cast<uint8_t>(static_cast<int32_t>(ly.alpha * s->tpLvl) / 256)});
                GXSetNumTevStages(2);
            }
            float px[4], py[4];
            float s0, t0, s1, t1;
            if (bg) {
                float w = bg->sizeX, h = bg->sizeY;
                px[0] = -8 * w, py[0] = -8 * h, px[1] = 8 * w, py[1] = -8 * h;
                px[2] = 8 * w, py[2] = 8 * h, px[3] = -8 * w, py[3] = 8 * h;
                s0 = t0 = 1.0f / (16.0f * w);
                s1 = t1 = 1.0f;
            } else {
                for (int c = 0; c < 4; ++c) {
                    px[c] = static_cast<float>(ly.vtx[c][0] - pat->centerX);
                    py[c] = static_cast<float>(ly.vtx[c][1] - pat->centerY);
                }
                float bw = bm.sizeX, bh = bm.sizeY;
                s0 = ly.startX / bw;
                t0 = ly.startY / bh;
                s1 = (ly.startX + ly.sizeX) / bw;
                t1 = (ly.startY + ly.sizeY) / bh;
                if (ly.flip & 0x1)
                    std::swap(s0, s1);
                if (ly.flip & 0x2)
                    std::swap(t0, t1);
            }
            s0 *= s->repeatS, s1 *= s->repeatS;
            t0 *= s->repeatT, t1 *= s->repeatT;
            if (s->layerFunc) {
                const float quad[4] = {px[0], py[0], px[2], py[2]};
                const float coord[4] = {s0, t0, s1, t1};
                s->layerFunc(s, m, l, quad, coord);
                continue;
            }
            const float cs[4] = {s0, s1, s1, s0}, ct[4] = {t0, t0, t1, t1};
            GXBegin(GX_QUADS, GX_VTXFMT0, 4);
            for (int c = 0; c < 4; ++c) {
                GXPosition3f32(px[c], py[c], 0.0f);
                if (vtx)
                    GXColor4u8(s->vtxColor[c][0], s->vtxColor[c][1], s->vtxColor[c][2],
                               s->vtxColor[c][3]);
                GXTexCoord2f32(cs[c], ct[c]);
            }
            GXEnd();
        }
    }
    if (bg) {
        GXSetNumIndStages(0);
        GXSetTevDirect(GX_TEVSTAGE0);
        GXSetTexCoordScaleManually(GX_TEXCOORD0, 0, 0, 0);
    }
    if (vtx || s->layerFunc)
        KySprDrawSetup();
}

extern "C" void KySprRot3DSet(int16_t sprite) {
    if (!KySprWork || sprite <= 0 || sprite >= KYSPR_MAX || !KySprWork[sprite].anim ||
        (KySprWork[sprite].attr & KYSPR_ATTR_FUNC))
        return;
    KYSPRITE& s = KySprWork[sprite];
    int32_t w = 0, h = 0;
    for (int p = 0; p < s.anim->patNum; ++p)
        for (int l = 0; l < s.anim->pat[p].layerNum; ++l) {
            w = std::max<int32_t>(w, s.anim->pat[p].layer[l].sizeX);
            h = std::max<int32_t>(h, s.anim->pat[p].layer[l].sizeY);
        }
    int32_t gx = (w < 17 ? 16 : w) / 16, gy = (h < 17 ? 16 : h) / 16;
    uint32_t points = static_cast<uint32_t>((gx + 1) * (gy + 1));
    auto* r = static_cast<KYSPRROT3D*>(
        KyMemDirectMalloc(HEAP_HEAP, sizeof(KYSPRROT3D) + points * 5 * sizeof(float)));
    if (!r)
        return;
    if ((s.attr & KYSPR_ATTR_USERDATA) && s.userData)
        KyMemDirectFree(s.userData);
    *r = {gx, gy, 1.0f, 0.0f, 0.0f, 0.0f};
    s.userData = r;
    s.attr |= KYSPR_ATTR_USERDATA;
    s.layerFunc = grid_draw;
}

extern "C" void KySprRot3DAngleSet(int16_t sprite, float x, float y, float z) {
    if (!KySprWork || sprite <= 0 || sprite >= KYSPR_MAX || !KySprWork[sprite].anim)
        return;
    KYSPRITE& s = KySprWork[sprite];
    if (s.layerFunc != grid_draw || !s.userData)
        return;
    auto* r = static_cast<KYSPRROT3D*>(s.userData);
    r->rotX = x, r->rotY = y, r->rotZ = z;
}

namespace {
void grid_draw(KYSPRITE* s, Mtx34, int32_t, const float quad[4], const float coord[4]) {
    auto* r = static_cast<KYSPRROT3D*>(s->userData);
    if (!r || r->gx < 1 || r->gy < 1)
        return;
    float x0 = quad[0], y0 = quad[1], x1 = quad[2], y1 = quad[3];
    if (x1 == x0 || y1 == y0)
        return; // a zero-size layer has no cells
    ortho(100.0f);
    bool vtx = s->attr & KYSPR_ATTR_VTXCOLOR;
    float(*pos)[3] = KySprRot3DPos(r);
    float(*tc)[2] = KySprRot3DCoord(r);
    GXClearVtxDesc();
    GXSetVtxDesc(GX_VA_POS, GX_INDEX16);
    if (vtx)
        GXSetVtxDesc(GX_VA_CLR0, GX_DIRECT);
    GXSetVtxDesc(GX_VA_TEX0, GX_INDEX16);
    GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_POS, GX_POS_XYZ, GX_F32, 0);
    GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_TEX0, GX_TEX_ST, GX_F32, 0);
    if (vtx)
        GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_CLR0, GX_CLR_RGBA, GX_RGBA8, 0);
    GXSetZMode(0, GX_ALWAYS, 0);
    int32_t gx = r->gx, gy = r->gy;
    Mtx34 rot;
    KyMtxRotXYZ(rot, r->rotX, r->rotY, r->rotZ);
    float d = -1.5f * std::max(x1 - x0, y1 - y0);
    for (int i = 0; i <= gy; ++i)
        for (int j = 0; j <= gx; ++j) {
            int k = i * (gx + 1) + j;
            Vec3 p = {x0 + (x1 - x0) / gx * j, y0 + (y1 - y0) / gy * i, 0.0f}, q;
            PSMTXMultVec(rot, &p, &q);
            float div = r->perspective * q.z + d;
            float f = div != 0.0f ? d / div : 1.0f; // a point on the eye plane stays unscaled
            pos[k][0] = q.x * f;
            pos[k][1] = q.y * f;
            pos[k][2] = -10.0f;
            tc[k][0] = coord[0] + (coord[2] - coord[0]) / gx * j;
            tc[k][1] = coord[1] + (coord[3] - coord[1]) / gy * i;
        }
    uint32_t points = static_cast<uint32_t>((gx + 1) * (gy + 1));
    gxarray_set_tracked(GX_VA_POS, pos, points * 12, 12);
    gxarray_set_tracked(GX_VA_TEX0, tc, points * 8, 8);
    GXBegin(GX_QUADS, GX_VTXFMT0, static_cast<uint16_t>(gx * gy * 4));
    for (int i = 0; i < gy; ++i)
        for (int j = 0; j < gx; ++j) {
            int k = i * (gx + 1) + j;
            const int corner[4] = {k, k + 1, k + gx + 2, k + gx + 1};
            const int cj[4] = {j, j + 1, j + 1, j}, ci[4] = {i, i, i + 1, i + 1};
            for (int c = 0; c < 4; ++c) {
                GXPosition1x16(static_cast<uint16_t>(corner[c]));
                if (vtx) {
                    float u = static_cast<float>(cj[c]) / gx, v = static_cast<float>(ci[c]) / gy;
                    uint8_t out[4];
                    for (int ch = 0; ch < 4; ++ch)
                        out[ch] = static_cast<uint8_t>(s->vtxColor[0][ch] * (1 - u) * (1 - v) +
                                                       s->vtxColor[1][ch] * u * (1 - v) +
                                                       s->vtxColor[2][ch] * u * v +
                                                       s->vtxColor[3][ch] * (1 - u) * v);
                    GXColor4u8(out[0], out[1], out[2], out[3]);
                }
                GXTexCoord1x16(static_cast<uint16_t>(corner[c]));
            }
        }
    GXEnd();
}
} // namespace

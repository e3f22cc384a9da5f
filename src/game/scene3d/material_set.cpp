// Texture-coordinate generation, TEV stages and lighting channels of a material: with
// texture layers (one, or several with bump and mask layers) and without.
#include "src/game/scene3d/draw.h"

#include "src/game/gx_enums.h"
#include "src/game/scene3d/display_list.h"
#include "src/game/scene3d/draw_cache.h"
#include "src/game/scene3d/ky_mtx.h"
#include "src/game/scene3d/scene_state.h"
#include "src/game/scene3d/texanim.h"
#include "src/game/scene3d/vxm_data.h"

#include "graphics/gx_front/gx.h"
#include "runtime/gx_bridge/framescope.h"

#include <cmath>

namespace {
Ky3DDrawCache& c = Ky3DDrawCacheState;

// What one set-up carries from step to step.
struct SetUp {
    Ky3DDrawEntry* e{};
    VXMMaterial* m{};
    uint32_t mode{};  // vtxMode
    bool specular{};  // modes 2 and 3
    uint8_t light0{}; // COLOR0 light enable
    bool vtxAlpha{};  // mode 5 with vertex alpha
    uint32_t chan{};  // the layer stages' rasterised channel
    uint32_t v{};     // the alpha input "V"
    bool doubling{};
    uint32_t s = 0, t = 0;
};

Ky3DTevOp noclamp() {
    Ky3DTevOp o;
    o.clamp = 0;
    return o;
}
Ky3DTevOp to(uint32_t reg, bool clamp = true) {
    Ky3DTevOp o;
    o.out = reg;
    o.clamp = clamp ? 1 : 0;
    return o;
}

bool hilite(const SetUp& u) {
    return (u.m->flags & 0x100) || (u.e->model->attr & KY3D_ATTR_HILITE);
}

SetUp begin(Ky3DDrawEntry* e, VXMMaterial* m, int32_t first_free) {
    SetUp u{e, m};
    u.mode = m->vtxMode;
    u.specular = u.mode == 2 || u.mode == 3;
    u.light0 = u.specular ? (first_free != 0) : (u.mode == 0 || u.mode == 5) ? 0 : 1;
    const VXMConstData* cd = Ky3DConstData(e->object);
    u.vtxAlpha = u.mode == 5 && cd && (cd->flags & KY3D_CONST_VTX_ALPHA);
    u.chan = u.vtxAlpha ? GX_COLOR0A0 : GX_COLOR0;
    u.v = u.vtxAlpha ? GX_CA_RASA : GX_CA_KONST;
    uint32_t attr = e->model->attr;
    u.doubling = (Ky3DAlphaLightF == 1 && u.mode != 0 && u.mode != 3 && u.mode != 5) ||
                 (Ky3DAlphaLightF == 0 && (attr & 0x10000000) && u.mode != 0 && u.mode != 2 &&
                  u.mode != 5);
    return u;
}

uint8_t opacity(const VXMMaterial* m) {
    return Ky3DByteOf((1.0f - m->transparency) * 255.0f);
}

// The scale and offset matrix of a layer, or false for none.
bool layer_mtx(const VXMAttribute* a, Mtx34 out) {
    if (a->scaleS != 1.0f || a->scaleT != 1.0f) {
        PSMTXScale(out, 1.0f / a->scaleS, 1.0f / a->scaleT, 1.0f);
        out[0][3] -= a->offsetS;
        out[1][3] -= a->offsetT;
        return true;
    }
    if (a->offsetS != 0.0f || a->offsetT != 0.0f) {
        PSMTXTrans(out, -a->offsetS, -a->offsetT, 0.0f);
        return true;
    }
    return false;
}

// The animation record's matrix by its first flag of 0x2, 0x4, 0x1; false for none.
bool anim_mtx(const VXMAttribute* a, Mtx34 out) {
    const auto* r = static_cast<const Ky3DAttrAnim*>(a->texAnim);
    if (!r)
        return false;
    if (r->flags & KY3D_ATTRANIM_SCROLL) {
        Ky3DTexScrollMtxGet(r->scrollId, out);
        return true;
    }
    if (r->flags & KY3D_ATTRANIM_TRACK) {
        Mtx34 m;
        PSMTXTrans(m, r->trans.x, r->trans.y, r->trans.z);
        KyMtxRotApply(m, r->rot.x, r->rot.y, r->rot.z);
        KyMtxScaleApply(m, r->scale.x, r->scale.y, r->scale.z);
        if (!PSMTXInverse(m, out))
            PSMTXIdentity(out);
        return true;
    }
    if (r->flags & KY3D_ATTRANIM_TEXANIM) {
        PSMTXScale(out, r->scaleU, r->scaleV, 1.0f);
        out[0][3] += r->transU;
        out[1][3] += r->transV;
        return true;
    }
    return false;
}

void doubling_stage(SetUp& u) {
    Ky3DTevOrder(u.s, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR0A0);
    Ky3DTevOp x2;
    x2.scale = GX_CS_SCALE_2;
    Ky3DTevCol(u.s, GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_CPREV, x2);
    Ky3DTevAlp(u.s, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_APREV);
    ++u.s;
}

bool shadow_receiving(const Ky3DDrawEntry* e) {
    const VXMConstData* cd = Ky3DConstData(e->object);
    return Ky3DShadowSwitch && Ky3DShadowCasterNum != 0 && cd &&
           (cd->flags & KY3D_CONST_SHADOW_RECV) && Ky3DShadowCur && Ky3DShadowCur->tex;
}

void hilite_mtx_load(const SetUp& u, uint32_t coord) {
    c.perEntry = 1;
    double k = static_cast<double>(u.m->shininess) / 300.0 * 6.0;
    float scale = static_cast<float>(k > 0.1 ? k : 0.1);
    Mtx34 m;
    PSMTXCopy(c.hiliteMtx, m);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            m[i][j] *= scale;
    Ky3DTexMtxLoad(m, GX_TEXMTX7, GX_MTX2x4);
    Ky3DTexGen(coord, GX_TG_MTX2x4, GX_TG_NRM, GX_TEXMTX7);
}

// The specular stage (or the transparency stage); `mask` the mask layer's map, -1 none.
// Returns the channel count.
int32_t specular_stages(SetUp& u, int32_t mask) {
    if (u.specular && !hilite(u)) {
        if (mask >= 0) {
            Ky3DTexGen(u.t, GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY);
            Ky3DTevOrder(u.s, u.t, static_cast<uint32_t>(mask), GX_COLOR1A1);
            Ky3DTevCol(u.s, GX_CC_ZERO, GX_CC_TEXC, GX_CC_RASC, GX_CC_CPREV);
            ++u.t;
        } else {
            Ky3DTevOrder(u.s, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR1A1);
            Ky3DTevCol(u.s, GX_CC_CPREV, GX_CC_ONE, GX_CC_RASC, GX_CC_ZERO);
        }
        Ky3DTevAlp(u.s, GX_CA_ZERO, GX_CA_APREV, GX_CA_A0, GX_CA_ZERO);
        ++u.s;
        return 2;
    }
    if (u.specular) {
        u.light0 = 1;
        if (mask >= 0) {
            Ky3DTexGen(u.t, GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY);
            Ky3DTevOrder(u.s, u.t, static_cast<uint32_t>(mask), GX_COLOR0A0);
            Ky3DTevCol(u.s, GX_CC_ZERO, GX_CC_TEXC, GX_CC_ONE, GX_CC_ZERO, to(GX_TEVREG0));
            Ky3DTevAlp(u.s, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, to(GX_TEVREG0));
            ++u.s, ++u.t;
            hilite_mtx_load(u, u.t);
            Ky3DTevOrder(u.s, u.t, c.hiliteMap, GX_COLOR0A0);
            Ky3DTevCol(u.s, GX_CC_ZERO, GX_CC_TEXC, GX_CC_C0, GX_CC_CPREV);
            Ky3DTevAlp(u.s, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_APREV, noclamp());
        } else {
            hilite_mtx_load(u, u.t);
            Ky3DTevOrder(u.s, u.t, c.hiliteMap, GX_COLOR0A0);
            Ky3DTevCol(u.s, GX_CC_ZERO, GX_CC_TEXC, GX_CC_ONE, GX_CC_CPREV);
            Ky3DTevAlp(u.s, GX_CA_ZERO, GX_CA_APREV, GX_CA_A0, GX_CA_ZERO, noclamp());
        }
        ++u.s, ++u.t;
        return 1;
    }
    if (u.m->transparency != 0.0f) {
        Ky3DTevOrder(u.s, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR0A0);
        Ky3DTevCol(u.s, GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_CPREV);
        Ky3DTevAlp(u.s, GX_CA_ZERO, GX_CA_APREV, GX_CA_A0, GX_CA_ZERO);
        ++u.s;
    }
    return 1;
}

void projection_stages(SetUp& u) {
    for (int32_t b = 0; b < KY3D_PROJECTION_MAX; ++b)
        if (u.e->model->projMask & (1u << b)) {
            ProjStageSet(u.s, b, u.t, c.projMap + static_cast<uint32_t>(b),
                         GX_TEXMTX3 + 3 * static_cast<uint32_t>(b));
            u.s += 2;
            ++u.t;
        }
}

void toon_stage(SetUp& u) {
    Ky3DTexGen(u.t, GX_TG_SRTG, GX_TG_COLOR0, GX_IDENTITY);
    Ky3DTevOrder(u.s, u.t, c.toonMap, GX_COLOR0A0);
    Ky3DTevCol(u.s, GX_CC_ZERO, GX_CC_TEXC, GX_CC_CPREV, GX_CC_ZERO);
    Ky3DTevAlp(u.s, GX_CA_ZERO, GX_CA_KONST, GX_CA_APREV, GX_CA_ZERO);
    ++u.s, ++u.t;
}

// The two stages of a two-palette map: the first half's red and alpha, then the second.
void two_palette_pair(SetUp& u, uint32_t coord, uint32_t map, bool several) {
    framescope_swap_table(1, GX_CH_RED, GX_CH_ALPHA, GX_CH_ALPHA, GX_CH_ALPHA);
    framescope_swap_table(2, GX_CH_BLUE, GX_CH_BLUE, GX_CH_BLUE, GX_CH_ALPHA);
    c.swapDirty = 1;
    static const uint8_t kFirst[4] = {255, 255, 0, 0}, kSecond[4] = {0, 0, 255, 255};
    uint32_t s = u.s;
    framescope_swap_mode(s, GX_TEV_SWAP0, 1);
    KonstColorSet(s, kFirst);
    Ky3DTevCol(s, GX_CC_ZERO, GX_CC_TEXC, GX_CC_KONST, GX_CC_ZERO,
               several ? to(GX_TEVREG2, false) : noclamp());
    Ky3DTevOrder(s, coord, map, GX_COLOR_NULL);
    framescope_swap_mode(s + 1, GX_TEV_SWAP0, 2);
    KonstColorSet(s + 1, kSecond);
    if (several) {
        Ky3DTevCol(s + 1, GX_CC_CPREV, GX_CC_TEXC, GX_CC_KONST, GX_CC_C2);
        Ky3DTevAlp(s + 1, GX_CA_APREV, GX_CA_KONST, GX_CA_TEXA, GX_CA_ZERO);
    } else {
        Ky3DTevCol(s + 1, GX_CC_ZERO, GX_CC_TEXC, GX_CC_KONST, GX_CC_CPREV);
        Ky3DTevAlp(s + 1, GX_CA_ZERO, GX_CA_KONST, GX_CA_TEXA, GX_CA_ZERO);
    }
    Ky3DTevOrder(s + 1, coord, c.map[map].second, GX_COLOR_NULL);
    u.s += 2;
}

void finish(SetUp& u, int32_t channels, int32_t key) {
    KonstFlush();
    if (u.t > KY3D_TEXCOORD_MAX)
        u.t = KY3D_TEXCOORD_MAX;
    if (u.s > KY3D_TEV_STAGE_MAX)
        u.s = KY3D_TEV_STAGE_MAX;
    GXSetNumTexGens(static_cast<uint8_t>(u.t));
    framescope_num_tev_stages(static_cast<uint8_t>(u.s));
    Ky3DLightChanApply(u.e, u.mode, channels, u.light0, u.vtxAlpha, key,
                       channels == 2 ? u.m->shininess : 0.0f);
}

VXMAttribute* layer(const Ky3DDrawEntry* e, const VXMMaterial* m, int32_t k) {
    const VXMMesh& mesh = e->object->node.mesh;
    if (!mesh.attributes || !m->attr || k >= m->attrNum)
        return nullptr;
    int32_t index = m->attr[k];
    if (index < 0 || index >= e->model->vxm->attributeNum)
        return nullptr;
    return &mesh.attributes[index];
}

void single_layer(SetUp& u, const VXMAttribute* L) {
    VXMMaterial* m = u.m;
    uint32_t attr = u.e->model->attr;
    Mtx34 mt;
    if (layer_mtx(L, mt)) {
        Ky3DTexMtxLoad(mt, GX_TEXMTX1, GX_MTX2x4);
        Ky3DTexGen(0, GX_TG_MTX2x4, GX_TG_TEX0, GX_TEXMTX1);
    } else {
        Ky3DTexGen(0, GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY);
    }
    if (L->blendWeight != 1.0f) {
        Ky3DTevPassClr(0);
        u.s = 1;
    } else {
        if (anim_mtx(L, mt)) {
            Ky3DTexMtxLoad(mt, GX_TEXMTX0, GX_MTX2x4);
            Ky3DTexGen(0, GX_TG_MTX2x4, GX_TG_TEX0, GX_TEXMTX0);
        }
        if (L->bytes8[2] != 0) {
            Ky3DTevOrder(0, 0, 0, u.chan);
            if (attr & 0x200) {
                Ky3DTevCol(0, GX_CC_ZERO, GX_CC_TEXC, GX_CC_ONE, GX_CC_ZERO);
                Ky3DTevAlp(0, GX_CA_ZERO, GX_CA_TEXA, GX_CA_KONST, GX_CA_ZERO);
                u.s = 1;
            } else if (c.map[0].kind == 2) {
                two_palette_pair(u, 0, 0, false);
            } else if (c.map[0].kind == 1) {
                const uint8_t tint[4] = {c.map[0].second, c.map[0].g, c.map[0].b, 255};
                KonstColorSet(0, tint);
                Ky3DTevCol(0, GX_CC_ZERO, GX_CC_TEXC, GX_CC_KONST, GX_CC_ZERO);
                Ky3DTevAlp(0, GX_CA_ZERO, GX_CA_TEXA, GX_CA_KONST, GX_CA_ZERO);
                Ky3DTevOrder(1, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, u.chan);
                Ky3DTevCol(1, GX_CC_ZERO, GX_CC_CPREV, GX_CC_RASC, GX_CC_ZERO);
                Ky3DTevAlp(1, GX_CA_ZERO, GX_CA_APREV, u.v, GX_CA_ZERO);
                u.s = 2;
            } else {
                Ky3DTevCol(0, GX_CC_ZERO, GX_CC_TEXC, GX_CC_RASC, GX_CC_ZERO);
                Ky3DTevAlp(0, GX_CA_ZERO, GX_CA_TEXA, u.v, GX_CA_ZERO);
                u.s = 1;
            }
        } else {
            Ky3DTevPassClr(0);
            Ky3DTevOrder(1, 0, 0, GX_COLOR0A0);
            Ky3DTevCol(1, GX_CC_CPREV, GX_CC_TEXC, GX_CC_TEXA, GX_CC_ZERO);
            Ky3DTevAlp(1, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_KONST);
            u.s = 2;
        }
    }
    u.t = 1;
    if (attr & 0x200)
        toon_stage(u);
    GXSetTevColor(GX_TEVREG0, GXColor{0, 0, 0, opacity(m)});
    if (m->reflection != 0.0f) {
        ReflectStageSet(u.e, u.s, u.t, Ky3DByteOf(m->reflection * 255.0f));
        ++u.s, ++u.t;
    }
    if (u.doubling)
        doubling_stage(u);
    if (shadow_receiving(u.e)) {
        u.s = ShadowStageSet(u.e, u.s, u.t);
        ++u.t;
    }
    int32_t channels = specular_stages(u, L->blendWeight != 1.0f && !hilite(u) ? 0 : -1);
    projection_stages(u);
    finish(u, channels, static_cast<int32_t>(u.mode));
}

void several_layers(SetUp& u, int32_t count) {
    VXMMaterial* m = u.m;
    uint32_t attr = u.e->model->attr;
    int32_t mask = -1, bump_map = -1, bump_stage = -1;
    bool after_bump = false;
    for (int32_t j = 0; j < count; ++j) {
        const VXMAttribute* a = layer(u.e, m, j);
        if (!a)
            continue;
        uint32_t t = u.t, s = u.s, uj = static_cast<uint32_t>(j);
        uint32_t mtx = GX_TEXMTX0 + 3 * t;
        if (a->bumpScale != 0.0f) {
            Ky3DTexGen(t, GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY);
            Ky3DTexGen(2, GX_TG_BUMP0, GX_TG_TEXCOORD0, GX_IDENTITY);
            KonstValueSet(s, Ky3DByteOf(a->bumpScale * 10.0f));
            Ky3DTevOrder(s, t, uj, GX_COLOR0A0);
            Ky3DTevCol(s, GX_CC_ZERO, GX_CC_TEXC, GX_CC_KONST, GX_CC_RASC, noclamp());
            Ky3DTevAlp(s, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, noclamp());
            Ky3DTevOp sub = noclamp();
            sub.op = GX_TEV_SUB;
            Ky3DTevCol(s + 1, GX_CC_ZERO, GX_CC_TEXC, GX_CC_A1, GX_CC_CPREV, sub);
            Ky3DTevAlp(s + 1, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, noclamp());
            bump_map = j;
            bump_stage = static_cast<int32_t>(s + 1);
            after_bump = true;
            u.s += 2, ++u.t;
            continue;
        }
        if (a->blendWeight != 1.0f) {
            mask = j;
            continue;
        }
        Mtx34 mt;
        if (a->texAnim) {
            if (anim_mtx(a, mt)) {
                Ky3DTexMtxLoad(mt, mtx, GX_MTX2x4);
                Ky3DTexGen(t, GX_TG_MTX2x4, GX_TG_TEX0, mtx);
            } else {
                Ky3DTexGen(t, GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY);
            }
        } else if (layer_mtx(a, mt)) {
            Ky3DTexMtxLoad(mt, mtx, GX_MTX2x4);
            Ky3DTexGen(t, GX_TG_MTX2x4, GX_TG_TEX0, mtx);
        } else {
            Ky3DTexGen(t, GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY);
        }
        Ky3DTevOrder(s, t, uj, GX_COLOR0A0);
        uint8_t kind = uj < KY3D_TEXMAP_MAX ? c.map[uj].kind : 0;
        bool blended = a->bytes8[2] != 0;
        const uint8_t tint[4] = {c.map[uj & 7].second, c.map[uj & 7].g, c.map[uj & 7].b, 255};
        if (j == 0 && kind == 2) {
            two_palette_pair(u, 0, 0, true);
        } else if (j == 0 && kind == 1) {
            uint32_t sel = KonstColorSet(s, tint);
            Ky3DTevCol(s, GX_CC_ZERO, GX_CC_TEXC, GX_CC_KONST, GX_CC_ZERO, to(GX_TEVREG2));
            Ky3DTevAlp(s, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, to(GX_TEVREG2));
            framescope_kcolor_sel(s + 1 < KY3D_TEV_STAGE_MAX ? s + 1 : s, sel);
            Ky3DTevOrder(s + 1, t, 0, u.chan);
            Ky3DTevCol(s + 1, GX_CC_ZERO, GX_CC_CPREV, GX_CC_KONST, GX_CC_ZERO);
            Ky3DTevAlp(s + 1, GX_CA_ZERO, GX_CA_TEXA, GX_CA_KONST, GX_CA_ZERO);
            u.s += 2;
        } else if (j == 0) {
            Ky3DTevCol(s, GX_CC_ZERO, GX_CC_TEXC, GX_CC_RASC, GX_CC_ZERO);
            Ky3DTevAlp(s, GX_CA_ZERO, GX_CA_TEXA, u.v, GX_CA_ZERO);
            ++u.s;
        } else if (after_bump) {
            Ky3DTevCol(s, GX_CC_ZERO, GX_CC_CPREV, GX_CC_TEXC, GX_CC_ZERO);
            Ky3DTevAlp(s, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_TEXA);
            after_bump = false;
            ++u.s;
        } else if (blended && kind == 2) {
            two_palette_pair(u, t, uj, true);
        } else if (blended && kind == 1) {
            KonstColorSet(s, tint);
            Ky3DTevCol(s, GX_CC_ZERO, GX_CC_TEXC, GX_CC_KONST, GX_CC_ZERO, to(GX_TEVREG2));
            Ky3DTevAlp(s, GX_CA_ZERO, GX_CA_KONST, GX_CA_APREV, GX_CA_ZERO, to(GX_TEVREG2));
            Ky3DTevOrder(s + 1, t, uj, GX_COLOR0A0);
            KonstValueSet(s + 1, Ky3DByteOf(a->layerAlpha * 255.0f));
            Ky3DTevCol(s + 1, GX_CC_CPREV, GX_CC_C2, GX_CC_KONST, GX_CC_ZERO);
            Ky3DTevAlp(s + 1, GX_CA_ZERO, GX_CA_TEXA, GX_CA_APREV, GX_CA_ZERO);
            u.s += 2;
        } else if (blended) {
            KonstValueSet(s, Ky3DByteOf(a->layerAlpha * 255.0f));
            Ky3DTevCol(s, GX_CC_CPREV, GX_CC_TEXC, GX_CC_KONST, GX_CC_ZERO);
            Ky3DTevAlp(s, GX_CA_ZERO, GX_CA_TEXA, GX_CA_APREV, GX_CA_ZERO);
            ++u.s;
        } else if (a->layerAlpha != 1.0f) {
            const uint8_t alpha[4] = {0, 0, 0, Ky3DByteOf(a->layerAlpha * 255.0f)};
            KonstColorSet(s, alpha);
            Ky3DTevCol(s, GX_CC_ZERO, GX_CC_TEXC, GX_CC_RASC, GX_CC_ZERO, to(GX_TEVREG2));
            Ky3DTevAlp(s, GX_CA_ZERO, GX_CA_TEXA, GX_CA_KONST, GX_CA_ZERO, to(GX_TEVREG2));
            Ky3DTevOrder(s + 1, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR0A0);
            Ky3DTevCol(s + 1, GX_CC_CPREV, GX_CC_C2, GX_CC_A2, GX_CC_ZERO);
            Ky3DTevAlp(s + 1, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_APREV);
            u.s += 2;
        } else {
            Ky3DTevCol(s, GX_CC_ZERO, GX_CC_TEXC, GX_CC_RASC, GX_CC_ZERO, to(GX_TEVREG2));
            Ky3DTevAlp(s, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, to(GX_TEVREG2));
            Ky3DTevOrder(s + 1, t, uj, GX_COLOR0A0);
            Ky3DTevCol(s + 1, GX_CC_CPREV, GX_CC_C2, GX_CC_TEXA, GX_CC_ZERO);
            Ky3DTevAlp(s + 1, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_APREV);
            u.s += 2;
        }
        ++u.t;
    }
    if (attr & 0x200)
        toon_stage(u);
    if (m->reflection != 0.0f) {
        uint8_t v = Ky3DByteOf(m->reflection * 255.0f);
        KonstValueSet(u.s, v);
        if (mask < 0) {
            Ky3DTexGen(u.t, GX_TG_MTX2x4, GX_TG_NRM, GX_TEXMTX8);
            Ky3DTevOrder(u.s, u.t, c.reflectMap, GX_COLOR0A0);
            Ky3DTevCol(u.s, GX_CC_CPREV, GX_CC_TEXC, GX_CC_KONST, GX_CC_ZERO);
        } else {
            Ky3DTexGen(u.t, GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY);
            Ky3DTevOrder(u.s, u.t, static_cast<uint32_t>(mask), GX_COLOR0A0);
            Ky3DTevCol(u.s, GX_CC_ZERO, GX_CC_TEXC, GX_CC_KONST, GX_CC_ZERO, to(GX_TEVREG2));
            Ky3DTevAlp(u.s, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_APREV, to(GX_TEVREG2));
            ++u.s, ++u.t;
            Ky3DTexGen(u.t, GX_TG_MTX2x4, GX_TG_NRM, GX_TEXMTX8);
            Ky3DTevOrder(u.s, u.t, c.reflectMap, GX_COLOR0A0);
            Ky3DTevCol(u.s, GX_CC_CPREV, GX_CC_TEXC, GX_CC_C2, GX_CC_ZERO);
        }
        Ky3DTevAlp(u.s, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_APREV, noclamp());
        ReflectMtxSet(u.e);
        ++u.s, ++u.t;
    }
    if (u.doubling)
        doubling_stage(u);
    if (shadow_receiving(u.e)) {
        u.s = ShadowStageSet(u.e, u.s, u.t);
        ++u.t;
    }
    GXSetTevColor(GX_TEVREG0, GXColor{0, 0, 0, opacity(m)});
    int32_t channels = specular_stages(u, mask);
    projection_stages(u);
    if (bump_map >= 0) {
        Ky3DTexGen(u.t, GX_TG_BUMP0, GX_TG_TEXCOORD0, GX_IDENTITY);
        Ky3DTevOrder(static_cast<uint32_t>(bump_stage), u.t, static_cast<uint32_t>(bump_map),
                     GX_COLOR0A0);
        ++u.t;
    }
    finish(u, channels, static_cast<int32_t>(u.mode));
}
} // namespace

extern "C" {
void Ky3DMaterialSet(Ky3DDrawEntry* e, VXMMaterial* m, int32_t first_free) {
    SetUp u = begin(e, m, first_free);
    int32_t count = m->attrNum < KY3D_TEXMAP_MAX ? m->attrNum : KY3D_TEXMAP_MAX;
    const VXMAttribute* only = count == 1 ? layer(e, m, 0) : nullptr;
    if (only)
        single_layer(u, only);
    else
        several_layers(u, count > 0 ? count : 0);
}

void Ky3DMaterialLightSet(Ky3DDrawEntry* e, VXMMaterial* m) {
    SetUp u = begin(e, m, 0);
    u.light0 = (u.mode == 0 || u.mode == 5) ? 0 : 1;
    bool x2 = u.mode != 0 && u.mode != 5 &&
              (Ky3DAlphaLightF == 1 || (e->model->attr & 0x10000000));
    Ky3DTevOp first;
    if (x2)
        first.scale = GX_CS_SCALE_2;
    if (e->model->attr & 0x200) {
        GXSetTevColor(GX_TEVREG0,
                      GXColor{m->matColor[0], m->matColor[1], m->matColor[2], opacity(m)});
        Ky3DTexGen(0, GX_TG_SRTG, GX_TG_COLOR0, GX_IDENTITY);
        Ky3DTevOrder(0, 0, c.toonMap, GX_COLOR0A0);
        Ky3DTevCol(0, GX_CC_ZERO, GX_CC_TEXC, GX_CC_C0, GX_CC_ZERO, first);
        Ky3DTevAlp(0, GX_CA_KONST, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO);
        u.t = 1;
    } else {
        GXSetTevColor(GX_TEVREG0, GXColor{0, 0, 0, opacity(m)});
        Ky3DTevOrder(0, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, u.chan);
        Ky3DTevCol(0, GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_RASC, first);
        Ky3DTevAlp(0, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, u.v);
        u.t = 0;
    }
    u.s = 1;
    if (m->reflection != 0.0f) {
        ReflectStageSet(e, u.s, u.t, Ky3DByteOf(m->reflection * 255.0f));
        ++u.s, ++u.t;
    }
    if (shadow_receiving(e)) {
        u.s = ShadowStageSet(e, u.s, u.t);
        ++u.t;
    }
    int32_t channels = specular_stages(u, -1);
    c.projMap = 3;
    projection_stages(u);
    finish(u, channels, 2);
}
}

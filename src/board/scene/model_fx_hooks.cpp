// The material hooks of the three model effect records: each runs the material's own
// set-up, then adds its stages and coordinates right after the ones that set-up used.
#include "src/board/scene/model_fx.h"

#include "src/board/board_math.h"
#include "src/game/anm_native.h"
#include "src/game/gx_enums.h"
#include "src/game/scene3d/draw.h"
#include "src/game/scene3d/draw_cache.h"
#include "src/game/scene3d/light.h"
#include "src/game/scene3d/model.h"
#include "src/game/scene3d/scene_state.h"
#include "src/game/scene3d/vxm_data.h"
#include "src/game/sprite.h"

#include "graphics/gx_front/gx.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr uint32_t kTexMap4 = 4, kTexMap5 = 5;
constexpr uint32_t kTexMtx4 = 42, kTexMtx5 = 45;
constexpr uint32_t kKColor2 = 2, kKColor3 = 3;
constexpr uint32_t kKcselK2 = 0x0E, kKcselK3 = 0x0F, kKaselK3A = 0x1F;

Ky3DTevOp to(uint32_t reg, uint32_t op = GX_TEV_ADD) {
    Ky3DTevOp o;
    o.op = op;
    o.out = reg;
    return o;
}

void counts_raise(uint32_t stages, uint32_t coords) {
    GXSetNumTevStages(static_cast<uint8_t>(std::min<uint32_t>(stages, KY3D_TEV_STAGE_MAX)));
    GXSetNumTexGens(static_cast<uint8_t>(std::min<uint32_t>(coords, KY3D_TEXCOORD_MAX)));
}

// The record behind the drawn object's model, when it carries that kind.
template <typename R> R* record_of(const Ky3DDrawEntry* e, uint32_t tag) {
    void* r = e->model ? e->model->hookData : nullptr;
    return r && *static_cast<const uint32_t*>(r) == tag ? static_cast<R*>(r) : nullptr;
}

uint8_t byte_times(uint8_t c, float k) {
    const float v = static_cast<float>(c) * k;
    return static_cast<uint8_t>(std::clamp(v, 0.0f, 255.0f));
}

// The object's model-view matrix with its scale taken out and mapped to 0..1 (t flipped).
void sphere_mtx(const Ky3DDrawEntry* e, const Mtx34 mv, Mtx34 out) {
    const Vec3& s = e->scale;
    const float sx = s.x != 0.0f ? s.x : 1.0f, sy = s.y != 0.0f ? s.y : 1.0f,
                sz = s.z != 0.0f ? s.z : 1.0f;
    PSMTXScaleApply(mv, out, 0.5f / sx, -0.5f / sy, 0.5f / sz);
    out[0][3] = 0.5f;
    out[1][3] = 0.5f;
}
} // namespace

extern "C" {
void tqModelFxVtqtHook(Ky3DDrawEntry* e, VXMMaterial* m) {
    uint32_t s = 0, t = 0;
    tqModelFxMatSet(e, m, &s, &t);
    const tqModelFxVtqt* r = record_of<tqModelFxVtqt>(e, TQ_FX_TAG_VTQT);
    if (!r || !r->tex)
        return;
    KySprTexLoad(r->tex, 0, static_cast<int32_t>(kTexMap4), 0, 0, 1);
    // The object's world matrix in the ramp's frame: origin at 0, rotation undone, scaled
    // so t falls by 0.01 / length a unit upwards from 0.96875.
    Mtx34 inv, world, mtx, step;
    if (!PSMTXInverse(Ky3DCameraMtx, inv))
        PSMTXIdentity(inv);
    PSMTXConcat(inv, e->matrix, world);
    PSMTXTrans(step, -r->origin[0], -r->origin[1], -r->origin[2]);
    PSMTXConcat(step, world, mtx);
    Mtx34 rot;
    tqMtxRotXYZ(rot, r->rot[0], r->rot[1], r->rot[2]);
    if (!PSMTXInverse(rot, step))
        PSMTXIdentity(step);
    PSMTXConcat(step, mtx, mtx);
    PSMTXScaleApply(mtx, mtx, 0.001f, -0.01f / std::max(0.000001f, r->length), 1.0f);
    mtx[1][3] += 0.96875f;
    GXLoadTexMtxImm(mtx, kTexMtx4, GX_MTX2x4);
    Ky3DTexGen(t, GX_TG_MTX2x4, GX_TG_POS, kTexMtx4);
    counts_raise(s + 1, t + 1);
    Ky3DTevOrder(s, t, kTexMap4, GX_COLOR_NULL);
    GXSetTevKColor(kKColor3, GXColor{r->color[0], r->color[1], r->color[2], r->color[3]});
    GXSetTevKColorSel(s, kKcselK3);
    Ky3DTevCol(s, GX_CC_ZERO, GX_CC_TEXC, GX_CC_KONST, GX_CC_CPREV);
    Ky3DTevAlp(s, GX_CA_ZERO, GX_CA_TEXA, GX_CA_APREV, GX_CA_ZERO);
    if ((m->flags & 0x1200) || (e->model->attr & 0x1200))
        GXSetAlphaCompare(GX_GEQUAL, 128, GX_AOP_OR, GX_GEQUAL, 128);
    else
        GXSetAlphaCompare(GX_GEQUAL, 1, GX_AOP_AND, GX_GEQUAL, 1);
}

void tqModelFxTv01Hook(Ky3DDrawEntry* e, VXMMaterial* m) {
    uint32_t s = 0, t = 0;
    tqModelFxMatSet(e, m, &s, &t);
    const tqModelFxTv01* r = record_of<tqModelFxTv01>(e, TQ_FX_TAG_TV01);
    if (!r || r->k <= 0.05f || !r->sphere)
        return;
    const float k = r->k;
    KySprTexLoad(r->sphere, 0, static_cast<int32_t>(kTexMap4), 1, 1, 1);
    Mtx34 mtx;
    sphere_mtx(e, e->matrix, mtx);
    GXLoadTexMtxImm(mtx, kTexMtx4, GX_MTX2x4);
    Ky3DTexGen(t, GX_TG_MTX2x4, GX_TG_NRM, kTexMtx4);

    Ky3DTevOrder(s, t, kTexMap4, GX_COLOR_NULL);
    GXSetTevKColorSel(s, tq_model_fx_tv01_sel(k));
    Ky3DTevCol(s, GX_CC_CPREV, GX_CC_TEXC, GX_CC_KONST, GX_CC_ZERO);
    Ky3DTevAlp(s, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_APREV);
    if (!r->hilite) {
        counts_raise(s + 1, t + 1);
        return;
    }
    KySprTexLoad(r->hilite, 0, static_cast<int32_t>(kTexMap5), 1, 1, 1);
    // The highlight faces the half vector of the view and light 0.
    Vec3 eye{0.0f, 0.0f, -1.0f}, light, half;
    MTXMultVecSR(Ky3DCameraMtx, &Ky3DLight[0].dir, &light);
    VECHalfAngle(&eye, &light, &half);
    Mtx34 mv;
    PSMTXCopy(e->matrix, mv);
    if (std::fabs(half.z) < 0.999f) {
        Vec3 axis;
        VECCrossProduct(&eye, &half, &axis);
        Mtx34 turn;
        MTXRotAxisRad(turn, &axis, std::acos(half.z));
        PSMTXConcat(turn, mv, mv);
    }
    sphere_mtx(e, mv, mtx);
    GXLoadTexMtxImm(mtx, kTexMtx5, GX_MTX2x4);
    Ky3DTexGen(t + 1, GX_TG_MTX2x4, GX_TG_NRM, kTexMtx5);
    counts_raise(s + 3, t + 2);

    Ky3DTevOrder(s + 1, t + 1, kTexMap5, GX_COLOR_NULL);
    GXSetTevKColor(kKColor2, GXColor{byte_times(r->color1[0], k), byte_times(r->color1[1], k),
                                     byte_times(r->color1[2], k), 0});
    GXSetTevKColorSel(s + 1, kKcselK2);
    Ky3DTevCol(s + 1, GX_CC_ZERO, GX_CC_TEXC, GX_CC_KONST, GX_CC_CPREV);
    Ky3DTevAlp(s + 1, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_TEXA, to(GX_TEVREG0));

    Ky3DTevOrder(s + 2, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR_NULL);
    GXSetTevKColor(kKColor3, GXColor{byte_times(r->color2[0], k), byte_times(r->color2[1], k),
                                     byte_times(r->color2[2], k), 0});
    GXSetTevKColorSel(s + 2, kKcselK3);
    Ky3DTevCol(s + 2, GX_CC_ZERO, GX_CC_A0, GX_CC_KONST, GX_CC_CPREV);
    Ky3DTevAlp(s + 2, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_APREV);
}

void tqModelFxTv02Hook(Ky3DDrawEntry* e, VXMMaterial* m) {
    uint32_t s = 0, t = 0;
    tqModelFxMatSet(e, m, &s, &t);
    const tqModelFxTv02* r = record_of<tqModelFxTv02>(e, TQ_FX_TAG_TV02);
    // A mode outside 0..3 has no stages: the plain material.
    if (!r || r->k <= 0.01f || r->mode < 0 || r->mode > 3)
        return;
    const float k = r->k;
    const int32_t mode = r->mode;
    const bool scaled = mode == 1 || mode == 2;
    const uint8_t alpha = static_cast<uint8_t>(std::clamp(static_cast<int32_t>(k * 255.0f), 0, 255));
    GXSetTevKColor(kKColor3, GXColor{scaled ? byte_times(r->color[0], k) : r->color[0],
                                     scaled ? byte_times(r->color[1], k) : r->color[1],
                                     scaled ? byte_times(r->color[2], k) : r->color[2], alpha});
    GXSetTevKColorSel(s, kKcselK3);
    GXSetTevKAlphaSel(s, kKaselK3A);
    const uint32_t used = mode == 0 || mode == 3 ? 2 : 1;
    counts_raise(s + used, t);
    for (uint32_t i = 0; i < used; ++i)
        Ky3DTevOrder(s + i, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR_NULL);
    const Ky3DTevOp keep = to(GX_TEVPREV);
    switch (mode) {
    case 0:
        Ky3DTevCol(s, GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_KONST, to(GX_TEVREG0));
        Ky3DTevAlp(s, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_KONST, to(GX_TEVREG0));
        break;
    case 1:
    case 2:
        Ky3DTevCol(s, GX_CC_KONST, GX_CC_ZERO, GX_CC_ZERO, GX_CC_CPREV,
                   to(GX_TEVPREV, mode == 1 ? uint32_t{GX_TEV_ADD} : uint32_t{GX_TEV_SUB}));
        Ky3DTevAlp(s, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_APREV, keep);
        break;
    default:
        Ky3DTevCol(s, GX_CC_CPREV, GX_CC_ZERO, GX_CC_ZERO, GX_CC_ONE, to(GX_TEVREG0, GX_TEV_SUB));
        Ky3DTevAlp(s, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_KONST, to(GX_TEVREG0));
        break;
    }
    if (used == 2) {
        Ky3DTevCol(s + 1, GX_CC_CPREV, GX_CC_C0, GX_CC_A0, GX_CC_ZERO, keep);
        Ky3DTevAlp(s + 1, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_APREV, keep);
    }
}
}

// The pieces every material set-up composes: the stage helpers, the konstant allocator,
// the reflection, shadow-receive and projection stages, the reflection and highlight
// texture matrices, and the lighting channels.
#include "src/game/scene3d/draw.h"

#include "src/game/gx_enums.h"
#include "src/game/scene3d/display_list.h"
#include "src/game/scene3d/draw_cache.h"
#include "src/game/scene3d/light.h"
#include "src/game/scene3d/scene_state.h"
#include "src/game/scene3d/vxm_data.h"

#include "graphics/gx_front/gx.h"
#include "runtime/gx_bridge/framescope.h"

#include <cmath>
#include <cstring>

namespace {
Ky3DDrawCache& c = Ky3DDrawCacheState;

// The konstant allocator: position 0..12 and the colour being filled.
int32_t s_k;
uint8_t s_pending[4];

constexpr uint32_t kValueSel[13] = {16, 20, 24, 17, 21, 25, 18, 22, 26, 19, 23, 27, 28};

// The register of a position; a fifth one (position 12 and past) is K3.
uint32_t reg_of(int32_t k) {
    return k / 3 < 3 ? static_cast<uint32_t>(k / 3) : 3u;
}

void pending_load(int32_t k) {
    framescope_kcolor(reg_of(k), GXColor{s_pending[0], s_pending[1], s_pending[2], s_pending[3]});
}

bool stage_ok(uint32_t stage) {
    return stage < KY3D_TEV_STAGE_MAX;
}
} // namespace

void Ky3DSwapIndirectReset(void) {
    if (c.swapDirty) {
        for (uint32_t s = 0; s < KY3D_TEV_STAGE_MAX; ++s)
            framescope_swap_mode(s, GX_TEV_SWAP0, GX_TEV_SWAP0);
        c.swapDirty = 0;
    }
    if (c.indirectUsed) {
        GXSetNumIndStages(0);
        for (uint32_t s = 0; s < KY3D_TEV_STAGE_MAX; ++s)
            GXSetTevDirect(s);
        for (uint32_t t = 0; t < KY3D_TEXCOORD_MAX; ++t)
            GXSetTexCoordScaleManually(t, 0, 0, 0);
        c.indirectUsed = 0;
    }
}

uint8_t Ky3DByteOf(float value) {
    if (!(value > -2147483648.0f && value < 2147483648.0f))
        return 0;
    return static_cast<uint8_t>(static_cast<int32_t>(value) & 0xFF);
}

void Ky3DTevCol(uint32_t stage, uint32_t a, uint32_t b, uint32_t x, uint32_t d, Ky3DTevOp op) {
    if (!stage_ok(stage))
        return;
    framescope_tev_color_in(stage, a, b, x, d);
    framescope_tev_color_op(stage, op.op, GX_TB_ZERO, op.scale, op.clamp, op.out);
}

void Ky3DTevAlp(uint32_t stage, uint32_t a, uint32_t b, uint32_t x, uint32_t d, Ky3DTevOp op) {
    if (!stage_ok(stage))
        return;
    framescope_tev_alpha_in(stage, a, b, x, d);
    framescope_tev_alpha_op(stage, op.op, GX_TB_ZERO, op.scale, op.clamp, op.out);
}

void Ky3DTevOrder(uint32_t stage, uint32_t coord, uint32_t map, uint32_t channel) {
    if (!stage_ok(stage))
        return;
    if (coord != GX_TEXCOORD_NULL && coord >= KY3D_TEXCOORD_MAX)
        coord = GX_TEXCOORD_NULL;
    if (map != GX_TEXMAP_NULL && map >= KY3D_TEXMAP_MAX)
        map = GX_TEXMAP_NULL;
    framescope_tev_order(stage, coord, map, channel);
}

void Ky3DTexGen(uint32_t coord, uint32_t type, uint32_t src, uint32_t mtx) {
    if (coord < KY3D_TEXCOORD_MAX)
        framescope_tex_coord_gen(coord, type, src, mtx, 0, GX_PTIDENTITY);
}

void Ky3DTevPassClr(uint32_t stage) {
    Ky3DTevOrder(stage, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR0A0);
    Ky3DTevCol(stage, GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_RASC);
    Ky3DTevAlp(stage, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_RASA);
}

void Ky3DTexMtxLoad(const Mtx34 m, uint32_t id, uint32_t type) {
    framescope_load_tex_mtx(m, id, type);
}

void KonstReset(void) {
    s_k = 0;
    memset(s_pending, 0, sizeof s_pending);
}

void Ky3DLightChanApply(Ky3DDrawEntry* e, uint32_t m, int32_t channels, uint8_t e0,
                        bool vertexAlpha, int32_t key, float shininess) {
    if (c.lightKey != key) {
        c.lightKey = key;
        c.lightMask = Ky3DModelLightLoad(e->model, Ky3DCameraMtx, Ky3DCameraMtxInvT, shininess);
    }
    uint32_t mask = c.lightMask;
    if (channels < 2) {
        GXSetNumChans(1);
        GXSetChanCtrl(GX_COLOR1A1, 0, GX_SRC_REG, GX_SRC_REG, 0, GX_DF_NONE, GX_AF_NONE);
        if (m == 5) {
            GXSetChanCtrl(GX_COLOR0, e0, GX_SRC_REG, GX_SRC_VTX, mask, GX_DF_CLAMP, GX_AF_SPOT);
            if (vertexAlpha)
                GXSetChanCtrl(GX_ALPHA0, 1, GX_SRC_REG, GX_SRC_VTX, mask, GX_DF_CLAMP, GX_AF_SPOT);
            else
                GXSetChanCtrl(GX_ALPHA0, 0, GX_SRC_REG, GX_SRC_VTX, mask, GX_DF_CLAMP, GX_AF_NONE);
        } else {
            GXSetChanCtrl(GX_COLOR0, e0, GX_SRC_REG, GX_SRC_REG, mask, GX_DF_CLAMP, GX_AF_SPOT);
            GXSetChanCtrl(GX_ALPHA0, 0, GX_SRC_REG, GX_SRC_VTX, mask, GX_DF_CLAMP, GX_AF_NONE);
        }
        return;
    }
    GXSetNumChans(2);
    if (m == 5) {
        GXSetChanCtrl(GX_COLOR0, 1, GX_SRC_REG, GX_SRC_VTX, mask, GX_DF_CLAMP, GX_AF_NONE);
        GXSetChanCtrl(GX_COLOR1, 1, GX_SRC_REG, GX_SRC_VTX, mask, GX_DF_NONE, GX_AF_SPEC);
        uint8_t lit = vertexAlpha ? 1 : 0;
        GXSetChanCtrl(GX_ALPHA0, lit, GX_SRC_REG, GX_SRC_VTX, mask, GX_DF_CLAMP, GX_AF_NONE);
        GXSetChanCtrl(GX_ALPHA1, lit, GX_SRC_REG, GX_SRC_VTX, mask, GX_DF_CLAMP,
                      vertexAlpha ? GX_AF_SPEC : GX_AF_NONE);
    } else {
        GXSetChanCtrl(GX_COLOR0, 1, GX_SRC_REG, GX_SRC_REG, mask, GX_DF_CLAMP, GX_AF_NONE);
        GXSetChanCtrl(GX_COLOR1, 1, GX_SRC_REG, GX_SRC_REG, mask, GX_DF_NONE, GX_AF_SPEC);
        GXSetChanCtrl(GX_ALPHA0, 0, GX_SRC_REG, GX_SRC_VTX, mask, GX_DF_CLAMP, GX_AF_NONE);
        GXSetChanCtrl(GX_ALPHA1, 0, GX_SRC_REG, GX_SRC_VTX, mask, GX_DF_CLAMP, GX_AF_NONE);
    }
}

extern "C" {
void KonstValueSet(uint32_t stage, uint8_t v) {
    int32_t k = s_k;
    s_pending[k % 3] = v;
    if (k % 3 == 2) {
        s_pending[3] = 255;
        pending_load(k);
    }
    if (stage_ok(stage)) {
        framescope_kcolor_sel(stage, kValueSel[k]);
        framescope_kalpha_sel(stage, GX_TEV_KASEL_K0_A + reg_of(k));
    }
    s_k = k + 1 < 13 ? k + 1 : 11;
}

uint32_t KonstColorSet(uint32_t stage, const uint8_t* rgba) {
    int32_t k = s_k;
    if (k % 3 != 0) {
        pending_load(k);
        k = k / 3 * 3 + 3;
    }
    uint32_t r = reg_of(k);
    framescope_kcolor(r, GXColor{rgba[0], rgba[1], rgba[2], rgba[3]});
    uint32_t sel = GX_TEV_KCSEL_K0 + r;
    if (stage_ok(stage)) {
        framescope_kcolor_sel(stage, sel);
        framescope_kalpha_sel(stage, GX_TEV_KASEL_K0_A + r);
    }
    s_k = k + 3 < 13 ? k + 3 : 11;
    return sel;
}

void KonstFlush(void) {
    s_pending[3] = 255;
    if (s_k % 3 != 0)
        pending_load(s_k);
}

void ReflectStageSet(Ky3DDrawEntry* e, uint32_t s, uint32_t t, uint8_t v) {
    KonstValueSet(s, v);
    Ky3DTexGen(t, GX_TG_MTX2x4, GX_TG_NRM, GX_TEXMTX8);
    Ky3DTevOrder(s, t, c.reflectMap, GX_COLOR0A0);
    Ky3DTevCol(s, GX_CC_CPREV, GX_CC_TEXC, GX_CC_KONST, GX_CC_ZERO);
    Ky3DTevOp noclamp;
    noclamp.clamp = 0;
    Ky3DTevAlp(s, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_APREV, noclamp);
    ReflectMtxSet(e);
}

uint32_t ShadowStageSet(Ky3DDrawEntry* e, uint32_t s, uint32_t t) {
    const VXMConstData* cd = Ky3DConstData(e->object);
    Ky3DTexGen(t, GX_TG_MTX3x4, GX_TG_POS, GX_TEXMTX9);
    const uint8_t* color = Ky3DShadowCur ? Ky3DShadowCur->color : nullptr;
    static const uint8_t kNone[4] = {0, 0, 0, 0};
    if (!color)
        color = kNone;
    Ky3DTevOp noclamp;
    noclamp.clamp = 0;
    if (cd && (cd->flags & KY3D_CONST_SHADOW_LEVEL)) {
        KonstValueSet(s, cd->shadowLevel);
        Ky3DTevOrder(s, t, c.shadowMap, GX_COLOR0A0);
        Ky3DTevOp reg1;
        reg1.out = GX_TEVREG1;
        Ky3DTevCol(s, GX_CC_ZERO, GX_CC_KONST, GX_CC_TEXC, GX_CC_ZERO, reg1);
        reg1.clamp = 0;
        Ky3DTevAlp(s, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_KONST, reg1);
        ++s;
        KonstColorSet(s, color);
        Ky3DTevOrder(s, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR0A0);
        Ky3DTevCol(s, GX_CC_CPREV, GX_CC_KONST, GX_CC_C1, GX_CC_ZERO);
    } else {
        KonstColorSet(s, color);
        Ky3DTevOrder(s, t, c.shadowMap, GX_COLOR0A0);
        Ky3DTevCol(s, GX_CC_CPREV, GX_CC_KONST, GX_CC_TEXC, GX_CC_ZERO);
    }
    Ky3DTevAlp(s, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_APREV, noclamp);
    return s + 1;
}

void ProjStageSet(uint32_t s, int32_t b, uint32_t t, uint32_t map, uint32_t mtx) {
    Ky3DTexGen(t, GX_TG_MTX3x4, GX_TG_POS, mtx);
    Ky3DTevOrder(s, t, map, GX_COLOR0A0);
    KonstValueSet(s, b >= 0 && b < KY3D_PROJECTION_MAX ? Ky3DProjection[b].color[3] : 0);
    Ky3DTevOp reg2;
    reg2.out = GX_TEVREG2;
    Ky3DTevCol(s, GX_CC_ZERO, GX_CC_TEXA, GX_CC_KONST, GX_CC_ZERO, reg2);
    reg2.clamp = 0;
    Ky3DTevAlp(s, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_APREV, reg2);
    Ky3DTevOrder(s + 1, t, map, GX_COLOR0A0);
    Ky3DTevCol(s + 1, GX_CC_CPREV, GX_CC_TEXC, GX_CC_C2, GX_CC_ZERO);
    Ky3DTevOp noclamp;
    noclamp.clamp = 0;
    Ky3DTevAlp(s + 1, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_APREV, noclamp);
}

void ReflectMtxSet(Ky3DDrawEntry* e) {
    c.perEntry = 1;
    const Vec3& s = e->scale;
    if (s.x == 0.0f && s.y == 0.0f && s.z == 0.0f)
        return;
    Mtx34 r, m;
    PSMTXScale(r, 1.0f / s.x, 1.0f / s.y, 1.0f / s.z);
    PSMTXConcat(e->matrix, r, r);
    r[0][3] = r[1][3] = r[2][3] = 0.0f;
    PSMTXTrans(m, 0.5f, 0.5f, 0.0f);
    PSMTXConcat(m, r, m);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            m[i][j] *= -0.48f;
    Ky3DTexMtxLoad(m, GX_TEXMTX8, GX_MTX2x4);
}

void HiliteMtxSet(Ky3DDrawEntry* e) {
    Mtx34& h = c.hiliteMtx;
    memset(h, 0, sizeof h);
    const Vec3& s = e->scale;
    if (s.x == 0.0f && s.y == 0.0f && s.z == 0.0f)
        return;
    uint32_t index = e->model->hiliteLight;
    if (index >= KY3D_LIGHT_MAX)
        return;
    const KY3DLIGHT& l = Ky3DLight[index];
    Vec3 d = l.dir;
    if (Ky3DLightState(&l) < 0)
        PSMTXMultVecSR(Ky3DCameraMtx, &l.dir, &d);
    const Vec3 eye = {0.0f, 0.0f, -1.0f};
    float dot = (d.x * eye.x + d.y * eye.y + d.z * eye.z) * 10000.0f;
    int32_t q = dot <= -32768.0f ? -32768 : dot > 32767.0f ? 32767 : static_cast<int32_t>(dot);
    if (q == -10000)
        return;
    Vec3 half;
    VECHalfAngle(&d, &eye, &half);
    half = {-half.x, -half.y, -half.z};
    Mtx34 n, r;
    PSMTXScale(r, 1.0f / s.x, 1.0f / s.y, 1.0f / s.z);
    PSMTXConcat(e->matrix, r, r);
    r[0][3] = r[1][3] = r[2][3] = 0.0f;
    if (!PSMTXInvXpose(r, n))
        return;
    Mtx34 rot;
    if (q == 10000) {
        PSMTXIdentity(rot);
    } else {
        Vec3 axis;
        VECCrossProduct(&half, &eye, &axis);
        float cosv = half.x * eye.x + half.y * eye.y + half.z * eye.z;
        cosv = cosv > 1.0f ? 1.0f : cosv < -1.0f ? -1.0f : cosv;
        if (axis.x == 0.0f && axis.y == 0.0f && axis.z == 0.0f)
            PSMTXIdentity(rot);
        else
            PSMTXRotAxisRad(rot, &axis, acosf(cosv));
    }
    Mtx34 t;
    PSMTXTrans(t, 0.5f, 0.5f, 0.0f);
    PSMTXConcat(rot, n, n);
    PSMTXConcat(t, n, h);
}

void Ky3DLightChanSet(KY3DMODEL* model, uint32_t flags, float x) {
    c.lightKey = 0;
    c.lightMask = Ky3DModelLightLoad(model, Ky3DCameraMtx, Ky3DCameraMtxInvT, x);
    uint32_t mask = c.lightMask;
    uint32_t b = (flags & 1) ? GX_SRC_VTX : GX_SRC_REG;
    uint8_t vb = (flags & 1) ? 1 : 0;
    if (x != 0.0f) {
        GXSetNumChans(2);
        GXSetChanCtrl(GX_COLOR0, 1, GX_SRC_REG, b, mask, GX_DF_CLAMP, GX_AF_NONE);
        GXSetChanCtrl(GX_COLOR1, 1, GX_SRC_REG, b, mask, GX_DF_NONE, GX_AF_SPEC);
        GXSetChanCtrl(GX_ALPHA0, vb, GX_SRC_REG, GX_SRC_VTX, mask, GX_DF_CLAMP, GX_AF_NONE);
        GXSetChanCtrl(GX_ALPHA1, vb, GX_SRC_REG, GX_SRC_VTX, mask, GX_DF_CLAMP,
                      vb ? GX_AF_SPEC : GX_AF_NONE);
    } else {
        GXSetNumChans(1);
        GXSetChanCtrl(GX_COLOR0, (flags & 2) ? 0 : 1, GX_SRC_REG, b, mask, GX_DF_CLAMP, GX_AF_SPOT);
        GXSetChanCtrl(GX_ALPHA0, vb, GX_SRC_REG, GX_SRC_VTX, mask, GX_DF_CLAMP,
                      vb ? GX_AF_SPOT : GX_AF_NONE);
        GXSetChanCtrl(GX_COLOR1A1, 0, GX_SRC_REG, GX_SRC_REG, 0, GX_DF_NONE, GX_AF_NONE);
    }
}

void Ky3DLight0Set(const Vec3* pos, const Vec3* dir, const uint8_t* color, const uint8_t* ambient,
                   const uint8_t* material) {
    GXLightObj obj;
    memset(&obj, 0, sizeof obj);
    GXInitLightAttn(&obj, 1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f);
    GXInitLightSpot(&obj, 20.0f, GX_SP_COS);
    GXInitLightPos(&obj, pos->x, pos->y, pos->z);
    GXInitLightDir(&obj, dir->x, dir->y, dir->z);
    GXInitLightColor(&obj, GXColor{color[0], color[1], color[2], 255});
    GXLoadLightObjImm(&obj, GX_LIGHT0);
    GXSetChanAmbColor(GX_COLOR0A0, GXColor{ambient[0], ambient[1], ambient[2], 255});
    GXSetChanMatColor(GX_COLOR0A0, GXColor{material[0], material[1], material[2], 255});
}

void Ky3DSceneLightSet(const Vec3* pos, const Vec3* dir, const uint8_t* color,
                       const uint8_t* ambient, const uint8_t* material) {
    Ky3DLight0Set(pos, dir, color, ambient, material);
}
}

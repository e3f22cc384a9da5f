// The water surface's passes after its layer: the submerged view, the frame restored,
// the warped surface with reflection, tint and highlight, then the ripples.
#include "src/game/scene3d/water.h"

#include "src/game/gx_enums.h"
#include "src/game/scene3d/camera.h"
#include "src/game/scene3d/draw_cache.h"
#include "src/game/scene3d/effects.h"
#include "src/game/scene3d/scene_state.h"
#include "src/game/sprite.h"

#include "graphics/gx_front/gx.h"
#include "runtime/gx_bridge/framescope.h"
#include "runtime/gx_bridge/prism_bridge.h"

#include <cmath>
#include <initializer_list>

namespace {
constexpr uint32_t kRGB565 = 4;
constexpr uint32_t kLequal = 3, kGreater = 4;
constexpr uint32_t kTexMtx2 = 36;
constexpr uint32_t kCoord1 = 1, kCoord2 = 2, kCoord3 = 3;
constexpr uint32_t kMap2 = 2, kMap3 = 3;
constexpr uint32_t kIndScale1 = 0;
constexpr double kQuarterTurn = 1.5707963267948966;

void buffer_load(void* data, int16_t w, int16_t h, uint32_t map) {
    GXTexObj obj;
    GXInitTexObj(&obj, data, static_cast<uint16_t>(w), static_cast<uint16_t>(h), kRGB565, GX_CLAMP,
                 GX_CLAMP, 0);
    GXInitTexObjLOD(&obj, GX_LINEAR, GX_LINEAR, 0, 0, 0, 0, 0, GX_ANISO_1);
    framescope_load_tex_obj(&obj, map);
}

void anim_load(KYANM* anim, uint32_t map) {
    KySprTexLoad(anim, 0, static_cast<int32_t>(map), GX_REPEAT, GX_REPEAT, 1);
}

void base_stage() {
    Ky3DTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR0A0);
    Ky3DTevCol(GX_TEVSTAGE0, GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_TEXC);
    Ky3DTevAlp(GX_TEVSTAGE0, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_KONST);
    framescope_kalpha_sel(GX_TEVSTAGE0, GX_TEV_KASEL_1);
}

void konst_alpha(uint32_t stage) {
    Ky3DTevAlp(stage, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_KONST);
    framescope_kalpha_sel(stage, GX_TEV_KASEL_1);
}

void plain_pipeline() {
    framescope_blend_mode(GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, GX_LO_NOOP);
    gx_load_pos_mtx_bridge(Ky3DCameraMtx, GX_PNMTX0);
    GXSetCurrentMtx(GX_PNMTX0);
    GXSetNumChans(0);
    for (uint32_t ch : {GX_COLOR0A0, GX_COLOR1A1})
        GXSetChanCtrl(ch, 0, GX_SRC_REG, GX_SRC_REG, 0, GX_DF_CLAMP, GX_AF_NONE);
}

// The screen position of a world point as texture coordinates: P x view.
void screen_mtx(const Mtx34 P, const Mtx34 view, uint32_t id, uint32_t coord) {
    Mtx34 m;
    PSMTXConcat(P, view, m);
    Ky3DTexMtxLoad(m, id, GX_MTX3x4);
    Ky3DTexGen(coord, GX_TG_MTX3x4, GX_TG_POS, id);
}

// Stage 1: the reflection from a camera mirrored about the light's half angle, mixed in
// by the weight colour's RGB.
void reflect_stage(const KY3DCAMERA& cam, const Mtx34 P) {
    Vec3 v, L = {0.0f, -1.0f, -0.3f}, hv, eye;
    VECSubtract(&cam.target, &cam.pos, &v);
    PSVECNormalize(&L, &L);
    float len = PSVECMag(&v);
    Vec3 unit;
    VECScale(&v, &unit, len > 0.0f ? -1.0f / len : 0.0f);
    VECSubtract(&unit, &L, &hv);
    PSVECNormalize(&hv, &hv);
    VECScale(&hv, &eye, len);
    VECAdd(&cam.target, &eye, &eye);
    Mtx34 R;
    MTXLookAt(R, &eye, &cam.up, &cam.target);
    screen_mtx(P, R, GX_TEXMTX1, kCoord1);
    Ky3DTevOrder(GX_TEVSTAGE1, kCoord1, kMap2, GX_COLOR0A0);
    Ky3DTevCol(GX_TEVSTAGE1, GX_CC_CPREV, GX_CC_TEXC, GX_CC_C0, GX_CC_ZERO);
    konst_alpha(GX_TEVSTAGE1);
}

void warp(uint32_t indStage, uint32_t tevStage, uint32_t coord) {
    GXSetIndTexOrder(indStage, coord, GX_TEXMAP1);
    GXSetIndTexCoordScale(indStage, kIndScale1, kIndScale1);
    GXSetTevIndWarp(tevStage, indStage, 1, 0, GX_ITM_0);
}

void scroll_mtx() {
    const KY3DWATER& w = Ky3DWater;
    Mtx34 s, t;
    PSMTXScale(s, w.scrollScale.x, w.scrollScale.y, w.scrollScale.z);
    PSMTXTrans(t, w.scrollPos.x, w.scrollPos.y, w.scrollPos.z);
    PSMTXConcat(s, t, s);
    Ky3DTexMtxLoad(s, kTexMtx2, GX_MTX2x4);
}

// Maps 0 (the submerged view), 1 (the warp picture) and 2 (the reflection), coordinate
// 0, the base stage and the reflection stage; the number of stages set up.
uint32_t view_stages(const KY3DCAMERA& cam, const Mtx34 P, KYANM* warpAnim) {
    const KY3DWATER& w = Ky3DWater;
    buffer_load(w.capture, w.w, w.h, GX_TEXMAP0);
    anim_load(warpAnim, GX_TEXMAP1);
    if (w.reflect)
        anim_load(w.reflect, kMap2);
    screen_mtx(P, Ky3DCameraMtx, GX_TEXMTX0, GX_TEXCOORD0);
    base_stage();
    GXSetTevColor(GX_TEVREG0, w.weight);
    if (!w.reflect)
        return 1;
    reflect_stage(cam, P);
    return 2;
}

// The warp of stage 0, and of the reflection stage, by coordinate `coord` on map 1; the
// number of indirect stages.
uint32_t warps(uint32_t coord, const float mtx[2][3]) {
    warp(0, GX_TEVSTAGE0, coord);
    GXSetIndTexMtx(GX_ITM_0, mtx, -1);
    uint32_t ind = 1;
    if (Ky3DWater.reflect) {
        warp(1, GX_TEVSTAGE1, coord);
        ind = 2;
    }
    GXSetNumIndStages(static_cast<uint8_t>(ind));
    return ind;
}

void surface(const KY3DCAMERA& cam, const Mtx34 P) {
    KY3DWATER& w = Ky3DWater;
    uint32_t stages = view_stages(cam, P, w.bump);
    if (w.hilite)
        anim_load(w.hilite, kMap3);
    if (w.tintMode & 0xF) {
        GXSetTevColor(GX_TEVREG1, w.tint);
        uint32_t s = stages++;
        Ky3DTevOrder(s, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR0A0);
        Ky3DTevOp sub;
        sub.op = GX_TEV_SUB;
        if (w.tintMode & 0x1)
            Ky3DTevCol(s, GX_CC_C1, GX_CC_ZERO, GX_CC_ZERO, GX_CC_CPREV);
        else if (w.tintMode & 0x2)
            Ky3DTevCol(s, GX_CC_C1, GX_CC_ZERO, GX_CC_ZERO, GX_CC_CPREV, sub);
        else if (w.tintMode & 0x4)
            Ky3DTevCol(s, GX_CC_ZERO, GX_CC_C1, GX_CC_CPREV, GX_CC_ZERO);
        else
            Ky3DTevCol(s, GX_CC_C1, GX_CC_CPREV, GX_CC_A1, GX_CC_ZERO);
        konst_alpha(s);
    }
    if (w.hilite) {
        uint32_t s = stages++;
        Ky3DTevOrder(s, kCoord2, kMap3, GX_COLOR0A0);
        Ky3DTevCol(s, GX_CC_ZERO, GX_CC_TEXC, GX_CC_A0, GX_CC_CPREV);
        konst_alpha(s);
    }
    GXSetNumTexGens(3);
    framescope_num_tev_stages(static_cast<uint8_t>(stages));
    scroll_mtx();
    Ky3DTexGen(kCoord2, GX_TG_MTX2x4, GX_TG_TEX0, kTexMtx2);
    uint32_t ind = warps(kCoord2, w.warp);
    w.surfaceStages = static_cast<uint8_t>(stages);
    w.surfaceIndStages = static_cast<uint8_t>(ind);
    plain_pipeline();
    framescope_zmode(1, kLequal, 1);
    Ky3DWaterQuadDraw(&w.cornerA, &w.cornerB);
}

void ripple(KY3DWATERRIPPLE& r, const KY3DCAMERA& cam, const Mtx34 P) {
    KY3DWATER& w = Ky3DWater;
    uint32_t stages = view_stages(cam, P, w.ripple);
    GXSetTevColor(GX_TEVREG1, GXColor{16, 16, 16, Ky3DWaterRippleAlpha(r.age, w.rippleLife)});
    Ky3DTexGen(kCoord2, GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY);
    uint32_t s = stages++;
    Ky3DTevOrder(s, kCoord2, GX_TEXMAP1, GX_COLOR0A0);
    Ky3DTevCol(s, GX_CC_C1, GX_CC_ZERO, GX_CC_ZERO, GX_CC_CPREV);
    Ky3DTevAlp(s, GX_CA_ZERO, GX_CA_TEXA, GX_CA_A1, GX_CA_ZERO);
    GXSetNumTexGens(4);
    framescope_num_tev_stages(static_cast<uint8_t>(stages));
    Ky3DTexGen(kCoord3, GX_TG_MTX2x4, GX_TG_TEX0, kTexMtx2);
    warps(kCoord3, r.warp);
    GXSetAlphaCompare(GX_GEQUAL, 1, GX_AOP_AND, GX_GEQUAL, 1);
    plain_pipeline();
    framescope_zmode(1, kLequal, 0);
    float h = Ky3DWaterRippleHalfSize(r, w.rippleLife);
    Vec3 a = {r.pos.x - h, r.pos.y, r.pos.z - h}, b = {r.pos.x + h, r.pos.y, r.pos.z + h};
    Ky3DWaterQuadDraw(&a, &b);
}
} // namespace

uint8_t Ky3DWaterRippleAlpha(float age, float life) {
    double full = 0.6 * life;
    if (age <= full)
        return 230;
    double a = (1.0 + (age - full) / (-0.4 * life)) * 230.0;
    return a <= 0.0 ? 0 : a >= 255.0 ? 255 : static_cast<uint8_t>(a);
}

float Ky3DWaterRippleHalfSize(const KY3DWATERRIPPLE& r, float life) {
    double t = life != 0.0f ? r.age / life : 0.0;
    return static_cast<float>(0.5 * r.startSize +
                              0.5 * (r.endSize - r.startSize) * std::sin(t * kQuarterTurn));
}

extern "C" {
void Ky3DWaterQuadDraw(const Vec3* a, const Vec3* b) {
    GXClearVtxDesc();
    GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
    GXSetVtxDesc(GX_VA_TEX0, GX_DIRECT);
    GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_POS, GX_POS_XYZ, GX_F32, 0);
    GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_TEX0, GX_TEX_ST, GX_F32, 0);
    GXSetZCompLoc(1);
    gx_begin_bridge(GX_QUADS, GX_VTXFMT0, 4);
    GXPosition3f32(a->x, a->y, a->z);
    GXTexCoord2f32(0.0f, 0.0f);
    GXPosition3f32(b->x, b->y, a->z);
    GXTexCoord2f32(1.0f, 0.0f);
    GXPosition3f32(b->x, b->y, b->z);
    GXTexCoord2f32(1.0f, 1.0f);
    GXPosition3f32(a->x, a->y, b->z);
    GXTexCoord2f32(0.0f, 1.0f);
    gx_end_bridge();
}

void Ky3DWaterDraw(int32_t) {
    KY3DWATER& w = Ky3DWater;
    if (!Ky3DWaterCreated() || !(Ky3DCameraBit & w.cameraMask) || !w.capture || !w.frame ||
        !w.bump)
        return;
    int16_t camera = Ky3DCameraNo;
    if (camera < 0 || camera >= KY3D_CAMERA_MAX)
        return;
    const KY3DCAMERA& cam = Ky3DCamera[camera];
    Mtx34 P;
    MTXLightPerspective(P, cam.fov, cam.aspect, 0.5f, -0.5f, 0.5f, 0.5f);
    Vec3 a = w.cornerA, b = w.cornerB;
    a.y += w.depth;
    b.y += w.depth;

    Ky3DScreenCopyTex(0, 0, 640, 480, kRGB565, 0, w.frame);
    // Wherever something nearer than the raised surface was drawn, the picture from
    // before the layer goes back.
    buffer_load(w.capture, w.w, w.h, GX_TEXMAP0);
    screen_mtx(P, Ky3DCameraMtx, GX_TEXMTX1, GX_TEXCOORD0);
    GXSetNumTexGens(1);
    base_stage();
    framescope_num_tev_stages(1);
    GXSetNumIndStages(0);
    GXSetTevDirect(GX_TEVSTAGE0);
    plain_pipeline();
    framescope_zmode(1, kGreater, 0);
    Ky3DWaterQuadDraw(&a, &b);
    Ky3DScreenCopyTex(0, 0, 640, 480, kRGB565, w.half, w.capture);
    buffer_load(w.frame, 640, 480, GX_TEXMAP0);
    framescope_zmode(0, GX_ALWAYS, 0);
    Ky3DWaterQuadDraw(&a, &b);

    surface(cam, P);
    for (KY3DWATERRIPPLE& r : w.ripples) {
        if (r.age == -1)
            continue;
        if (w.ripple)
            ripple(r, cam, P);
        ++r.age;
        if (r.age > w.rippleLife)
            r.age = -1;
    }
    GXSetNumIndStages(0);
    GXSetTevDirect(GX_TEVSTAGE0);
    GXSetTevDirect(GX_TEVSTAGE1);
    GXSetTexCoordScaleManually(0, 0, 0, 0);
    Ky3DDrawCachesReset();
}
}

// The exit's effects: the five sparkles that trail the chosen bookmark, and the ripple
// that warps a grab of the whole frame as the screen ends.
#include "src/REL/fileseldll/filesel.h"

#include "graphics/gx_front/gx.h"
#include "graphics/gx_front/gxmath.h"
#include "runtime/gx_bridge/framescope.h"
#include "runtime/gx_bridge/prism_bridge.h"
#include "runtime/memory/game_heaps.h"
#include "src/game/data.h"
#include "src/game/gx_enums.h"
#include "src/game/objman.h"
#include "src/game/scene3d/camera.h"
#include "src/game/scene3d/draw.h"
#include "src/game/scene3d/draw_cache.h"
#include "src/game/scene3d/effects.h"
#include "src/game/scene3d/emitter.h"
#include "src/game/scene3d/model.h"
#include "src/game/scene3d/object_query.h"
#include "src/game/scene3d/particles.h"
#include "src/game/scene3d/scene_state.h"
#include "src/game/sprite.h"

#include <cmath>
#include <cstring>

int16_t FileSelSparkle[FILESEL_SPARKLES] = {-1, -1, -1, -1, -1};
FILESELRIPPLE FileSelRipple[FILESEL_RIPPLES];
OMOBJECT* FileSelRippleObject;

namespace {
constexpr uint32_t kTag = 0x10000000;
constexpr uint32_t kRGB565 = 4;
constexpr int16_t kGrabSlot = 10;
constexpr int16_t kGrabW = 640, kGrabH = 480;
constexpr uint32_t kTexMtxWarp0 = 33, kTexMtxWarp1 = 36; // GX_TEXMTX1, GX_TEXMTX2
constexpr uint32_t kCoord1 = 1, kCoord2 = 2, kMap2 = 2;
constexpr uint32_t kIndScale1 = 0, kBlendNone = 0;
constexpr float kSparkleOffset[FILESEL_SPARKLES][2] = {
    {0, 0}, {40, 10}, {-40, 10}, {20, -40}, {-20, -40}};

// Small white stars that rise and fade.
const Ky3DEmitterParam kSparkleParam = {
    30, 1.0f, 5.0f, 30.0f, {0, -0.05f, 0}, 2.0f, 0.96f, 24.0f, -0.6f, 1,
    {{255, 255, 255, 255}},
    {{255, 230, 120, 0}},
};

KYANM* s_warp[2];
void* s_grab;

void* read(uint32_t num) {
    return KyDataSelHeapReadNum(num, kTag, 2);
}

void sparkles_hidden(bool hidden) {
    for (int16_t e : FileSelSparkle)
        if (e >= 0) {
            if (hidden)
                Ky3DEffAttrSet(e, KY3D_EMITTER_STOP);
            else
                Ky3DEffAttrReset(e, KY3D_EMITTER_STOP);
        }
}

void sparkle_proc() {
    int16_t box = static_cast<int16_t>(reinterpret_cast<intptr_t>(KyPrcSelf()->user));
    int16_t bm = FileSelBox[box].bookmark;
    sparkles_hidden(false);
    for (;;) {
        Mtx34 m;
        bool above = false;
        if (bm >= 0 && FileSelObjectFound(bm, "siori_fix02-siori_waku")) {
            ObjPosGet(bm, "siori_fix02-siori_waku", m);
            above = m[1][3] > 0;
        }
        sparkles_hidden(!above);
        if (above)
            for (int i = 0; i < FILESEL_SPARKLES; ++i) {
                int16_t e = FileSelSparkle[i];
                if (e < 0)
                    continue;
                Vec3 off{kSparkleOffset[i][0], kSparkleOffset[i][1], 0}, p;
                PSMTXMultVec(m, &off, &p);
                Ky3DEffPosSet(e, p.x, p.y, p.z);
                float dx = p.x - m[0][3], dy = p.y - m[1][3], dz = p.z - m[2][3];
                float len = sqrtf(dx * dx + dy * dy + dz * dz);
                float k = len > 0 ? 1 / len : 0;
                Ky3DEffVecSet(e, dx * k, -0.5f, dz * k);
            }
        KyPrcYield();
    }
}

void ripple_grab(int32_t) {
    if (s_grab)
        Ky3DScreenCopyTex(0, 0, kGrabW, kGrabH, kRGB565, 0, s_grab);
}

// The grabbed frame through a warp driven by the two warp pictures, tinted by the
// ripple's colour: one indirect stage, two TEV stages.
void ripple_draw(Ky3DDrawEntry* entry, VXMMaterial*) {
    const auto* r = static_cast<const FILESELRIPPLE*>(entry->model->hookData);
    int16_t camera = Ky3DCameraNo;
    if (!r || !s_grab || camera < 0 || camera >= KY3D_CAMERA_MAX)
        return;
    const KY3DCAMERA& cam = Ky3DCamera[camera];
    GXTexObj obj;
    GXInitTexObj(&obj, s_grab, kGrabW, kGrabH, kRGB565, GX_CLAMP, GX_CLAMP, 0);
    GXInitTexObjLOD(&obj, GX_LINEAR, GX_LINEAR, 0, 0, 0, 0, 0, GX_ANISO_1);
    framescope_load_tex_obj(&obj, GX_TEXMAP0);
    for (int i = 0; i < 2; ++i)
        if (s_warp[i])
            KySprTexLoad(s_warp[i], 0, static_cast<int32_t>(GX_TEXMAP1) + i, GX_REPEAT, GX_REPEAT, 1);

    // Coordinate 0: where the mesh lies on the screen.
    Mtx34 P, m;
    MTXLightPerspective(P, cam.fov, cam.aspect, 0.5f, -0.5f, 0.5f, 0.5f);
    PSMTXConcat(P, entry->matrix, m);
    Ky3DTexMtxLoad(m, GX_TEXMTX0, GX_MTX3x4);
    Ky3DTexGen(GX_TEXCOORD0, GX_TG_MTX3x4, GX_TG_POS, GX_TEXMTX0);
    // Coordinates 1 and 2: the warp pictures over the mesh, scrolling against each other.
    Mtx34 s;
    PSMTXScale(s, r->warpScale, r->warpScale, 1);
    s[0][3] = r->scroll;
    s[1][3] = r->scroll;
    Ky3DTexMtxLoad(s, kTexMtxWarp0, GX_MTX2x4);
    Ky3DTexGen(kCoord1, GX_TG_MTX2x4, GX_TG_POS, kTexMtxWarp0);
    s[0][3] = -r->scroll;
    s[1][3] = r->scroll * 0.5f;
    Ky3DTexMtxLoad(s, kTexMtxWarp1, GX_MTX2x4);
    Ky3DTexGen(kCoord2, GX_TG_MTX2x4, GX_TG_POS, kTexMtxWarp1);
    GXSetNumTexGens(3);

    GXSetIndTexOrder(GX_INDTEXSTAGE0, kCoord1, GX_TEXMAP1);
    GXSetIndTexCoordScale(GX_INDTEXSTAGE0, kIndScale1, kIndScale1);
    const float warp[2][3] = {{r->warp[0], 0, 0}, {0, r->warp[1], 0}};
    GXSetIndTexMtx(GX_ITM_0, warp, 1);
    GXSetTevIndWarp(GX_TEVSTAGE0, GX_INDTEXSTAGE0, 1, 0, GX_ITM_0);
    GXSetTevDirect(GX_TEVSTAGE1);
    GXSetNumIndStages(1);

    Ky3DTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR_NULL);
    Ky3DTevCol(GX_TEVSTAGE0, GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_TEXC);
    Ky3DTevAlp(GX_TEVSTAGE0, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_KONST);
    framescope_kalpha_sel(GX_TEVSTAGE0, GX_TEV_KASEL_1);
    // The second warp picture's brightness lifts the tint where it is light.
    GXSetTevColor(GX_TEVREG0, GXColor{r->color[0], r->color[1], r->color[2], 255});
    Ky3DTevOrder(GX_TEVSTAGE1, kCoord2, kMap2, GX_COLOR_NULL);
    Ky3DTevCol(GX_TEVSTAGE1, GX_CC_ZERO, GX_CC_TEXC, GX_CC_C0, GX_CC_CPREV);
    Ky3DTevAlp(GX_TEVSTAGE1, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_APREV);
    framescope_num_tev_stages(2);
    GXSetNumChans(0);
    framescope_blend_mode(kBlendNone, GX_BL_ONE, GX_BL_ZERO, GX_LO_NOOP);
}

void ripple_idle(OMOBJECT*) {}

void ripple_step(OMOBJECT* o) {
    bool live = false;
    for (FILESELRIPPLE& r : FileSelRipple) {
        if (r.time <= 0)
            continue;
        FileSelRippleParamSet(&r);
        if (--r.time == 0 && r.model >= 0)
            Ky3DModelAttrSet(r.model, KY3D_ATTR_DISPOFF);
        live = live || r.time > 0;
    }
    if (!live) {
        Ky3DLayerHookReset(kGrabSlot);
        o->func = ripple_idle;
    }
}

void ripple_setup(OMOBJECT* o) {
    omObjStatSet(o, OM_STAT_NOCOPY);
    for (KYANM*& w : s_warp)
        if (void* d = read(0x230019))
            w = KySprAnimRead(d);
    s_grab = KyMemDirectMallocNum(HEAP_MODEL, uint32_t{kGrabW} * kGrabH * 2, kTag);
    for (int n = 0; n < FILESEL_RIPPLES; ++n) {
        FILESELRIPPLE& r = FileSelRipple[n];
        memset(&r, 0, sizeof r);
        r.model = -1;
        void* d = read(0x230018);
        int16_t id = d ? Ky3DModelCreate(d) : int16_t{-1};
        if (id < 0)
            continue;
        r.model = id;
        if (n < o->mdlcnt)
            o->model[n] = id;
        Ky3DModelPosSet(id, 0, 0, 0);
        Ky3DModelRotSet(id, 90, 0, 0);
        Ky3DModelScaleSet(id, 0.1f, 0.1f, 0.1f);
        Ky3DModelCameraSet(id, 2);
        Ky3DModelLayerSet(id, 3);
        Ky3DModelAttrSet(id, KY3D_ATTR_DISPOFF);
        if (KY3DMODEL* m = Ky3DModelLive("FileSelRippleObj", id)) {
            m->userWork = reinterpret_cast<void*>(ripple_draw);
            m->hookData = &r;
        }
    }
    o->func = ripple_idle;
}
} // namespace

extern "C" void FileSelRippleParamSet(FILESELRIPPLE* r) {
    float k = static_cast<float>(r->time) / 120.0f;
    r->warp[0] = r->warp[1] = 0.09f * k;
    r->warp[2] = 0;
    r->scroll = -0.02f * k;
    r->warpScale = 0.01f;
    float fade = (static_cast<float>(r->time) - 80.0f) / 40.0f;
    if (fade >= 0) {
        r->color[1] = static_cast<uint8_t>(16 * fade);
        r->color[2] = static_cast<uint8_t>(64 * fade);
    }
}

extern "C" void FileSelRippleCreate(void) {
    memset(FileSelRipple, 0, sizeof FileSelRipple);
    for (FILESELRIPPLE& r : FileSelRipple)
        r.model = -1;
    s_grab = nullptr;
    s_warp[0] = s_warp[1] = nullptr;
    FileSelRippleObject = omAddObj(FileSelObjMan, 4096, 16, 16, -1, ripple_setup);
}

extern "C" void FileSelRippleStart(float x, float y, float z) {
    int n = FileSelRipple[0].time > 0 && FileSelRipple[1].time <= 0 ? 1 : 0;
    FILESELRIPPLE& r = FileSelRipple[n];
    r.time = 120;
    r.color[0] = r.color[1] = r.color[2] = 0;
    FileSelRippleParamSet(&r);
    if (r.model >= 0) {
        Ky3DModelAttrReset(r.model, KY3D_ATTR_DISPOFF);
        Ky3DModelPosSet(r.model, x, y, z);
        Ky3DModelRotSet(r.model, 90, 0, 0);
        Ky3DModelScaleSet(r.model, 1, 1, 1);
    }
    Ky3DLayerHookAllSet(kGrabSlot, ripple_grab);
    if (FileSelRippleObject)
        FileSelRippleObject->func = ripple_step;
}

extern "C" void FileSelSparkleCreate(void) {
    KYANM* anim = nullptr;
    if (void* d = read(0x210000))
        anim = KySprAnimRead(d);
    for (int16_t& e : FileSelSparkle) {
        e = anim ? Ky3DEffCreate(anim, 100, &kSparkleParam) : int16_t{-1};
        if (e < 0)
            continue;
        Ky3DEffAttrSet(e, 0x64);
        int16_t model = Ky3DEffModelGet(e);
        Ky3DParticleAttrSet(model, 1);
        Ky3DEffRotSet(e, 90, 0, 0);
        Ky3DModelCameraSet(model, 2);
        Ky3DModelLayerSet(model, 4);
        Ky3DEffAttrSet(e, KY3D_EMITTER_STOP);
    }
}

extern "C" void FileSelSparkleStart(int16_t box) {
    if (box < 0 || box >= FILESEL_BOXES)
        return;
    if (KYPROCESS* p = FileSelPrcCreate(sparkle_proc, 256, 4096))
        p->user = reinterpret_cast<void*>(static_cast<intptr_t>(box));
}

// The 3D manager's tables: their initialisation, the global reset and the setters of
// fog, background, pause, factors and layer hooks.
#include "src/game/scene3d/builtin_textures.h"
#include "src/game/scene3d/draw.h"
#include "src/game/scene3d/emitter.h"
#include "src/game/scene3d/motion.h"
#include "src/game/scene3d/scene_state.h"
#include "src/game/scene3d/texanim.h"

#include "src/game/anm_fatal.h"
#include "src/game/anm_native.h"

#include "features/features.h"
#include "runtime/memory/game_heaps.h"

#include <cstdio>
#include <cstring>

extern "C" {
KY3DMODEL* Ky3DModel;
int32_t Ky3DModelEnd;
KY3DCAMERA Ky3DCamera[KY3D_CAMERA_MAX];
uint16_t Ky3DCameraExistF;
uint16_t layerNum[KY3D_LAYER_MAX];
Ky3DLayerHookFunc Ky3DLayerHook[KY3D_CAMERA_MAX][KY3D_HOOK_SLOT_MAX];
GXColor Ky3DBGColor;
KY3DFOG Ky3DFog;
int16_t Ky3DPauseF;
int16_t Ky3DReflectModel = -1;
int16_t Ky3DDrawSyncSkip;
float Ky3DFactor[3] = {1.0f, 1.0f, 1.0f};
int16_t Ky3DReflectTexNo;
int32_t Ky3DAlphaLightF;
KYANM* Ky3DReflectTex[KY3D_REFLECT_TEX_MAX];
KYANM* Ky3DBuiltinTex[5];

int16_t Ky3DCameraNo;
uint16_t Ky3DCameraBit;
Mtx34 Ky3DCameraMtx;
Mtx34 Ky3DCameraMtxInvT;
int32_t Ky3DShadowPassF;
int32_t Ky3DPolyCnt, Ky3DMatChgCnt;
int32_t Ky3DPolyCntPrev, Ky3DMatChgCntPrev;

KY3DSHADOW Ky3DShadowSlot[KY3D_SHADOW_SLOT_MAX];
KY3DSHADOW Ky3DProjection[KY3D_PROJECTION_MAX];
KY3DSHADOW* Ky3DShadowCur = &Ky3DShadowSlot[0];
int16_t Ky3DShadowCasterNum;
int16_t Ky3DShadowSlotMask;
int32_t Ky3DShadowSwitch;
int16_t Ky3DProjectionNum;
int16_t Ky3DCamSwitch;
int32_t Ky3DDrawFlag;
}

namespace {
// The reflection table's own first picture, which entry 0 returns to at every reset.
KYANM* s_reflect_builtin;

void hooks_clear() {
    memset(Ky3DLayerHook, 0, sizeof Ky3DLayerHook);
}

void fog_off() {
    Ky3DFog.type = 0;
    GXSetFog(0, 0.0f, 0.0f, 0.0f, 0.0f, Ky3DBGColor);
}

KYANM* builtin(int32_t i) {
    const Ky3DBuiltinImageRecord& r = Ky3DBuiltinImage[i];
    return anm_native_load_keep(const_cast<uint8_t*>(r.data), r.size);
}

void textures_make() {
    // The images are held in the program: one load serves the run, until the heaps holding
    // their animations are made anew.
    if (s_reflect_builtin && anm_cache_has_anim(s_reflect_builtin))
        return;
    for (int32_t i = 0; i < KY3D_REFLECT_TEX_MAX; ++i)
        Ky3DReflectTex[i] = builtin(i);
    for (int32_t i = 0; i < 5; ++i)
        Ky3DBuiltinTex[i] = builtin(KY3D_REFLECT_TEX_MAX + i);
    s_reflect_builtin = Ky3DReflectTex[0];
}

void model_table_make() {
    const uint32_t bytes = sizeof(KY3DMODEL) * KY3D_MODEL_MAX;
    // A table from an earlier start whose heap was made again is not ours any more.
    if (!Ky3DModel || jbx_heap_block_size(Ky3DModel) < bytes)
        Ky3DModel = static_cast<KY3DMODEL*>(KyMemDirectMalloc(0, bytes));
    if (!Ky3DModel) {
        fprintf(stderr, "[FATAL] 3D model table allocation failed\n");
        jbx_exit(1);
    }
    for (int32_t i = 0; i < KY3D_MODEL_MAX; ++i)
        Ky3DModel[i].vxm = nullptr;
    Ky3DModelEnd = 0;
}
} // namespace

extern "C" void Ky3DInit(void) {
    Ky3DDrawListInit();
    model_table_make();
    for (KY3DCAMERA& c : Ky3DCamera)
        c.fov = -1.0f;
    Ky3DMotionInit();
    Ky3DLightAllReset();
    Ky3DBGColor = {0, 0, 0, 0};
    memset(layerNum, 0, sizeof layerNum);
    hooks_clear();
    textures_make();
    Ky3DReflectTexNo = 0;
    fog_off();
    Ky3DTexAnimInit();
    Ky3DEmitterInit();
    memset(Ky3DProjection, 0, sizeof Ky3DProjection);
    Ky3DShadowCasterNum = 0;
    Ky3DShadowSlotMask = 0;
    for (KY3DSHADOW& s : Ky3DShadowSlot)
        s.tex = nullptr;
    Ky3DShadowSwitch = 0;
    Ky3DProjectionNum = 0;
    Ky3DCameraExistF = 0;
    Ky3DPauseF = 0;
    Ky3DReflectModel = -1;
    Ky3DFactor[0] = Ky3DFactor[1] = Ky3DFactor[2] = 1.0f;
    Ky3DAlphaLightF = 0;
    Ky3DDrawSyncSkip = 0;
}

extern "C" void Ky3DModelAllKill(void) {
    for (int16_t i = 0; Ky3DModel && i < KY3D_MODEL_MAX; ++i)
        if (Ky3DModel[i].vxm)
            Ky3DModelKill(i);
    memset(layerNum, 0, sizeof layerNum);
    hooks_clear();
    Ky3DEmitterAllKill();
    jbx_heap_flush(HEAP_MODEL);
    Ky3DReflectModel = -1;
}

extern "C" void Ky3DCameraAllKill(void) {
    for (KY3DCAMERA& c : Ky3DCamera)
        c.fov = -1.0f;
    Ky3DCameraExistF = 0;
}

extern "C" void Ky3DAllKill(void) {
    Ky3DModelAllKill();
    Ky3DMotionAllKill();
    Ky3DCameraAllKill();
    Ky3DLightAllKill();
    Ky3DTexAnimAllKill();
    Ky3DReflectTexEntrySet(s_reflect_builtin);
    for (KY3DSHADOW& s : Ky3DShadowSlot) {
        if (!s.tex)
            continue;
        jbx_shadow_forget_texture(s.tex);
        KyMemDirectFree(s.tex);
        s.tex = nullptr;
    }
    Ky3DShadowCasterNum = 0;
    Ky3DShadowSwitch = 0;
    fog_off();
    memset(layerNum, 0, sizeof layerNum);
    hooks_clear();
    for (KY3DSHADOW& p : Ky3DProjection) {
        if (p.tex)
            KySprAnimKill(static_cast<KYANM*>(p.tex));
        p.tex = nullptr;
    }
    Ky3DFactor[0] = Ky3DFactor[1] = Ky3DFactor[2] = 1.0f;
    Ky3DBGColor.r = Ky3DBGColor.g = Ky3DBGColor.b = 0;
    Ky3DDrawSyncSkip = 0;
    Ky3DAlphaLightF = 0;
}

extern "C" {
void Ky3DReflectTexEntrySet(KYANM* anim) {
    if (Ky3DReflectTex[0] == anim)
        return;
    if (Ky3DReflectTex[0] && Ky3DReflectTex[0] != s_reflect_builtin)
        KySprAnimKill(Ky3DReflectTex[0]);
    Ky3DReflectTex[0] = anim;
}

void Ky3DBGColorSet(uint8_t r, uint8_t g, uint8_t b) {
    Ky3DBGColor.r = r, Ky3DBGColor.g = g, Ky3DBGColor.b = b;
}
void Ky3DFogSet(float start, float end, uint8_t r, uint8_t g, uint8_t b) {
    Ky3DFog = {4, start, end, {r, g, b, 255}};
}
void Ky3DFogClear(void) {
    fog_off();
}
void Ky3DPauseSet(int16_t flag) {
    Ky3DPauseF = flag;
}
void Ky3DDrawSyncSkipSet(int16_t flag) {
    Ky3DDrawSyncSkip = flag;
}
void Ky3DFactorSet(float r, float g, float b) {
    Ky3DFactor[0] = r, Ky3DFactor[1] = g, Ky3DFactor[2] = b;
}
void Ky3DMatColorFactorSet(float r, float g, float b) {
    Ky3DFactorSet(r, g, b);
}
void Ky3DReflectTexNoSet(int16_t index) {
    Ky3DReflectTexNo = index;
}
void Ky3DTexIndexSet(int16_t index) {
    Ky3DReflectTexNoSet(index);
}
void Ky3DAlphaLightSet(int32_t flag) {
    Ky3DAlphaLightF = flag != 0;
}
void Ky3DCamSwitchSet(int16_t value) {
    Ky3DCamSwitch = value;
}
void Ky3DDrawFlagSet(int32_t flag) {
    Ky3DDrawFlag = flag;
}

void Ky3DLayerHookSet(uint16_t cameras, int16_t slot, Ky3DLayerHookFunc hook) {
    if (!Ky3DRangeCheck("Ky3DLayerHookSet", "slot", slot, KY3D_HOOK_SLOT_MAX))
        return;
    for (int32_t i = 0; i < KY3D_CAMERA_MAX; ++i)
        if (cameras & (1u << i))
            Ky3DLayerHook[i][slot] = hook;
}
void Ky3DLayerHookCamReset(uint16_t cameras, int16_t slot) {
    if (!Ky3DRangeCheck("Ky3DLayerHookCamReset", "slot", slot, KY3D_HOOK_SLOT_MAX))
        return;
    for (int32_t i = 0; i < KY3D_CAMERA_MAX; ++i)
        if (cameras & (1u << i))
            Ky3DLayerHook[i][slot] = nullptr;
}
void Ky3DLayerHookAllSet(int16_t slot, Ky3DLayerHookFunc hook) {
    if (!Ky3DRangeCheck("Ky3DLayerHookAllSet", "slot", slot, KY3D_HOOK_SLOT_MAX))
        return;
    for (auto& camera : Ky3DLayerHook)
        camera[slot] = hook;
}
void Ky3DLayerHookReset(int16_t slot) {
    if (!Ky3DRangeCheck("Ky3DLayerHookReset", "slot", slot, KY3D_HOOK_SLOT_MAX))
        return;
    for (auto& camera : Ky3DLayerHook)
        camera[slot] = nullptr;
}
}

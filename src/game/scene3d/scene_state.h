// The 3D manager's shared state: the model, camera, layer and hook tables, fog, the
// background colour, pause, the frame-draw state and the shadow and projection records.
#pragma once

#include <cstdint>

#include "graphics/gx_front/gx.h"
#include "graphics/gx_front/gxmath.h"

#include "src/game/scene3d/camera.h"
#include "src/game/scene3d/model.h"

struct KYANM;

enum {
    KY3D_MODEL_MAX = 512,
    KY3D_CAMERA_MAX = 16,
    KY3D_LAYER_MAX = 8,
    KY3D_HOOK_SLOT_MAX = 16,
    KY3D_SHADOW_SLOT_MAX = 16,
    KY3D_PROJECTION_MAX = 4,
    KY3D_REFLECT_TEX_MAX = 5,
};

// A hook called with its slot number: slot n (0..7) runs before layer n's models, 8 + n after.
typedef void (*Ky3DLayerHookFunc)(int32_t slot);

// A light camera rendering into a texture: the shadow slots and the texture projections.
struct KY3DSHADOW {
    uint8_t color[4]; // r, g, b, level
    uint16_t size;    // shadow texture edge before quality scaling
    void* tex;        // shadow texture, or the projected sprite animation
    float fov, near, far;
    Vec3 pos, target, up;
    Mtx34 viewMtx;
    Mtx34 texMtx;
};
static_assert(sizeof(KY3DSHADOW) == 160);
static_assert(offsetof(KY3DSHADOW, tex) == 8 && offsetof(KY3DSHADOW, fov) == 16);
static_assert(offsetof(KY3DSHADOW, pos) == 28 && offsetof(KY3DSHADOW, up) == 52);
static_assert(offsetof(KY3DSHADOW, viewMtx) == 64 && offsetof(KY3DSHADOW, texMtx) == 112);

struct KY3DFOG {
    int32_t type; // 0 off, 4 set by Ky3DFogSet
    float start, end;
    GXColor color;
};

extern "C" {
extern KY3DMODEL* Ky3DModel;
// One past the highest slot handed out since the table was last trimmed: the frame's
// walks over the models stop there instead of at KY3D_MODEL_MAX.
extern int32_t Ky3DModelEnd;
extern KY3DCAMERA Ky3DCamera[KY3D_CAMERA_MAX];
extern uint16_t Ky3DCameraExistF;
extern uint16_t layerNum[KY3D_LAYER_MAX];
extern Ky3DLayerHookFunc Ky3DLayerHook[KY3D_CAMERA_MAX][KY3D_HOOK_SLOT_MAX];
extern GXColor Ky3DBGColor;
extern KY3DFOG Ky3DFog;
extern int16_t Ky3DPauseF;
extern int16_t Ky3DReflectModel;
extern int16_t Ky3DDrawSyncSkip;
extern float Ky3DFactor[3];
extern int16_t Ky3DReflectTexNo;
extern int32_t Ky3DAlphaLightF;
// Built-in textures: the reflection table (entry 0 is the reflection model's texture
// once one is set), one more reflection picture and four small ones.
extern KYANM* Ky3DReflectTex[KY3D_REFLECT_TEX_MAX];
extern KYANM* Ky3DBuiltinTex[5];

// Frame-draw state, valid while Ky3DExec runs.
extern int16_t Ky3DCameraNo;
extern uint16_t Ky3DCameraBit;
extern Mtx34 Ky3DCameraMtx;
extern Mtx34 Ky3DCameraMtxInvT;
extern int32_t Ky3DShadowPassF;
// Draw statistics of the frame, and of the frame before.
extern int32_t Ky3DPolyCnt, Ky3DMatChgCnt;
extern int32_t Ky3DPolyCntPrev, Ky3DMatChgCntPrev;

// Shadows and projections.
extern KY3DSHADOW Ky3DShadowSlot[KY3D_SHADOW_SLOT_MAX];
extern KY3DSHADOW Ky3DProjection[KY3D_PROJECTION_MAX];
extern KY3DSHADOW* Ky3DShadowCur;
extern int16_t Ky3DShadowCasterNum;
extern int16_t Ky3DShadowSlotMask;
extern int32_t Ky3DShadowSwitch;
extern int16_t Ky3DProjectionNum;
// Stored for the board camera and the global draw flag; nothing reads them.
extern int16_t Ky3DCamSwitch;
extern int32_t Ky3DDrawFlag;

void Ky3DInit(void);
void Ky3DFrameStart(void);
void Ky3DExec(void);
void Ky3DAllKill(void);
void Ky3DModelAllKill(void);
void Ky3DCameraAllKill(void);
void Ky3DBGColorSet(uint8_t r, uint8_t g, uint8_t b);
void Ky3DFogSet(float start, float end, uint8_t r, uint8_t g, uint8_t b);
void Ky3DFogClear(void);
void Ky3DPauseSet(int16_t flag);
void Ky3DDrawSyncSkipSet(int16_t flag);
void Ky3DFactorSet(float r, float g, float b);
void Ky3DMatColorFactorSet(float r, float g, float b);
void Ky3DReflectTexNoSet(int16_t index);
void Ky3DTexIndexSet(int16_t index);
void Ky3DAlphaLightSet(int32_t flag);
void Ky3DLayerHookSet(uint16_t cameras, int16_t slot, Ky3DLayerHookFunc hook);
void Ky3DLayerHookCamReset(uint16_t cameras, int16_t slot);
void Ky3DLayerHookAllSet(int16_t slot, Ky3DLayerHookFunc hook);
void Ky3DLayerHookReset(int16_t slot);
void Ky3DCamSwitchSet(int16_t value);
void Ky3DDrawFlagSet(int32_t flag);
// Puts an animation in reflection texture entry 0, freeing the one there unless it is
// the built-in picture.
void Ky3DReflectTexEntrySet(KYANM* anim);
}

// A census lever read once into *tick: -2 until the variable is read, then its value when
// a decimal from 1 to 2^31 - 1, else -1. True while the frame tick is that tick or the
// next one.
bool Ky3DCensusLever(int32_t* tick, const char* name);
// The JBX_DRAW_CENSUS lever.
bool Ky3DCensusActive(void);
// Forgets the lever so that the next frame reads it again (tests).
void Ky3DCensusReset(void);

// Argument checks of the game-facing operations: each prints its "Error: " line and
// answers false.
bool Ky3DModelIdCheck(const char* op, int32_t id);
bool Ky3DRangeCheck(const char* op, const char* arg, int32_t value, int32_t count);

// The model's world matrix under a view: view x T(pos) x Rz x Ry x Rx x S(scale) x baseMtx.
void Ky3DModelMtxBuild(const KY3DMODEL* m, const Mtx34 view, Mtx34 out);
// The mesh deformation of a model with VXM data: counters reset, shape blend, cluster
// deformation, envelopes.
void Ky3DModelDeformExec(int16_t id);
// One motion step of a model as the camera passes run it (without their conditions).
void Ky3DModelFrameStep(int16_t id);

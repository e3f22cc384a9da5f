// The model table's record, its attribute bits and the model operations.
#pragma once

#include <cstddef>
#include <cstdint>

#include "graphics/gx_front/gxmath.h"

struct VXMData;
struct VXMObject;

enum : uint32_t {
    KY3D_ATTR_DISPOFF = 0x1,
    KY3D_ATTR_PARTICLE_ZWRITE = 0x2,
    KY3D_ATTR_SHADOW = 0x4,
    KY3D_ATTR_SHADOW_ONLY = 0x8,
    KY3D_ATTR_HOOKFUNC = 0x10,
    KY3D_ATTR_PARTICLE = 0x20,
    KY3D_ATTR_TEXANIM_NEAR = 0x40,
    KY3D_ATTR_NO_OBJ_UPDATE = 0x80,
    KY3D_ATTR_HALF_RATE = 0x100,
    KY3D_ATTR_CLUSTER = 0x400,
    KY3D_ATTR_MOT_STEPPED = 0x800,
    KY3D_ATTR_LOCAL_LIGHT = 0x1000,
    KY3D_ATTR_CAMERA_TRACK = 0x2000,
    KY3D_ATTR_CULL = 0x4000,
    KY3D_ATTR_HOOKED = 0x8000,
    KY3D_ATTR_CAMERA_MODEL = 0x10000,
    KY3D_ATTR_HILITE = 0x20000,
    KY3D_ATTR_ALPHA = 0x40000,
    KY3D_ATTR_NO_MAT_TRACK = 0x80000,
    KY3D_ATTR_DUPLICATED = 0x100000,
    KY3D_ATTR_PAUSE_MOVE = 0x200000,
    KY3D_ATTR_ZOFF_DEFER = 0x400000,
    KY3D_ATTR_REFLECT = 0x1000000,
    KY3D_ATTR_OBJ_UPDATE = 0x2000000,
    KY3D_ATTR_SELF_REMOVE = 0x8000000,
    // Given to the attribute operations, the other bits address motAttr.
    KY3D_ATTR_MOTION_SEL = 0x40000000,
};

typedef void (*Ky3DModelHookFunc)(struct KY3DMODEL* model, Mtx34 mtx);
typedef void (*Ky3DMotionNowHook)(int16_t model, int16_t motion, int32_t fresh);

struct KY3DMODEL {
    uint8_t visitCount;
    uint8_t cameraTrackMask;
    uint8_t projMask;
    uint8_t hiliteLight;
    int8_t reflectTex;
    uint8_t lightMask;
    uint16_t layer;
    int16_t motId;
    int16_t overlayMotId;
    int16_t shiftMotId;
    int16_t shapeMotId;
    int16_t clusterMotId[4];
    uint16_t clusterAttr[4];
    int16_t ownMotId;
    uint16_t camBit;
    int16_t dupSource;
    uint16_t modelLightNum;
    int16_t modelLight[8];
    int16_t localLight[8];
    uint32_t tag;
    uint32_t dupTag;
    uint32_t attr;
    uint32_t motAttr;
    float factor[3];
    float motTime, motSpeed, motStart, motEnd;
    float overlayTime, overlaySpeed;
    float shiftElapsed, shiftDuration, shiftTime, shiftSpeed, shiftStart, shiftEnd;
    float shapeTime, shapeSpeed, shapeStart, shapeEnd;
    float clusterTime[4];
    float clusterSpeed[4];
    // The VXM data; for a hook-function model the hook; null = free slot.
    union {
        VXMData* vxm;
        Ky3DModelHookFunc hook;
        void* vxmPtr;
    };
    VXMData* dupData;
    Vec3 pos;
    Vec3 rot;
    Vec3 scale;
    Mtx34 baseMtx;
    void* hookData;
    Ky3DMotionNowHook nowHook;
    VXMObject* nowObj;
    int32_t nowFrame;
    void* userWork;
};
static_assert(sizeof(KY3DMODEL) == 344);
static_assert(offsetof(KY3DMODEL, tag) == 72 && offsetof(KY3DMODEL, attr) == 80);
static_assert(offsetof(KY3DMODEL, vxm) == 200 && offsetof(KY3DMODEL, pos) == 216);
static_assert(offsetof(KY3DMODEL, baseMtx) == 252 && offsetof(KY3DMODEL, userWork) == 336);

extern "C" {
int16_t Ky3DModelCreate(void* image);
int16_t Ky3DModelDuplicate(int16_t source);
int16_t Ky3DHookFuncCreate(Ky3DModelHookFunc hook);
void Ky3DModelKill(int16_t id);

void Ky3DModelPosSet(int16_t id, float x, float y, float z);
void Ky3DModelPosSetV(int16_t id, const Vec3* v);
void Ky3DModelPosGet(int16_t id, Vec3* out);
void Ky3DModelRotSet(int16_t id, float x, float y, float z);
void Ky3DModelRotSetV(int16_t id, const Vec3* v);
void Ky3DModelRotGet(int16_t id, Vec3* out);
void Ky3DModelScaleSet(int16_t id, float x, float y, float z);
void Ky3DModelScaleSetV(int16_t id, const Vec3* v);
void Ky3DModelScaleGet(int16_t id, Vec3* out);
void Ky3DModelMtxSet(int16_t id, const Mtx34 m);
void Ky3DModelMtxGet(int16_t id, Mtx34 out);
void Ky3DModelAttrSet(int16_t id, uint32_t bits);
void Ky3DModelAttrReset(int16_t id, uint32_t bits);
uint32_t Ky3DModelAttrGet(int16_t id);
uint32_t Ky3DModelMotAttrGet(int16_t id);
void Ky3DModelClusterAttrSet(int16_t id, int16_t channel, uint16_t bits);
void Ky3DModelClusterAttrReset(int16_t id, int16_t channel, uint16_t bits);
void Ky3DModelSubAttrSet(int16_t id, int16_t channel, uint16_t bits);
void Ky3DModelSubAttrReset(int16_t id, int16_t channel, uint16_t bits);
void Ky3DModelCameraSet(int16_t id, uint16_t mask);
void Ky3DModelLayerSet(int16_t id, uint16_t layer);
void Ky3DModelFactorSet(int16_t id, float r, float g, float b);
void Ky3DModelUserPtrSet(int16_t id, void* ptr);
void Ky3DModelProjMaskSet(int16_t id, int16_t bit);
void Ky3DModelProjMaskReset(int16_t id, int16_t bit);
void Ky3DModelReflectTexSet(int16_t id, int16_t index);
void Ky3DModelShadowAttrSet(int16_t id);
void Ky3DModelShadowAttrReset(int16_t id);

void Ky3DModelAlphaSet(int16_t id, float x);
void Ky3DModelHiliteSet(int16_t id, int16_t texNo);
void Ky3DModelShadowSet(int16_t id);
void Ky3DModelShadowReset(int16_t id);
void Ky3DModelShadowRecvSet(int16_t id);
void Ky3DModelShadowRecvReset(int16_t id);
void Ky3DModelObjBit8Set(int16_t id);
void Ky3DModelObjBit8Reset(int16_t id);
void Ky3DModelObjShadowRecvSet(int16_t id, const char* name);
void Ky3DModelObjShadowRecvReset(int16_t id, const char* name);
void Ky3DModelShadowRecvLevelSet(int16_t id, float x);
void Ky3DModelObjShadowRecvLevelSet(int16_t id, const char* name, float x);
void Ky3DModelHiliteMapSet(int16_t id, uint64_t value);

void HookSet(int16_t id, const char* name, int16_t hooked);
void HookReset(int16_t id, const char* name);
void Ky3DModelHookAllReset(int16_t id);
void Ky3DModelHookApply(int16_t id);

VXMObject* Ky3DModelObjPtrGet(int16_t id, const char* name);
}

// The record of a live model, or null (with the operation's "Error: " line).
KY3DMODEL* Ky3DModelLive(const char* op, int32_t id);

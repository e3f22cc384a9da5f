// Motions: the motion table, the model's eight channels, their per-frame step, the motion
// tracks, the vertex deformation that follows them, camera paths, screen projection,
// self-removing models and texture objects.
#pragma once

#include <cstddef>
#include <cstdint>

#include "graphics/gx_front/gxmath.h"
#include "src/game/scene3d/model.h"

struct VXMData;
struct VXMObject;
struct VXMTrack;
struct VXMBitmap;
struct VXMKeyPair;
struct VXMKeyBitmap;
struct VXMCluster;

enum {
    KY3D_MOTION_MAX = 384,
    KY3D_CLUSTER_CHANNELS = 4,
};

// Slot attribute 0x1: "MLOOP" capture is on for the motion.
enum : uint16_t { KY3D_MOTION_MLOOP = 0x1 };

// Motion attribute bits of the model record (motAttr).
enum : uint32_t {
    KY3D_MOT_LOOP = 0x1,
    KY3D_MOT_PAUSE = 0x2,
    KY3D_MOT_REVERSE = 0x4,
    KY3D_MOT_SHIFT_LOOP = 0x8,
    KY3D_MOT_SHIFT_PAUSE = 0x10,
    KY3D_MOT_SHIFT_REVERSE = 0x20,
    KY3D_MOT_SHAPE_LOOP = 0x40,
    KY3D_MOT_SHAPE_PAUSE = 0x80,
    KY3D_MOT_SHAPE_REVERSE = 0x100,
    KY3D_MOT_OVERLAY_LOOP = 0x200,
    KY3D_MOT_OVERLAY_PAUSE = 0x400,
    KY3D_MOT_OVERLAY_REVERSE = 0x800,
    KY3D_MOT_SHIFT_HOLD = 0x1000,
};

// Cluster channel attribute bits (clusterAttr); a word with 0x8000 counts as all three.
enum : uint16_t {
    KY3D_CLUSTER_LOOP = 0x1,
    KY3D_CLUSTER_PAUSE = 0x2,
    KY3D_CLUSTER_REVERSE = 0x4,
    KY3D_CLUSTER_ALL = 0x8000,
};

// The const-data lock bits of the nine transform channels.
enum : uint32_t {
    KY3D_LOCK_POS_X = 0x10,
    KY3D_LOCK_POS_Y = 0x20,
    KY3D_LOCK_POS_Z = 0x40,
    KY3D_LOCK_ROT_X = 0x80,
    KY3D_LOCK_ROT_Y = 0x100,
    KY3D_LOCK_ROT_Z = 0x200,
    KY3D_LOCK_SCALE_X = 0x100000,
    KY3D_LOCK_SCALE_Y = 0x200000,
    KY3D_LOCK_SCALE_Z = 0x400000,
    KY3D_LOCK_ALL = 0x7003F0,
};

struct Ky3DMotionSlot {
    uint16_t attr;
    int16_t owner; // -1: the slot owns its data; else the model whose data it plays
    uint8_t pad[4];
    VXMData* data; // null = free
};
static_assert(sizeof(Ky3DMotionSlot) == 16 && offsetof(Ky3DMotionSlot, owner) == 2 &&
              offsetof(Ky3DMotionSlot, data) == 8);

// One sample of a camera path.
struct Ky3DCameraPathSample {
    float param; // first the motion time, then the path parameter
    float dist;  // from the previous sample's position
    float fov;
    Vec3 pos;
    Vec3 up;
    Vec3 target;
};
static_assert(sizeof(Ky3DCameraPathSample) == 48);

extern "C" {
extern Ky3DMotionSlot Ky3DMotion[KY3D_MOTION_MAX];
// The bitmap of the last bitmap-key evaluation.
extern VXMBitmap* curBitmap;

// The motion table.
void Ky3DMotionInit(void);
int16_t Ky3DMotionCreate(void* image);
int16_t Ky3DModelMotionCreate(int16_t model, void* image);
int16_t Ky3DMotionModelRegister(int16_t model);
// 1 when freed, 0 when refused (free slot, or another live model still uses it).
int32_t Ky3DMotionKill(int16_t motion);
void Ky3DMotionAllKill(void);
void Ky3DMotionBind(int16_t model, int16_t motion);
void Ky3DMotionAttrSet(int16_t motion, uint16_t bits);
void Ky3DMotionAttrReset(int16_t motion, uint16_t bits);
float Ky3DMotionLengthGet(int16_t motion);
void Ky3DModelMotionDump(void);
// Hands a model-owned slot to another owner (-1: the slot owns the data itself).
void Ky3DMotionOwnerSet(int16_t motion, int16_t owner);
// The VXM data a motion slot plays, or null.
VXMData* Ky3DMotionDataGet(int16_t motion);

// Main channel.
void Ky3DMotionSet(int16_t model, int16_t motion);
int16_t Ky3DMotionIDGet(int16_t model);
float Ky3DMotionMaxTimeGet(int16_t model);
void Ky3DMotionTimeSet(int16_t model, float time);
float Ky3DMotionTimeGet(int16_t model);
void Ky3DMotionSpeedSet(int16_t model, float speed);
void Ky3DMotionStartEndSet(int16_t model, float start, float end);
int32_t Ky3DMotionEndCheck(int16_t model);

// Overlay channel.
void Ky3DMotionOverlaySet(int16_t model, int16_t motion);
void Ky3DMotionOverlayReset(int16_t model);
void Ky3DMotionOverlayTimeSet(int16_t model, float time);
float Ky3DMotionOverlayTimeGet(int16_t model);
void Ky3DMotionOverlaySpeedSet(int16_t model, float speed);
float Ky3DMotionOverlayMaxTimeGet(int16_t model);
int32_t Ky3DMotionOverlayEndCheck(int16_t model);
// The overlay plays its whole length: the range changes nothing.
void Ky3DMotionOverlayStartEndSet(int16_t model, float start, float end);

// Shape channel.
void Ky3DMotionShapeSet(int16_t model, int16_t motion);
void Ky3DMotionShapeReset(int16_t model);
int16_t Ky3DMotionShapeIDGet(int16_t model);
float Ky3DMotionShapeMaxTimeGet(int16_t model);
void Ky3DMotionShapeSpeedSet(int16_t model, float speed);
float Ky3DMotionShapeTimeGet(int16_t model);
void Ky3DMotionShapeTimeSet(int16_t model, float time);
void Ky3DMotionShapeStartEndSet(int16_t model, float start, float end);

// Cluster channels 0..3.
int16_t Ky3DMotionClusterSet(int16_t model, int16_t motion);
int16_t Ky3DMotionClusterNoSet(int16_t model, int16_t motion, int16_t channel);
// Channel -1 clears all four.
void Ky3DMotionClusterReset(int16_t model, int16_t channel);
void Ky3DMotionClusterTimeSet(int16_t model, int16_t channel, float time);
void Ky3DMotionClusterSpeedSet(int16_t model, int16_t channel, float speed);
float Ky3DMotionClusterMaxTimeGet(int16_t model, int16_t channel);
void Ky3DSubMotionTimeSet(int16_t model, int16_t channel, float time);
void Ky3DSubMotionSpeedSet(int16_t model, int16_t channel, float speed);

// Shift channel (the blend target of the main motion).
void Ky3DMotionShiftSet(int16_t model, int16_t motion, float start, float duration,
                        uint32_t flags);
int16_t Ky3DMotionShiftIDGet(int16_t model);
float Ky3DMotionShiftMaxTimeGet(int16_t model);
float Ky3DMotionShiftMaxGet(int16_t model);
float Ky3DMotionShiftTimeGet(int16_t model);
void Ky3DMotionShiftTimeSet(int16_t model, float time);
void Ky3DMotionShiftSpeedSet(int16_t model, float speed);
void Ky3DMotionShiftStartEndSet(int16_t model, float start, float end);
void Ky3DMotionShiftBlendSet(int16_t model, int16_t motion, float ratio);
void Ky3DMotionShiftRatioSet(int16_t model, float ratio);
void Ky3DMotionShiftBlendReset(int16_t model);

// Objects and events.
void Ky3DModelObjAttrSet(int16_t model, const char* name, uint32_t bits);
void Ky3DModelObjAttrValueSet(int16_t model, const char* name, uint32_t bits, float value);
void Ky3DModelObjAttrReset(int16_t model, const char* name, uint32_t bits);
void Ky3DModelObjParamSet(int16_t model, const char* name, uint32_t bits, float value);
// Unlocks the nine transform channels of the object.
void Ky3DModelObjParamClear(int16_t model, const char* name);
void Ky3DMotionNowHookSet(int16_t model, Ky3DMotionNowHook hook);
void Ky3DMotionNowHookReset(int16_t model);
void Ky3DModelMarkerHookSet(int16_t model, Ky3DMotionNowHook hook);

// Per frame.
void Ky3DMotionExec(int16_t model, int16_t motion, float time, int32_t keep);
void Ky3DMotionShiftExec(int16_t model);
void Ky3DMotionCameraExec(int16_t model);
void Ky3DMotionAdvance(int16_t model);
void Ky3DModelMotionExec(int16_t model);

// Tracks.
float Ky3DTrackEval(VXMTrack* track, float time);
float Ky3DTrackValueGet(VXMTrack* track, float time);
float Ky3DKeyStepEval(int32_t count, const VXMKeyPair* keys, float time);
float Ky3DKeyLinearEval(int32_t count, const VXMKeyPair* keys, float time);
float Ky3DKeyHermiteEval(int32_t count, VXMTrack* track, float time);
VXMBitmap* Ky3DKeyBitmapGet(int32_t count, const VXMKeyBitmap* keys, float time);
void Ky3DTrackCameraApply(int16_t model, const VXMTrack* track, float value);
void Ky3DTrackLightApply(int16_t model, const VXMTrack* track, float value);
void Ky3DTrackMaterialApply(int16_t model, const VXMTrack* track, float value);
void Ky3DTrackAttributeApply(int16_t model, const VXMTrack* track, float value);
// The current-transform value a channel writes, or null (locked or no transform channel).
float* Ky3DObjChannelPtrGet(VXMObject* object, int32_t channel);
int32_t Ky3DObjNameMLoopCheck(const VXMObject* object);
int32_t Ky3DMotionNowCall(int16_t model, int16_t motion, const VXMObject* object);

// Vertex deformation.
void Ky3DDeformCountReset(VXMData* data);
void Ky3DShapeExec(VXMData* data);
void Ky3DModelClusterExec(int16_t model);
void Ky3DModelClusterApply(int16_t model);
void Ky3DClusterBlend(VXMCluster* cluster, float* dst);
void Ky3DEnvelopeBindWorld(VXMData* data, VXMObject* object, const Mtx34 parent);
void Ky3DEnvelopeWorld(VXMData* data, VXMObject* object, const Mtx34 parent);
void Ky3DEnvelopeExec(VXMData* data);
// Signed per-axis scale; (1, 1, 1) for a matrix without an x axis.
void KyMtxScaleGet(const Mtx34 m, Vec3* out);
void KyMtxAdd(const Mtx34 a, const Mtx34 b, Mtx34 out);

// Camera paths and screen projection (576 x 480, origin top left).
void Ky3DCameraMotionPlay(int16_t model, uint16_t mask, float duration, int16_t ease);
void Ky3DCameraPathRun(int16_t model, uint16_t mask, Vec3* pos, Vec3* up, Vec3* target,
                       float duration, int16_t ease);
// Sample count, or -1 (capacity too small, bad interval, length or buffer).
int32_t Ky3DCameraPathBuild(int16_t model, int16_t interval, float duration, int16_t ease,
                            Ky3DCameraPathSample* samples, int32_t* capacity);
void Ky3DCameraPathPlay(uint16_t mask, const Ky3DCameraPathSample* samples, int32_t count);
void Ky3DCameraSampleTrack(int16_t model, const VXMTrack* track, float value,
                           Ky3DCameraPathSample* sample);
float Ky3DPathSplineEval(float y0, float y1, float y2, float y3, float u0, float u1, float u2,
                         float u3, float x);
void Ky3DProjectToScreen(const Vec3* point, uint16_t mask, Vec3* out);
int32_t Ky3DProjectToWorld(const Vec3* screen, uint16_t mask, Vec3* out);
void KyMtxTransGet(const Mtx34 m, Vec3* out);
void KyMtxToEuler(const Mtx34 m, Vec3* out);

// Self-removing models and texture objects.
int16_t Ky3DModelCreateAutoKill(void* image);
int16_t Ky3DModelDuplicateAutoKill(int16_t source);
void Ky3DModelAutoKillProc(void);
void Ky3DModelAutoKillEnd(int16_t model);
// A texture object over raw texture data, loaded into a map: linear 0 samples nearest.
void Ky3DTexObjLoad(void* data, uint16_t width, uint16_t height, uint32_t format,
                    uint32_t wrap_s, uint32_t wrap_t, uint8_t linear, uint32_t map);
}

// The board model table: 511 board models over the engine's models, with their motion
// slots, linked instances sharing one loaded model, character models, the two board-phase
// model directories and a per-object view cull. Handles are 1..511; -1 (0xFFFF) is none.
// Every operation ignores a handle outside 1..511 or of a free record; getters then
// answer 0, -1 or a zero vector.
#pragma once

#include "graphics/gx_front/gxmath.h"

#include <cstdint>

struct VXMObject;
struct VXMTransform;

enum {
    TQ_MODEL_MAX = 512,
    TQ_MODEL_MOTION_MAX = 32,
};

// Record flags.
enum : uint8_t {
    TQ_MODEL_DISP = 0x01,
    TQ_MODEL_FADE = 0x04,
};

struct tqModelWork {
    uint8_t flags;      // bit 0 shown, bit 2 distance fade
    uint16_t camera;    // cameras that draw the model
    uint8_t layer;      // engine draw layer
    int8_t character;   // -1 a plain model
    int16_t id;         // the record's own index; 0 free
    int16_t model;      // engine model, -1 after kill
    int16_t motionNum;  // slots in use, slot 0 included
    int16_t motion[TQ_MODEL_MOTION_MAX]; // -1 free; slot 0 the model's own motion
    int16_t motionNo;   // slot last started
    uint32_t dataNum;   // data number of a master; 0 otherwise
    int16_t linkNum;    // instances sharing this record's engine model
    tqModelWork* master;
    void* motionData[TQ_MODEL_MOTION_MAX];
    uint32_t motionDataNum[TQ_MODEL_MOTION_MAX];
    float motStart;     // kept for the range calls
    float motEnd;
    Vec3 pos;
    Vec3 rot;           // degrees
    Vec3 scale;
    Vec3 offset;        // added to the position before it reaches the engine
    float cullRadius;   // negative: never culled
    uint8_t alpha;
};

extern "C" {
// Lifecycle.
void tqModelInit(void);
void tqModelKillAll(void);
int16_t tqModelCreate(uint32_t dataNum, const uint32_t* motions, int32_t link);
int16_t tqModelCharCreate(int32_t character, uint32_t dataNum, const uint32_t* motions,
                          int32_t link);
void tqModelKill(int16_t handle);
tqModelWork* tqModelWorkGet(int16_t handle);
int16_t tqModelIdGet(int16_t handle);
void tqModelPhaseDirSet(uint32_t first, uint32_t second);
uint32_t tqModelDataNumPhase(uint32_t dataNum);
// The update object's function.
void tqModelUpdate(struct OMOBJECT* object);

// Placement and display.
void tqModelPosSet(int16_t handle, float x, float y, float z);
void tqModelPosSetV(int16_t handle, const Vec3* pos);
void tqModelPosGet(int16_t handle, Vec3* out);
void tqModelOffsetSet(int16_t handle, float x, float y, float z);
void tqModelOffsetSetV(int16_t handle, const Vec3* offset);
void tqModelOffsetGet(int16_t handle, Vec3* out);
void tqModelRotSet(int16_t handle, float x, float y, float z);
void tqModelRotSetV(int16_t handle, const Vec3* rot);
void tqModelRotGet(int16_t handle, Vec3* out);
void tqModelRotYSet(int16_t handle, float y);
float tqModelRotYGet(int16_t handle);
void tqModelScaleSet(int16_t handle, float x, float y, float z);
void tqModelScaleSetV(int16_t handle, const Vec3* scale);
void tqModelScaleGet(int16_t handle, Vec3* out);
void tqModelMtxGet(int16_t handle, Mtx34 out);
void tqModelMtxSet(int16_t handle, const Mtx34 m);
void tqModelDispSet(int16_t handle, int32_t on);
int32_t tqModelDispGet(int16_t handle);
void tqModelFadeSet(int16_t handle, int32_t on);
void tqModelLayerSet(int16_t handle, uint8_t layer);
uint8_t tqModelLayerGet(int16_t handle);
void tqModelLayerSetAll(uint8_t layer);
void tqModelCameraSet(int16_t handle, uint16_t mask);
void tqModelAlphaSet(int16_t handle, uint8_t alpha);
uint8_t tqModelAlphaGet(int16_t handle);
void tqModelCullRadiusSet(int16_t handle, float radius);
void tqModelAttrSet(int16_t handle, uint32_t bits);
void tqModelAttrReset(int16_t handle, uint32_t bits);
void tqModelAttr2Set(int16_t handle, int32_t on);
void tqModelFactorSet(int16_t handle, float a, float b, float c);
void tqModelFactorSetAll(float a, float b, float c);
void tqModelShadowSet(int16_t handle);
void tqModelShadowReset(int16_t handle);
void tqModelObjFlag8Set(int16_t handle);
void tqModelObjFlag8Reset(int16_t handle);
void tqModelHookSet(int16_t parent, const char* name, int16_t child);
void tqModelHookReset(int16_t handle, const char* name);
void tqModelHookResetAll(int16_t handle);
void tqModelSePlay(int16_t handle, int32_t se);
int32_t tqModelStub(void);

// Motions (slots 0..31).
void tqModelMotionSet(int16_t handle, int16_t slot, uint32_t attr);
void tqModelMotionShift(int16_t handle, int16_t slot, float start, float blend, uint32_t attr);
void tqModelMotionLoad(int16_t handle, uint32_t dataNum, int16_t slot, int32_t option);
// The slot given, or -1 when slots 1..31 are all taken.
int16_t tqModelMotionAdd(int16_t handle, uint32_t dataNum, int32_t unused, int32_t option);
void tqModelMotionKill(int16_t handle, int16_t slot);
int16_t tqModelMotionNoGet(int16_t handle);
int16_t tqModelMotionIdGet(int16_t handle);
int16_t tqModelMotionSlotIdGet(int16_t handle, int16_t slot);
int16_t tqModelMotionShiftIdGet(int16_t handle);
float tqModelMotionTimeGet(int16_t handle);
void tqModelMotionTimeSet(int16_t handle, float time);
float tqModelMotionMaxGet(int16_t handle);
void tqModelMotionSpeedSet(int16_t handle, float speed);
float tqModelMotionSpeedGet(int16_t handle);
int32_t tqModelMotionEndCheck(int16_t handle);
void tqModelMotionRangeSet(int16_t handle, float start, int32_t end);
void tqModelMotionAttr1Set(int16_t handle, int32_t on);
void tqModelCharMotionFlagSet(int16_t handle, int16_t slot, int32_t on);
void tqModelSubMotionSet(int16_t handle, int16_t slot, uint32_t attr);
void tqModelSubMotionTimeSet(int16_t handle, float time);
float tqModelSubMotionTimeGet(int16_t handle);
float tqModelSubMotionMaxGet(int16_t handle);
void tqModelSubMotionSpeedSet(int16_t handle, float speed);
float tqModelSubMotionSpeedGet(int16_t handle);
int32_t tqModelSubMotionEndCheck(int16_t handle);
void tqModelSubMotionRangeSet(int16_t handle, float start, int32_t end);

// The per-object view cull of a loaded engine model.
void tqModelCullSetup(int16_t engineModel);
void tqModelObjCullFunc(VXMObject* object, VXMTransform* xform, Mtx34 parent, Mtx34 out);
}

// The record of a handle in use, or null (model table internals and tests).
tqModelWork* tq_model_live(int16_t handle);

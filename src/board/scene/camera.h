// The board camera: one record orbiting a target at a distance and angle, driven by the
// board through focus lists, timed moves along easing curves, saved views and shake. Its
// object turns it into the engine's cameras 0 and 1 and moves the sound listener with it.
#pragma once

#include "graphics/gx_front/gxmath.h"

#include <cmath>
#include <cstdint>

struct OMOBJECT;
struct tqCameraWork;
typedef void (*tqCameraCalcFunc)(tqCameraWork* camera);

enum {
    TQ_CAMERA_SAVE_MAX = 16,
    TQ_CAMERA_FOCUS_MAX = 8,
};

// Record flags.
enum : uint8_t {
    TQ_CAMERA_UPDATED = 0x01,
    TQ_CAMERA_FOLLOW = 0x02,
    TQ_CAMERA_SHAKE = 0x04,
};

// Focus entry kinds.
enum : int32_t {
    TQ_FOCUS_POINT = 0,
    TQ_FOCUS_MODEL = 1,
    TQ_FOCUS_SPACE = 2,
};

// Values a timed move starts from and ends at.
struct tqCameraMoveValues {
    float rot[3];
    Vec3 target;
    Vec3 offset;
    float distance;
    float fov;
};

struct tqCameraFocus {
    int32_t kind; // 0 a fixed point, 1 a board model, 2 a space
    int32_t id;
    Vec3 pos;
};

struct tqCameraWork {
    uint8_t flags; // bit 0 updated, bit 1 follow, bit 2 shake
    uint16_t mask; // engine cameras driven
    float fov;     // degrees
    float near;
    float far;
    float aspect;
    float vpX, vpY, vpW, vpH;
    float vpNear, vpFar;
    Vec3 eye;
    Vec3 up;
    Vec3 target;
    Vec3 offset;
    float rot[3]; // tilt, yaw, roll in degrees
    float distance;
    float ease;
    int32_t shakeFrames;
    float shakeAmp;
    uint16_t curve;
    int16_t moveCount;
    int16_t moveLen;
    tqCameraCalcFunc calc;
    tqCameraMoveValues moveStart;
    tqCameraMoveValues moveEnd;
    int32_t focusNum;
    tqCameraFocus focus[TQ_CAMERA_FOCUS_MAX];
};

extern "C" {
void tqCameraInit(void);
// The camera object's function.
void tqCameraObjFunc(OMOBJECT* object);
// The default position callback: the orbit around the target, with the shake.
void tqCameraCalcDefault(tqCameraWork* camera);

// Record access.
tqCameraWork* tqCameraGet(void);
void tqCameraZoomSet(float distance);
float tqCameraZoomGet(void);
void tqCameraRotSet(float x, float y);
void tqCameraRotSetV(const float* xy);
void tqCameraRotGet(float* out);
void tqCameraTargetSet(float x, float y, float z);
void tqCameraTargetSetV(const Vec3* target);
void tqCameraTargetGet(Vec3* out);
void tqCameraPosSet(float x, float y, float z);
void tqCameraPosSetV(const Vec3* pos);
void tqCameraPosGet(Vec3* out);
void tqCameraOffsetSet(float x, float y, float z);
void tqCameraOffsetSetV(const Vec3* offset);
void tqCameraOffsetGet(Vec3* out);
void tqCameraCurveSet(int32_t curve);
int32_t tqCameraCurveGet(void);
void tqCameraDirGet(Vec3* out);
void tqCameraDirToGet(const Vec3* point, Vec3* out);
void tqCameraCalcSet(tqCameraCalcFunc calc);
void tqCameraMaskSet(uint16_t mask);
void tqCameraFovSet(float fov);
void tqCameraScissorSet(int32_t x, int32_t y, int32_t w, int32_t h);
void tqCameraNearFarSet(float near, float far);
void tqCameraNearFarGet(float* near, float* far);
void tqCameraMtxGet(Mtx34 out);
void tqCameraInvMtxGet(Mtx34 out);
void tqCameraFollowSet(int32_t on);
void tqCameraEaseSet(float ease);
void tqCameraExtraSet(int32_t frames, float amplitude);
void tqCameraExtraClear(void);
// 1 when the sphere is in view; 0 before the camera's first frame.
int32_t tqCameraVisible(const Vec3* point, float radius);
// tqCameraVisible over many points: the view and the frustum's slopes taken once.
struct tqCameraCull {
    Mtx34 view;
    float tanHalf, cosHalf, xScale;
    int32_t ready; // 0 before the camera's first frame
};
void tqCameraCullGet(tqCameraCull* out);
// The margin a sphere of `radius` needs; taken once for a loop of tests of one radius.
inline float tqCameraCullMargin(const tqCameraCull* cull, float radius) {
    return radius / cull->cosHalf;
}
// Inline for the per-space loops; the point goes through the view in PSMTXMultVec's order.
inline int32_t tqCameraCullTestMargin(const tqCameraCull* cull, const Vec3* point, float radius,
                                      float margin) {
    if (!cull->ready)
        return 0;
    const Mtx34& v = cull->view;
    const float x = point->x, y = point->y, z = point->z;
    const float px = v[0][0] * x + v[0][1] * y + v[0][2] * z + v[0][3];
    const float py = v[1][0] * x + v[1][1] * y + v[1][2] * z + v[1][3];
    const float pz = v[2][0] * x + v[2][1] * y + v[2][2] * z + v[2][3];
    const float h = -pz * cull->tanHalf;
    const float w = h * 1.2f * cull->xScale;
    return std::fabs(px) - margin < w && std::fabs(py) - margin < h && pz - radius <= 0.0f ? 1
                                                                                            : 0;
}
inline int32_t tqCameraCullTest(const tqCameraCull* cull, const Vec3* point, float radius) {
    return tqCameraCullTestMargin(cull, point, radius, tqCameraCullMargin(cull, radius));
}

// Focus lists (at most eight entries; a ninth is ignored).
void tqCameraFocusClear(void);
void tqCameraFocusPointSet(const Vec3* point);
void tqCameraFocusPointAdd(const Vec3* point);
void tqCameraFocusAdd(int32_t player);
void tqCameraFocusPlayerAdd(int32_t player);
void tqCameraFocusModelAdd(int16_t model);
void tqCameraFocusSet(uint16_t model);
void tqCameraFocusSpaceSet(int32_t space);
void tqCameraFocusAdd2(int32_t space);

// Timed moves; the camera object performs them. Null rotation or offset, negative
// distance or fov keep the current value; fewer than 2 frames take one.
void tqCameraMoveTo(const Vec3* target, const Vec3* rot, const Vec3* offset, float distance,
                    float fov, int16_t frames);
void tqCameraMovePlayer(int16_t player, const Vec3* rot, const Vec3* offset, float distance,
                        float fov, int16_t frames);
void tqCameraMoveModel(int16_t model, const Vec3* rot, const Vec3* offset, float distance,
                       float fov, int16_t frames);
void tqCameraMoveSpace(int16_t space, const Vec3* rot, const Vec3* offset, float distance,
                       float fov, int16_t frames);
int32_t tqCameraMoveDone(void);
void tqCameraMoveWait(void);
void tqCameraMoveFinish(void);

// Saved views, numbered 1..16; a full table answers 17. A slot outside 1..16 or not in
// use restores nothing.
int32_t tqCameraSave(void);
void tqCameraRestore(int16_t slot, int16_t frames);
void tqCameraRestoreLast(int16_t frames);

// Preset views onto a player, zoom classes 0..2.
void tqCameraViewPlayerFrames(int16_t player, int32_t zoomClass, int16_t frames);
void tqCameraViewPlayer(int16_t player, int32_t zoomClass);
void tqCameraViewPlayerNoFocus(int16_t player, int32_t zoomClass);
void tqCameraZoomPresetGet(int32_t zoomClass, int16_t* out);
float tqCameraZoomPresetDist(int32_t zoomClass);
int32_t tqCameraZoomClassGet(void);
float tqCameraTiltDefault(void);
void tqCameraClass3Hook(int32_t a, int32_t b, int32_t c, int32_t d);
}

// The board's camera record and the board model table, as the rest of the board calls them.
#pragma once

#include "graphics/gx_front/gxmath.h"

#include <cstdint>

struct tqCameraWork;
typedef void (*tqCameraCalcFunc)(tqCameraWork* camera);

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
    tqCameraFocus focus[8];
};

extern "C" {
void tqCameraInit(void);
tqCameraWork* tqCameraGet(void);
void tqCameraZoomSet(float distance);
void tqCameraRotSet(float x, float y);
void tqCameraTargetSet(float x, float y, float z);
void tqCameraFollowSet(int32_t on);
void tqCameraMoveFinish(void);

void tqModelInit(void);
void tqModelKillAll(void);
}

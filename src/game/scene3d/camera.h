// The camera table's record and the camera operations; cameras are addressed by a
// 16-bit mask (bit n = camera n), getters read the lowest camera of the mask.
#pragma once

#include <cstddef>
#include <cstdint>

#include "graphics/gx_front/gxmath.h"

struct KY3DCAMERA {
    float fov; // degrees; -1 = not created
    float near;
    float far;
    float aspect;
    float roll; // degrees, from camera objects; the set-up does not use it
    Vec3 pos;
    Vec3 up;
    Vec3 target;
    int16_t scissor[4];
    float vp[4];
    float vpNear, vpFar;
};
static_assert(sizeof(KY3DCAMERA) == 88);
static_assert(offsetof(KY3DCAMERA, pos) == 20 && offsetof(KY3DCAMERA, scissor) == 56);
static_assert(offsetof(KY3DCAMERA, vp) == 64 && offsetof(KY3DCAMERA, vpFar) == 84);

extern "C" {
void Ky3DCameraCreate(uint16_t mask);
void Ky3DCameraPerspectiveSet(uint16_t mask, float fov, float near, float far, float aspect);
void Ky3DCameraViewportSet(uint16_t mask, float x, float y, float w, float h, float nearZ,
                           float farZ);
void Ky3DCameraScissorSet(uint16_t mask, int32_t x, int32_t y, int32_t w, int32_t h);
void Ky3DCameraPosSet(uint16_t mask, float px, float py, float pz, float ux, float uy, float uz,
                      float tx, float ty, float tz);
void Ky3DCameraPosSetV(uint16_t mask, const Vec3* pos, const Vec3* up, const Vec3* target);
void Ky3DCameraPosGet(uint16_t mask, Vec3* pos, Vec3* up, Vec3* target);
void Ky3DCameraPerspectiveGet(uint16_t mask, float* fov, float* near, float* far);
void Ky3DCameraKill(uint16_t mask);
void Ky3DCameraApply(int16_t camera, Mtx34 out);
void Ky3DCameraSetup(int16_t camera, Mtx34 out);
void Ky3DCameraRestore(int32_t slot);
void Ky3DLayerCameraRestoreSet(int16_t slot);

int32_t Ky3DModelCameraObjSet(int16_t id, uint16_t mask);
int16_t Ky3DCameraModelCreate(int16_t motion, uint16_t mask);
void Ky3DModelCameraLinkSet(int16_t id, uint16_t mask);
void Ky3DModelCameraPlay(int16_t id, uint16_t mask);
void Ky3DModelCameraLinkReset(int16_t id);
}

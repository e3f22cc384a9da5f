// The light table: 8 global lights and 48 model-local lights, their operations, the
// lights made from a model's light objects, and their loading into GX light objects.
#pragma once

#include <cstddef>
#include <cstdint>

#include "graphics/gx_front/gxmath.h"

struct KY3DMODEL;

enum {
    KY3D_GLIGHT_MAX = 8,
    KY3D_LLIGHT_MAX = 48,
    KY3D_LIGHT_MAX = KY3D_GLIGHT_MAX + KY3D_LLIGHT_MAX,
};

enum : uint8_t {
    KY3D_LIGHT_SPOT = 0,
    KY3D_LIGHT_INFINITE = 1,
    KY3D_LIGHT_POINT = 2,
    KY3D_LIGHT_STATIC = 0x80, // flags: world space, moved by the camera when loaded
};

struct KY3DLIGHT {
    uint8_t kind;
    uint8_t flags;
    int16_t func; // spot (kind 0) or distance (kind 2) function
    float param0; // cut-off in degrees, or reference distance
    float param1; // reference brightness
    Vec3 pos;
    Vec3 dir; // normalised
    uint8_t color[4];
};
static_assert(sizeof(KY3DLIGHT) == 40);
static_assert(offsetof(KY3DLIGHT, func) == 2 && offsetof(KY3DLIGHT, param0) == 4 &&
              offsetof(KY3DLIGHT, param1) == 8 && offsetof(KY3DLIGHT, pos) == 12 &&
              offsetof(KY3DLIGHT, dir) == 24 && offsetof(KY3DLIGHT, color) == 36);

extern "C" {
extern KY3DLIGHT Ky3DLight[KY3D_LIGHT_MAX];

// kind and flags as one word: -1 free, bit 15 static.
int16_t Ky3DLightState(const KY3DLIGHT* light);

int16_t Ky3DGLightCreate(float px, float py, float pz, float dx, float dy, float dz, uint8_t r,
                         uint8_t g, uint8_t b);
int16_t Ky3DGLightCreateV(const Vec3* pos, Vec3* dir, const uint8_t* color);
int16_t Ky3DLLightCreate(int16_t model, const Vec3* pos, Vec3* dir, const uint8_t* color);
int16_t Ky3DLLightCreateF(int16_t model, float px, float py, float pz, float dx, float dy,
                          float dz, uint8_t r, uint8_t g, uint8_t b);
void Ky3DGLightKill(int16_t light);
void Ky3DLLightKill(int16_t model, int16_t slot);
void Ky3DLightAllReset(void);
void Ky3DLightAllKill(void);

void Ky3DGLightSpotSet(int16_t light, float cutoff, int16_t func);
void Ky3DLLightSpotSet(int16_t model, int16_t slot, float cutoff, int16_t func);
void Ky3DGLightInfiniteSet(int16_t light);
void Ky3DLLightInfiniteSet(int16_t model, int16_t slot);
void Ky3DGLightPointSet(int16_t light, float distance, float brightness, int16_t func);
void Ky3DLLightPointSet(int16_t model, int16_t slot, float distance, float brightness,
                        int16_t func);
void Ky3DGLightColorSet(int16_t light, uint8_t r, uint8_t g, uint8_t b, uint8_t a);
void Ky3DLLightColorSet(int16_t model, int16_t slot, uint8_t r, uint8_t g, uint8_t b, uint8_t a);
void Ky3DGLightPosSetV(int16_t light, const Vec3* pos, const Vec3* dir);
void Ky3DLLightPosSetV(int16_t model, int16_t slot, const Vec3* pos, const Vec3* dir);
void Ky3DGLightPosSet(int16_t light, float px, float py, float pz, float dx, float dy, float dz);
void Ky3DLLightPosSet(int16_t model, int16_t slot, float px, float py, float pz, float dx,
                      float dy, float dz);
void Ky3DGLightPosAngleSet(int16_t light, float x, float y, float z, float elevation,
                           float azimuth);
void Ky3DLLightPosAngleSet(int16_t model, int16_t slot, float x, float y, float z,
                           float elevation, float azimuth);
void Ky3DGLightPosAimSetV(int16_t light, const Vec3* pos, const Vec3* target);
void Ky3DLLightPosAimSetV(int16_t model, int16_t slot, const Vec3* pos, const Vec3* target);
void Ky3DGLightPosAimSet(int16_t light, float px, float py, float pz, float tx, float ty,
                         float tz);
void Ky3DLLightPosAimSet(int16_t model, int16_t slot, float px, float py, float pz, float tx,
                         float ty, float tz);
void Ky3DGLightStaticSet(int16_t light, int32_t flag);
void Ky3DLLightStaticSet(int16_t model, int16_t slot, int32_t flag);
int16_t Ky3DGLightInfoGet(int16_t light, Vec3* pos, Vec3* dir, uint32_t* color);
int16_t Ky3DLLightInfoGet(int16_t local, Vec3* pos, Vec3* dir, uint32_t* color);

// The game's other names.
void Ky3DGLightPosDirSet(int16_t light, float px, float py, float pz, float dx, float dy,
                         float dz);
int16_t Ky3DGLightGet(int16_t light, Vec3* pos, Vec3* dir, uint32_t* color);
void Ky3DLLightPosTargetSet(int16_t model, int16_t slot, const Vec3* pos, const Vec3* target);
void Ky3DLLightAngleSet(int16_t model, int16_t slot, const Vec3* pos, float elevation,
                        float azimuth);
// Lights have no on state: these change nothing.
void Ky3DGLightEnable(int16_t light);
void Ky3DLLightEnable(int16_t model, int16_t slot);

int16_t Ky3DModelLightCreate(int16_t model, int32_t isStatic);
int16_t Ky3DModelLightGet(int16_t model, const char* name);
void Ky3DModelLightMaskSet(int16_t model, int16_t light);
void Ky3DModelLightMaskReset(int16_t model, int16_t light);

uint16_t Ky3DModelLightLoad(KY3DMODEL* model, Mtx34 posMtx, Mtx34 dirMtx, float specular);
void Ky3DLightLoad(KY3DLIGHT* light, uint32_t id, Mtx34 dirMtx, Mtx34 posMtx, float specular);
}

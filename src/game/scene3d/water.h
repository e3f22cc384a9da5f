// The water surface: a pair of layer hooks around one model layer that capture the frame,
// build the submerged view and draw a warped, tinted, reflecting surface with ripples.
// One instance; all its state is module state.
#pragma once

#include <cstdint>

#include "graphics/gx_front/gx.h"
#include "graphics/gx_front/gxmath.h"

struct KYANM;

enum {
    KY3D_WATER_RIPPLE_MAX = 32,
    KY3D_WATER_DATA_BUMP = 0x21000A,
    KY3D_WATER_DATA_REFLECT = 0x21000B,
    KY3D_WATER_DATA_HILITE = 0x21000C,
    KY3D_WATER_DATA_RIPPLE = 0x21000D,
    KY3D_WATER_TAG = 0x10000000,
};

struct KY3DWATERRIPPLE {
    Vec3 pos;
    float endSize;
    float startSize;
    float warp[2][3];
    int16_t age; // -1 free
};

struct KY3DWATER {
    void* capture; // w x h RGB565: the frame before the layer, then the submerged view
    void* frame;   // 640 x 480 RGB565: the frame after the layer
    int32_t half;
    int16_t w, h;
    int16_t surfaceSlot;
    int16_t cameraMask;
    int16_t tintMode;
    GXColor tint;
    KYANM* bump;
    KYANM* hilite;
    KYANM* reflect;
    KYANM* ripple;
    Vec3 cornerA, cornerB;
    float depth;
    GXColor weight; // RGB reflection weight, A highlight weight
    float warp[2][3];
    Vec3 scrollPos;
    Vec3 scrollScale;
    float rippleLife;
    KY3DWATERRIPPLE ripples[KY3D_WATER_RIPPLE_MAX];
    // The TEV and indirect stages of the last surface drawn.
    uint8_t surfaceStages, surfaceIndStages;
};

extern "C" {
extern KY3DWATER Ky3DWater;

// Each data argument: null (none), 1 (the pack's default picture) or ANM data.
void Ky3DWaterCreate(int16_t slot, void* bump, void* hilite, void* reflect, int32_t half,
                     const Vec3* a, const Vec3* b);
void Ky3DWaterCaptureHook(int32_t slot);
void Ky3DWaterDraw(int32_t slot);
void Ky3DWaterScrollPosSet(float x, float y, float z);
void Ky3DWaterScrollScaleSet(float x, float y, float z);
void Ky3DWaterDepthSet(float depth);
void Ky3DWaterTintSet(int16_t mode, const uint8_t* color);
void Ky3DWaterWarpSet(const float (*mtx)[3]);
void Ky3DWaterReflectSet(float x);
void Ky3DWaterHiliteSet(float x);
void Ky3DWaterCameraSet(int16_t mask);
void Ky3DWaterRippleCreate(const Vec3* pos, float start, float end);
void Ky3DWaterQuadDraw(const Vec3* a, const Vec3* b);
}

// Tests: no effect, as before the first create.
void Ky3DWaterReset(void);
bool Ky3DWaterCreated(void);
// A ripple's fade alpha and the half edge of its square at an age.
uint8_t Ky3DWaterRippleAlpha(float age, float life);
float Ky3DWaterRippleHalfSize(const KY3DWATERRIPPLE& ripple, float life);

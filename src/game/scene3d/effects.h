// Scene effects: shadow passes, the reflection model, texture projections, screen
// capture and the foliage receivers of ambient occlusion.
#pragma once

#include <cstdint>

#include "graphics/gx_front/gx.h"
#include "graphics/gx_front/gxmath.h"
#include "src/game/scene3d/draw.h"

struct KYANM;
struct VXMFace;
struct VXMMaterial;

enum {
    KY3D_CAPTURE_MAX = 16,
    // Twice this edge is the largest square the shadow pass renders inside the EFB.
    KY3D_SHADOW_SIZE_MAX = 480,
    KY3D_FOLIAGE_MAX = 2048,
};

// A screen capture of a layer hook slot.
struct KY3DCAPTURE {
    int16_t slot;
    int16_t x, y, w, h;
    int32_t format;
    int16_t half;
    void* dest;
};

// A batch recorded for the ambient-occlusion receiver pass.
struct jbx_ao_foliage_entry {
    Ky3DDrawEntry entry;
    VXMFace* face;     // the face the batch starts at
    int32_t batch;
    int32_t camera;
    int32_t kind; // 1 water, 0 translucent
    int32_t zero;
};

extern "C" {
extern KY3DCAPTURE Ky3DCapture[KY3D_CAPTURE_MAX];
extern jbx_ao_foliage_entry jbx_ao_foliage_list[KY3D_FOLIAGE_MAX];
extern int32_t jbx_ao_foliage_num;
extern int32_t jbx_ao_foliage_tick;
extern uint8_t jbx_ao_foliage_redrawing;
extern int32_t jbx_ao_foliage_kind;

// The shadow passes before the cameras are drawn.
void Ky3DShadowExec(void);
void Ky3DShadowCreate(float fov, float near, float far);
void Ky3DShadowCreateMask(float fov, float near, float far, uint16_t mask);
void Ky3DShadowPosSet(const Vec3* pos, const Vec3* up, const Vec3* target);
void Ky3DShadowPosSetMask(const Vec3* pos, const Vec3* up, const Vec3* target, uint16_t mask);
void Ky3DShadowLevelSet(float x);
void Ky3DShadowLevelSetMask(float x, uint16_t mask);
void Ky3DShadowSizeSet(int32_t size);
void Ky3DShadowSizeSetMask(int32_t size, uint16_t mask);
void Ky3DShadowColorSet(uint8_t r, uint8_t g, uint8_t b);
void Ky3DShadowColorSetMask(uint8_t r, uint8_t g, uint8_t b, uint16_t mask);

// Renders the reflection model into its texture.
void Ky3DReflectModelExec(void);
void Ky3DReflectModelSet(int16_t model);
void Ky3DReflectTexSet(void* data);

// Texture projections: record 0..3, or -1 when all are in use.
int16_t Ky3DProjectionCreate(KYANM* anim, float fov, float near, float far);
void Ky3DProjectionPosSet(int16_t record, const Vec3* pos, const Vec3* up, const Vec3* target);
void Ky3DProjectionLevelSet(int16_t record, float x);
void Ky3DProjectionKill(int16_t record);
// Rebuilds a projection record's view matrix for the current camera.
void Ky3DProjectionMtxSet(int16_t record);

// Copies a rectangle of the frame into a texture buffer, at half size when asked.
void Ky3DScreenCopyTex(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t format,
                       int32_t half, void* buffer);
void Ky3DLayerCaptureSet(int16_t slot, int16_t x, int16_t y, int16_t w, int16_t h,
                         int32_t format, int16_t half, void* dest);
void Ky3DLayerCaptureHook(int32_t slot);

// Foliage receivers: recorded by FaceDraw, drawn again by the receiver pass.
int32_t jbx_ao_foliage_receiver_redraw(int32_t camera, int32_t draw);
int32_t Ky3DAoDeferredFlush(int32_t camera, int32_t draw);
}

// A level of 0..1 as the byte (int)(x * 255), held inside 0..255.
uint8_t Ky3DLevelOf(float x);
// The render mode's viewport and scissor and the whole frame filled with a colour.
void Ky3DFrameRestore(void);
void Ky3DFrameFill(GXColor color);
// FaceDraw's recording of a batch about to be drawn (material null when it has none).
void Ky3DFoliageRecord(Ky3DDrawEntry* entry, VXMFace* face, const VXMMaterial* material,
                       int32_t batch);
// FaceDraw's pixel state while the receiver pass draws, after the material set-up.
void Ky3DFoliageRedrawState(void);

// The 3D scene engine's frame routines.
#pragma once

#include <cstdint>

#include "graphics/gx_front/gxmath.h"
// The matrix helpers the sprites and wipes compose their transforms with.
#include "src/game/scene3d/ky_mtx.h"

extern "C" {
// Creates the 3D manager's tables.
void Ky3DInit(void);
// Frame preparation: copy clear colour, per-frame model flags and counters.
void Ky3DPreExec(void);
// Update and draw of all cameras, layers and models with the sprite layers.
void Ky3DExec(void);
// Kills all models and resets layers, hooks, shadow and fog state.
void Ky3DAllKill(void);
// While on, only models marked to run during pause advance.
void Ky3DPauseSet(int32_t on);
// The pause switch: the message windows read queued computer keys only while it is off.
int32_t Ky3DPauseGet(void);
extern int32_t Ky3DPauseFlag;
void Ky3DModelPosSet(int16_t model, float x, float y, float z);
void Ky3DModelRotSet(int16_t model, float x, float y, float z);
void Ky3DModelScaleSet(int16_t model, float x, float y, float z);
void Ky3DCameraScissorSet(uint16_t cameras, int32_t x, int32_t y, int32_t width, int32_t height);
void Ky3DCameraPosSet(uint16_t cameras, float eye_x, float eye_y, float eye_z, float up_x,
                      float up_y, float up_z, float target_x, float target_y, float target_z);
void Ky3DCameraPosSetV(uint16_t cameras, const Vec3* eye, const Vec3* up, const Vec3* target);

typedef void (*Ky3DLayerHook)(int16_t layer);
// Installs a draw hook at a 3D draw layer for all 16 cameras.
void Ky3DLayerHookAllSet(int16_t layer, Ky3DLayerHook hook);
// The hook installed at a layer, or null.
Ky3DLayerHook Ky3DLayerHookGet(int16_t layer);
// The bit (1 << camera) of the camera being drawn.
uint16_t Ky3DCameraBitGet(void);
void Ky3DCameraBitSet(uint16_t bit);
// Copies a rectangle of the frame into a texture buffer, at half size when asked.
void Ky3DScreenCopyTex(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t format,
                       int32_t half, void* buffer);
// A texture object over raw texture data, loaded into a texture map.
void Ky3DTexObjLoad(void* data, int32_t width, int32_t height, uint32_t format, uint32_t wrap_s,
                    uint32_t wrap_t, void* palette, uint32_t map);
void Ky3DBGColorSet(uint8_t r, uint8_t g, uint8_t b);
}

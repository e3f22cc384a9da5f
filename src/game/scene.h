// The 3D scene engine's frame routines.
#pragma once

#include <cstdint>

#include "graphics/gx_front/gxmath.h"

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
void Ky3DModelPosSet(int16_t model, float x, float y, float z);
void Ky3DModelRotSet(int16_t model, float x, float y, float z);
void Ky3DModelScaleSet(int16_t model, float x, float y, float z);
void Ky3DCameraScissorSet(uint16_t cameras, int32_t x, int32_t y, int32_t width, int32_t height);
void Ky3DCameraPosSet(uint16_t cameras, float eye_x, float eye_y, float eye_z, float up_x,
                      float up_y, float up_z, float target_x, float target_y, float target_z);
void Ky3DCameraPosSetV(uint16_t cameras, const Vec3* eye, const Vec3* up, const Vec3* target);
}

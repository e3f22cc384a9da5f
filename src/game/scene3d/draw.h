// Model drawing: the deferred draw list, the model walk and the lights the scene
// tables reset.
#pragma once

#include <cstdint>

#include "graphics/gx_front/gxmath.h"

struct KY3DMODEL;

extern "C" {
void Ky3DDrawListInit(void);
void Ky3DDrawListReset(void);
void Ky3DDraw(KY3DMODEL* model, Mtx34 mtx, Vec3* scale);
void ObjDrawDeferred(void);
void Ky3DLightAllReset(void);
void Ky3DLightAllKill(void);
void Ky3DGLightKill(int16_t light);
void Ky3DLLightKill(int16_t model, int16_t slot);
}

// Where a named object of a model is in the world, and node callbacks on objects.
#pragma once

#include <cstdint>

#include "graphics/gx_front/gxmath.h"
#include "src/game/scene3d/display_list.h"

// The world box of the meshes the last ObjPosGet walked.
struct KY3DOBJPOSBOX {
    Vec3 min, max;
};

extern "C" {
extern KY3DOBJPOSBOX Ky3DObjPosBox;
void ObjPosGet(int16_t id, const char* name, Mtx34 out);
void ObjPosVecGet(int16_t id, const char* name, Vec3* out);
VXMConstData* Ky3DModelObjCallbackSet(int16_t id, const char* name, Ky3DNodeCallback callback);
}

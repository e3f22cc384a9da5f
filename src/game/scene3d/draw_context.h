// The context of a walk over a model's object tree: the matrix and scale stacks by
// level, the replica-target flag, the hook parent and the transform selector. The draw
// walk and the object queries share it (one walk at a time, on the main thread).
#pragma once

#include <cstdint>

#include "graphics/gx_front/gxmath.h"

struct VXMObject;
struct VXMTransform;

enum {
    // Walks stop below this many levels: replica and hook cycles would not end.
    KY3D_WALK_DEPTH_MAX = 1100,
    KY3D_MTX_STACK_MAX = KY3D_WALK_DEPTH_MAX + 2,
};

struct Ky3DDrawContext {
    Mtx34 mtx[KY3D_MTX_STACK_MAX];
    Vec3 scale[KY3D_MTX_STACK_MAX]; // scale[n]: the parent scale read at level n
    int16_t level;
    uint8_t replicaTarget;
    int16_t hookParent;
    int32_t transformSel; // non-zero: current transforms, else base transforms
    uint8_t deepReported; // the depth error of this call is printed
};

extern Ky3DDrawContext Ky3DDrawCtx;

// The transform a node composes with under the selector.
VXMTransform* Ky3DObjTransform(VXMObject* object);
// True when a walk at this depth may go on; the first refusal of a call prints
// "Error: <walk>: object tree deeper than 1100 levels -- rest skipped".
bool Ky3DWalkDepthOk(int32_t depth, const char* walk);
// Starts a call's depth report afresh.
void Ky3DWalkBegin(void);

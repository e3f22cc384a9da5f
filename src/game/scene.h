// The 3D scene engine's calls that game code makes.
#pragma once

#include <cstdint>

#include "graphics/gx_front/gxmath.h"

#include "src/game/scene3d/camera.h"
#include "src/game/scene3d/effects.h"
#include "src/game/scene3d/model.h"
#include "src/game/scene3d/motion.h"
#include "src/game/scene3d/scene_state.h"

extern "C" {
// Adds (x, y, z) to the matrix translation.
void KyMtxTransAdd(Mtx34 m, float x, float y, float z);
// Rz x Ry x Rx in degrees; angles of exactly 0 are skipped.
void KyMtxRotXYZ(Mtx34 out, float x, float y, float z);
// Scales the columns: the scale applies before the matrix's translation.
void KyMtxScaleApply(Mtx34 m, float x, float y, float z);
}

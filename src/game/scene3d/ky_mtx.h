// The engine's matrix helpers: object transforms from position, rotation in degrees and
// scale. 3x4 row-major matrices; A x B applies B first.
#pragma once

#include <cstdint>
#include <cstring>

#include "graphics/gx_front/gxmath.h"

extern "C" {
// Adds (x, y, z) to the translation; all three 0 leaves m bit for bit as it was.
void KyMtxTransAdd(Mtx34 m, float x, float y, float z);
// out = Rz x Ry x Rx in degrees; angles of exactly 0 are skipped.
void KyMtxRotXYZ(Mtx34 out, float x, float y, float z);
// m = Rz x Ry x Rx x m, zero angles skipped.
void KyMtxRotApply(Mtx34 m, float x, float y, float z);
// m = m x scale: columns 0-2 scaled, the translation kept.
void KyMtxScaleApply(Mtx34 m, float x, float y, float z);
// out's 3x3 = the inverse of m's, out's translation 0; 0 (out untouched) when singular.
int16_t KyMtxNormalGet(const Mtx34 m, Mtx34 out);
}

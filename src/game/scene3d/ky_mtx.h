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

// a x b with PSMTXConcat's products and sums in its order (so the same bits), inline and a
// row of four at a time, for draws that make a matrix per object. ab may be a or b.
inline void ky_mtx_concat(const Mtx34 a, const Mtx34 b, Mtx34 ab) {
    typedef float Row __attribute__((vector_size(16)));
    Row b0, b1, b2;
    std::memcpy(&b0, b[0], sizeof b0);
    std::memcpy(&b1, b[1], sizeof b1);
    std::memcpy(&b2, b[2], sizeof b2);
    for (int i = 0; i < 3; ++i) {
        Row r = a[i][0] * b0 + a[i][1] * b1 + a[i][2] * b2;
        // The translation alone gains a's: adding 0 elsewhere would turn -0 into +0.
        r[3] += a[i][3];
        std::memcpy(ab[i], &r, sizeof r);
    }
}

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

// For many products a x b of one a: a by columns, b read one element at a time, so that a
// b just written element by element is read back without waiting for its stores (a whole
// row read over them would). PSMTXConcat's products and sums in its order: the same bits.
typedef float KyMtxRow __attribute__((vector_size(16)));
struct KyMtxColumns {
    KyMtxRow c[4]; // c[k][i] = a[i][k]; lane 3 unused
};
inline void ky_mtx_columns(const Mtx34 a, KyMtxColumns* out) {
    for (int k = 0; k < 4; ++k)
        out->c[k] = KyMtxRow{a[0][k], a[1][k], a[2][k], 0.0f};
}
// ab may be b.
inline void ky_mtx_concat(const KyMtxColumns& a, const Mtx34 b, Mtx34 ab) {
    KyMtxRow col[4];
    for (int j = 0; j < 4; ++j)
        col[j] = a.c[0] * b[0][j] + a.c[1] * b[1][j] + a.c[2] * b[2][j];
    col[3] += a.c[3];
    const KyMtxRow lo01 = __builtin_shufflevector(col[0], col[1], 0, 4, 1, 5);
    const KyMtxRow lo23 = __builtin_shufflevector(col[2], col[3], 0, 4, 1, 5);
    const KyMtxRow hi01 = __builtin_shufflevector(col[0], col[1], 2, 6, 3, 7);
    const KyMtxRow hi23 = __builtin_shufflevector(col[2], col[3], 2, 6, 3, 7);
    const KyMtxRow rows[3] = {__builtin_shufflevector(lo01, lo23, 0, 1, 4, 5),
                              __builtin_shufflevector(lo01, lo23, 2, 3, 6, 7),
                              __builtin_shufflevector(hi01, hi23, 0, 1, 4, 5)};
    for (int i = 0; i < 3; ++i)
        std::memcpy(ab[i], &rows[i], sizeof rows[i]);
}

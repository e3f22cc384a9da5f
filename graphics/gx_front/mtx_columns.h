// A x B for 3x4 affine matrices with A held by columns and B read one element at a time,
// so that a B just written element by element is read back without waiting for its
// stores (a whole row read over them would). The products and sums are MTXConcat's in its
// order, so the bits are the same.
#pragma once

#include <cstring>

#include "graphics/gx_front/gxmath.h"

typedef float MtxColumn __attribute__((vector_size(16)));
struct MtxColumns {
    MtxColumn c[4]; // c[k][i] = a[i][k]; lane 3 unused
};

inline void mtx_columns(const Mtx34 a, MtxColumns* out) {
#pragma GCC unroll 4
    for (int k = 0; k < 4; ++k)
        out->c[k] = MtxColumn{a[0][k], a[1][k], a[2][k], 0.0f};
}

// ab may be b: every element of b is read before ab is written.
inline void mtx_concat_columns(const MtxColumns& a, const Mtx34 b, Mtx34 ab) {
    MtxColumn col[4];
#pragma GCC unroll 4
    for (int j = 0; j < 4; ++j)
        col[j] = a.c[0] * b[0][j] + a.c[1] * b[1][j] + a.c[2] * b[2][j];
    col[3] += a.c[3];
    const MtxColumn lo01 = __builtin_shufflevector(col[0], col[1], 0, 4, 1, 5);
    const MtxColumn lo23 = __builtin_shufflevector(col[2], col[3], 0, 4, 1, 5);
    const MtxColumn hi01 = __builtin_shufflevector(col[0], col[1], 2, 6, 3, 7);
    const MtxColumn hi23 = __builtin_shufflevector(col[2], col[3], 2, 6, 3, 7);
    const MtxColumn rows[3] = {__builtin_shufflevector(lo01, lo23, 0, 1, 4, 5),
                               __builtin_shufflevector(lo01, lo23, 2, 3, 6, 7),
                               __builtin_shufflevector(hi01, hi23, 0, 1, 4, 5)};
#pragma GCC unroll 3
    for (int i = 0; i < 3; ++i)
        std::memcpy(ab[i], &rows[i], sizeof rows[i]);
}

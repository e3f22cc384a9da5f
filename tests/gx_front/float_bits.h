// Bit-exact comparisons of floats, vectors, quaternions and matrices for the tests.
#pragma once

#include "graphics/gx_front/gxmath.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>
#include <initializer_list>
#include <vector>

inline uint32_t bits(float f) {
    return std::bit_cast<uint32_t>(f);
}
inline float from_bits(uint32_t b) {
    return std::bit_cast<float>(b);
}

// Element by element, as bit patterns; `what` names the failing case.
inline void expect_floats_bits(const float* got, std::initializer_list<float> want,
                               const char* what = "") {
    size_t i = 0;
    for (float w : want) {
        EXPECT_EQ(bits(got[i]), bits(w))
            << what << " element " << i << ": got " << got[i] << ", want " << w;
        ++i;
    }
}

inline void expect_vec_bits(const Vec3& v, float x, float y, float z, const char* what = "") {
    expect_floats_bits(&v.x, {x, y, z}, what);
}

inline void expect_quat_bits(const Quat& q, float x, float y, float z, float w,
                             const char* what = "") {
    expect_floats_bits(&q.x, {x, y, z, w}, what);
}

inline void expect_mtx_bits(const Mtx34 m, std::initializer_list<float> rows,
                            const char* what = "") {
    expect_floats_bits(&m[0][0], rows, what);
}

inline bool same_bytes(const void* a, const void* b, size_t n) {
    return memcmp(a, b, n) == 0;
}

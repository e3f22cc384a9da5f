// Point and direction transforms by 3x4 and reordered matrices.
//
// Each source vector is read whole before its result is written, so dst may be src.
#include "graphics/gx_front/gxmath.h"
#include "graphics/gx_front/ps_alias.h"

extern "C" {

void MTXMultVec(const Mtx34 m, const Vec3* src, Vec3* dst) {
    const float x = src->x, y = src->y, z = src->z;
    dst->x = m[0][0] * x + m[0][1] * y + m[0][2] * z + m[0][3];
    dst->y = m[1][0] * x + m[1][1] * y + m[1][2] * z + m[1][3];
    dst->z = m[2][0] * x + m[2][1] * y + m[2][2] * z + m[2][3];
}

void MTXMultVecArray(const Mtx34 m, const Vec3* srcBase, Vec3* dstBase, uint32_t count) {
    for (uint32_t i = 0; i < count; ++i)
        MTXMultVec(m, &srcBase[i], &dstBase[i]);
}

void MTXMultVecSR(const Mtx34 m, const Vec3* src, Vec3* dst) {
    const float x = src->x, y = src->y, z = src->z;
    dst->x = m[0][0] * x + m[0][1] * y + m[0][2] * z;
    dst->y = m[1][0] * x + m[1][1] * y + m[1][2] * z;
    dst->z = m[2][0] * x + m[2][1] * y + m[2][2] * z;
}

void MTXMultVecArraySR(const Mtx34 m, const Vec3* srcBase, Vec3* dstBase, uint32_t count) {
    for (uint32_t i = 0; i < count; ++i)
        MTXMultVecSR(m, &srcBase[i], &dstBase[i]);
}

void MTXROMultVecArray(const Mtx43 m, const Vec3* srcBase, Vec3* dstBase, uint32_t count) {
    for (uint32_t i = 0; i < count; ++i) {
        const float x = srcBase[i].x, y = srcBase[i].y, z = srcBase[i].z;
        dstBase[i].x = x * m[0][0] + y * m[1][0] + z * m[2][0] + m[3][0];
        dstBase[i].y = x * m[0][1] + y * m[1][1] + z * m[2][1] + m[3][1];
        dstBase[i].z = x * m[0][2] + y * m[1][2] + z * m[2][2] + m[3][2];
    }
}

} // extern "C"

GXMATH_PS_ALIAS(PSMTXMultVec, MTXMultVec);
GXMATH_PS_ALIAS(PSMTXMultVecArray, MTXMultVecArray);
GXMATH_PS_ALIAS(PSMTXMultVecSR, MTXMultVecSR);
GXMATH_PS_ALIAS(PSMTXMultVecArraySR, MTXMultVecArraySR);
GXMATH_PS_ALIAS(PSMTXROMultVecArray, MTXROMultVecArray);

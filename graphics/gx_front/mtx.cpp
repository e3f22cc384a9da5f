// 3x4 matrix builders and combinations.
#include "graphics/gx_front/gxmath.h"
#include "graphics/gx_front/mtx_columns.h"
#include "graphics/gx_front/overlap_check.h"
#include "graphics/gx_front/ps_alias.h"

#include <cmath>
#include <cstring>

namespace {
void copy34(const float* src, Mtx34 dst) {
    memcpy(dst, src, sizeof(Mtx34));
}

// The determinant in the console's order of products and sums.
float determinant(const Mtx34 m) {
    return m[0][2] * m[1][0] * m[2][1] +
           (m[0][0] * m[1][1] * m[2][2] + m[0][1] * m[1][2] * m[2][0]) -
           m[2][0] * m[1][1] * m[0][2] - m[1][0] * m[0][1] * m[2][2] - m[0][0] * m[2][1] * m[1][2];
}

// The 3x3 part of the inverse, the adjugate scaled by 1/det; false, with nothing
// written, when the determinant is exactly 0 (a NaN determinant proceeds). Inline, so that
// its nine values reach the caller's output in registers: read back from memory a piece at
// a time they would wait on the stores that wrote them.
__attribute__((always_inline)) inline bool inverse3x3(const Mtx34 m, float out[3][3]) {
    const float det = determinant(m);
    if (det == 0.0f)
        return false;
    const float k = 1.0f / det;
    const float t[3][3] = {
        {(m[1][1] * m[2][2] - m[2][1] * m[1][2]) * k, -(m[0][1] * m[2][2] - m[2][1] * m[0][2]) * k,
         (m[0][1] * m[1][2] - m[1][1] * m[0][2]) * k},
        {-(m[1][0] * m[2][2] - m[2][0] * m[1][2]) * k, (m[0][0] * m[2][2] - m[2][0] * m[0][2]) * k,
         -(m[0][0] * m[1][2] - m[1][0] * m[0][2]) * k},
        {(m[1][0] * m[2][1] - m[2][0] * m[1][1]) * k, -(m[0][0] * m[2][1] - m[2][0] * m[0][1]) * k,
         (m[0][0] * m[1][1] - m[1][0] * m[0][1]) * k}};
    std::memcpy(out, t, sizeof t);
    return true;
}
} // namespace

extern "C" {

void MTXIdentity(Mtx34 m) {
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c)
            m[r][c] = r == c ? 1.0f : 0.0f;
}

void MTXCopy(const Mtx34 src, Mtx34 dst) {
    if (src != dst)
        copy34(&src[0][0], dst);
}

void MTXConcat(const Mtx34 a, const Mtx34 b, Mtx34 ab) {
    // ab may be a or b: a is taken by columns and b read whole before ab is written.
    MtxColumns columns;
    mtx_columns(a, &columns);
    mtx_concat_columns(columns, b, ab);
}

void MTXConcatArray(const Mtx34 a, const Mtx34* srcBase, Mtx34* dstBase, uint32_t count) {
    for (uint32_t i = 0; i < count; ++i)
        MTXConcat(a, srcBase[i], dstBase[i]);
}

void MTXTranspose(const Mtx34 src, Mtx34 xPose) {
    Mtx34 t;
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c)
            t[r][c] = src[c][r];
        t[r][3] = 0.0f;
    }
    copy34(&t[0][0], xPose);
}

int MTXInverse(const Mtx34 src, Mtx34 inv) {
    float t[3][3];
    if (!inverse3x3(src, t))
        return 0;
    Mtx34 out;
#pragma GCC unroll 3
    for (int i = 0; i < 3; ++i) {
#pragma GCC unroll 3
        for (int j = 0; j < 3; ++j)
            out[i][j] = t[i][j];
        out[i][3] = -t[i][0] * src[0][3] - t[i][1] * src[1][3] - t[i][2] * src[2][3];
    }
    copy34(&out[0][0], inv);
    return 1;
}

int MTXInvXpose(const Mtx34 src, Mtx34 invX) {
    float t[3][3];
    if (!inverse3x3(src, t))
        return 0;
#pragma GCC unroll 3
    for (int i = 0; i < 3; ++i) {
#pragma GCC unroll 3
        for (int j = 0; j < 3; ++j)
            invX[i][j] = t[j][i];
        invX[i][3] = 0.0f;
    }
    return 1;
}

void MTXTrans(Mtx34 m, float x, float y, float z) {
    MTXIdentity(m);
    m[0][3] = x;
    m[1][3] = y;
    m[2][3] = z;
}

void MTXTransApply(const Mtx34 src, Mtx34 dst, float x, float y, float z) {
    if (src != dst)
        copy34(&src[0][0], dst);
    dst[0][3] = src[0][3] + x;
    dst[1][3] = src[1][3] + y;
    dst[2][3] = src[2][3] + z;
}

void MTXScale(Mtx34 m, float x, float y, float z) {
    memset(m, 0, sizeof(Mtx34));
    m[0][0] = x;
    m[1][1] = y;
    m[2][2] = z;
}

void MTXScaleApply(const Mtx34 src, Mtx34 dst, float x, float y, float z) {
    const float s[3] = {x, y, z};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c)
            dst[r][c] = src[r][c] * s[r];
}

void MTXRotRad(Mtx34 m, char axis, float rad) {
    MTXRotTrig(m, axis, sinf(rad), cosf(rad));
}

void MTXRotTrig(Mtx34 m, char axis, float sinA, float cosA) {
    const float rows_x[3][4] = {{1, 0, 0, 0}, {0, cosA, -sinA, 0}, {0, sinA, cosA, 0}};
    const float rows_y[3][4] = {{cosA, 0, sinA, 0}, {0, 1, 0, 0}, {-sinA, 0, cosA, 0}};
    const float rows_z[3][4] = {{cosA, -sinA, 0, 0}, {sinA, cosA, 0, 0}, {0, 0, 1, 0}};
    switch (axis) {
    case 'x':
    case 'X':
        copy34(&rows_x[0][0], m);
        break;
    case 'y':
    case 'Y':
        copy34(&rows_y[0][0], m);
        break;
    case 'z':
    case 'Z':
        copy34(&rows_z[0][0], m);
        break;
    default:
        break;
    }
}

void MTXRotAxisRad(Mtx34 m, const Vec3* axis, float rad) {
    const float s = sinf(rad);
    const float c = cosf(rad);
    const float t = 1.0f - c;
    Vec3 n;
    VECNormalize(axis, &n);
    const float x = n.x, y = n.y, z = n.z;
    m[0][0] = t * (x * x) + c;
    m[0][1] = t * x * y - s * z;
    m[0][2] = t * x * z + s * y;
    m[0][3] = 0.0f;
    m[1][0] = t * x * y + s * z;
    m[1][1] = t * (y * y) + c;
    m[1][2] = t * y * z - s * x;
    m[1][3] = 0.0f;
    m[2][0] = t * x * z - s * y;
    m[2][1] = t * y * z + s * x;
    m[2][2] = t * (z * z) + c;
    m[2][3] = 0.0f;
}

void MTXQuat(Mtx34 m, const Quat* q) {
    const float x = q->x, y = q->y, z = q->z, w = q->w;
    const float k = 2.0f / (x * x + y * y + z * z + w * w);
    m[0][0] = 1.0f - k * (y * y + z * z);
    m[0][1] = k * (x * y - w * z);
    m[0][2] = k * (x * z + w * y);
    m[0][3] = 0.0f;
    m[1][0] = k * (x * y + w * z);
    m[1][1] = 1.0f - k * (x * x + z * z);
    m[1][2] = k * (y * z - w * x);
    m[1][3] = 0.0f;
    m[2][0] = k * (x * z - w * y);
    m[2][1] = k * (y * z + w * x);
    m[2][2] = 1.0f - k * (x * x + y * y);
    m[2][3] = 0.0f;
}

void MTXReflect(Mtx34 m, const Vec3* p, const Vec3* n) {
    const float nv[3] = {n->x, n->y, n->z};
    const float pn2 = 2.0f * VECDotProduct(p, n);
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j)
            m[i][j] = (i == j ? 1.0f : 0.0f) - 2.0f * nv[i] * nv[j];
        m[i][3] = pn2 * nv[i];
    }
}

void MTXLookAt(Mtx34 m, const Vec3* camPos, const Vec3* camUp, const Vec3* target) {
    Vec3 look, right, up;
    VECSubtract(camPos, target, &look);
    VECNormalize(&look, &look);
    VECCrossProduct(camUp, &look, &right);
    VECNormalize(&right, &right);
    VECCrossProduct(&look, &right, &up);
    const Vec3* rows[3] = {&right, &up, &look};
    for (int r = 0; r < 3; ++r) {
        m[r][0] = rows[r]->x;
        m[r][1] = rows[r]->y;
        m[r][2] = rows[r]->z;
        m[r][3] = -VECDotProduct(rows[r], camPos);
    }
}

void MTXReorder(const Mtx34 src, Mtx43 dst) {
    GXMATH_CHECK_DISTINCT("MTXReorder", src, sizeof(Mtx34), dst, sizeof(Mtx43));
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c)
            dst[c][r] = src[r][c];
}

} // extern "C"

GXMATH_PS_ALIAS(PSMTXIdentity, MTXIdentity);
GXMATH_PS_ALIAS(PSMTXCopy, MTXCopy);
GXMATH_PS_ALIAS(PSMTXConcat, MTXConcat);
GXMATH_PS_ALIAS(PSMTXConcatArray, MTXConcatArray);
GXMATH_PS_ALIAS(PSMTXTranspose, MTXTranspose);
GXMATH_PS_ALIAS(PSMTXInverse, MTXInverse);
GXMATH_PS_ALIAS(PSMTXInvXpose, MTXInvXpose);
GXMATH_PS_ALIAS(PSMTXTrans, MTXTrans);
GXMATH_PS_ALIAS(PSMTXTransApply, MTXTransApply);
GXMATH_PS_ALIAS(PSMTXScale, MTXScale);
GXMATH_PS_ALIAS(PSMTXScaleApply, MTXScaleApply);
GXMATH_PS_ALIAS(PSMTXRotRad, MTXRotRad);
GXMATH_PS_ALIAS(PSMTXRotTrig, MTXRotTrig);
GXMATH_PS_ALIAS(PSMTXRotAxisRad, MTXRotAxisRad);
GXMATH_PS_ALIAS(PSMTXQuat, MTXQuat);
GXMATH_PS_ALIAS(PSMTXReflect, MTXReflect);
GXMATH_PS_ALIAS(PSMTXReorder, MTXReorder);

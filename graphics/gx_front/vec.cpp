// Three-component vector arithmetic.
#include "graphics/gx_front/gxmath.h"
#include "graphics/gx_front/rsqrt_estimate.h"

#include <cmath>

namespace {
// Sum of squares in the paired-single order: (x² + z²) + y².
float ps_square_sum(float x, float y, float z) {
    return x * x + z * z + y * y;
}

// Sum of squares in the plain order: (x² + y²) + z².
float square_sum(float x, float y, float z) {
    return x * x + y * y + z * z;
}

// Length through the console's estimate; 0 without touching it when s is 0.
float ps_length(float s) {
    if (s == 0.0f)
        return 0.0f;
    return rsqrt_refine(rsqrt_estimate(s), s) * s;
}
} // namespace

extern "C" {

void VECAdd(const Vec3* a, const Vec3* b, Vec3* out) {
    out->x = a->x + b->x;
    out->y = a->y + b->y;
    out->z = a->z + b->z;
}

void VECSubtract(const Vec3* a, const Vec3* b, Vec3* out) {
    out->x = a->x - b->x;
    out->y = a->y - b->y;
    out->z = a->z - b->z;
}

void VECScale(const Vec3* src, Vec3* dst, float scale) {
    dst->x = src->x * scale;
    dst->y = src->y * scale;
    dst->z = src->z * scale;
}

void VECNormalize(const Vec3* src, Vec3* unit) {
    const float k = 1.0f / sqrtf(square_sum(src->x, src->y, src->z));
    unit->x = src->x * k;
    unit->y = src->y * k;
    unit->z = src->z * k;
}

float VECSquareMag(const Vec3* v) {
    return ps_square_sum(v->x, v->y, v->z);
}

float C_VECSquareMag(const Vec3* v) {
    return square_sum(v->x, v->y, v->z);
}

float C_VECMag(const Vec3* v) {
    return sqrtf(square_sum(v->x, v->y, v->z));
}

float PSVECMag(const Vec3* v) {
    return ps_length(ps_square_sum(v->x, v->y, v->z));
}

void PSVECNormalize(const Vec3* src, Vec3* unit) {
    const float s = ps_square_sum(src->x, src->y, src->z);
    // A zero vector meets an infinite estimate and comes out as NaNs, as on the console.
    const float q = rsqrt_refine(rsqrt_estimate(s), s);
    unit->x = src->x * q;
    unit->y = src->y * q;
    unit->z = src->z * q;
}

float VECDotProduct(const Vec3* a, const Vec3* b) {
    return a->x * b->x + a->y * b->y + a->z * b->z;
}

void VECCrossProduct(const Vec3* a, const Vec3* b, Vec3* axb) {
    const float x = a->y * b->z - a->z * b->y;
    const float y = a->z * b->x - a->x * b->z;
    const float z = a->x * b->y - a->y * b->x;
    axb->x = x;
    axb->y = y;
    axb->z = z;
}

void VECHalfAngle(const Vec3* a, const Vec3* b, Vec3* half) {
    Vec3 na = {-a->x, -a->y, -a->z};
    Vec3 nb = {-b->x, -b->y, -b->z};
    VECNormalize(&na, &na);
    VECNormalize(&nb, &nb);
    Vec3 h;
    VECAdd(&na, &nb, &h);
    if (VECDotProduct(&h, &h) > 0.0f)
        VECNormalize(&h, &h);
    *half = h;
}

void VECReflect(const Vec3* src, const Vec3* normal, Vec3* dst) {
    Vec3 i = {-src->x, -src->y, -src->z};
    VECNormalize(&i, &i);
    Vec3 n;
    VECNormalize(normal, &n);
    const float c2 = 2.0f * VECDotProduct(&i, &n);
    Vec3 r = {c2 * n.x - i.x, c2 * n.y - i.y, c2 * n.z - i.z};
    VECNormalize(&r, dst);
}

float VECSquareDistance(const Vec3* a, const Vec3* b) {
    return square_sum(a->x - b->x, a->y - b->y, a->z - b->z);
}

float C_VECDistance(const Vec3* a, const Vec3* b) {
    return sqrtf(VECSquareDistance(a, b));
}

float PSVECDistance(const Vec3* a, const Vec3* b) {
    return ps_length(VECSquareDistance(a, b));
}

} // extern "C"

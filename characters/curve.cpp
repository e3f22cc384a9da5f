// Curve evaluation and arc lengths. Lengths go through the estimate-based vector length,
// so positions along a path match the console's.
#include "characters/curve.h"

#include "runtime/memory/game_heaps.h"

#include <cmath>
#include <cstring>

namespace {
constexpr uint32_t kCurveTag = 0x10000000;

// The knot vector of the running CurveBSplinePoint.
float* s_knots;

float Newton(float (*integral)(CurveSpeedFunc, const void*, const void*, const void*,
                               const void*, float),
             CurveSpeedFunc f, const void* u1, const void* u2, const void* u3, const void* u4,
             float x, float len, int32_t count) {
    for (int32_t it = 1;; ++it) {
        float arc = integral(f, u1, u2, u3, u4, x);
        float g = f(u1, u2, u3, u4, x);
        if (fabsf(g) < 0.1f)
            g = 1.0f;
        float next = x - (arc - len) / g;
        if (next == x || it >= count)
            return next;
        x = next;
    }
}

float Length(float x, float y, float z) {
    Vec3 v{x, y, z};
    return PSVECMag(&v);
}

float BezierDeriv(float w0, float w1, float w2, float w3, float t) {
    float u = 1.0f - t;
    return -3.0f * (u * u) * w0 + (9.0f * (t * t) - 12.0f * t + 3.0f) * w1 +
           (-9.0f * (t * t) + 6.0f * t) * w2 + 3.0f * (t * t) * w3;
}

const Vec3& V(const void* p) {
    return *static_cast<const Vec3*>(p);
}
} // namespace

extern "C" {

float CurveArcLenTrap(CurveSpeedFunc f, const void* u1, const void* u2, const void* u3,
                      const void* u4, float t) {
    float h = t / 10.0f;
    float x = h;
    float sum = f(u1, u2, u3, u4, x);
    for (int i = 0; i < 8; ++i) {
        x = x + h;
        sum = sum + f(u1, u2, u3, u4, x);
    }
    float f0 = f(u1, u2, u3, u4, 0.0f);
    float ft = f(u1, u2, u3, u4, t);
    double half = static_cast<double>(h * 0.5f);
    return static_cast<float>(half * (static_cast<double>(ft + f0) + 2.0 * sum));
}

float CurveArcLenSimpson(CurveSpeedFunc f, const void* u1, const void* u2, const void* u3,
                         const void* u4, float t) {
    auto at = [&](float x) { return f(u1, u2, u3, u4, x); };
    float f0 = at(0.0f);
    float ft = at(t);
    float f2 = at(t / 2.0f);
    float f4a = at(t / 4.0f);
    float f4b = at(3.0f * t / 4.0f);
    float odd8 = 0.0f;
    for (int k = 1; k < 8; k += 2)
        odd8 = odd8 + at(static_cast<float>(k) * t / 8.0f);
    float odd16 = 0.0f;
    for (int k = 1; k < 16; k += 2)
        odd16 = odd16 + at(static_cast<float>(k) * t / 16.0f);
    float t1 = (f0 + ft) * t / 2.0f;
    float t2 = (t1 + f2 * t) / 2.0f;
    float t4 = (t2 + (f4a + f4b) * (t / 2.0f)) / 2.0f;
    float t8 = (t4 + odd8 * (t / 4.0f)) / 2.0f;
    return (odd16 * (t / 4.0f) + t8) * 0.33333334f;
}

float CurveParamAtLenSimpson(CurveSpeedFunc f, const void* u1, const void* u2, const void* u3,
                             const void* u4, float guess, float len, int32_t count) {
    return Newton(CurveArcLenSimpson, f, u1, u2, u3, u4, guess, len, count);
}

float CurveParamAtLenTrap(CurveSpeedFunc f, const void* u1, const void* u2, const void* u3,
                          const void* u4, float guess, float len, int32_t count) {
    return Newton(CurveArcLenTrap, f, u1, u2, u3, u4, guess, len, count);
}

float CurveQuadSpeed(const void* p0, const void* p1, const void* p2, float t) {
    auto c = [t](float a, float b, float c2) { return ((a - 2.0f * b + c2) * t + (b - a)) * 2.0f; };
    return Length(c(V(p0).x, V(p1).x, V(p2).x), c(V(p0).y, V(p1).y, V(p2).y),
                  c(V(p0).z, V(p1).z, V(p2).z));
}

float CurveBezierSpeed(const void* p0, const void* p1, const void* p2, const void* p3, float t) {
    Vec3 d;
    CurveBezierDerivPoint(&V(p0), &V(p1), &V(p2), &V(p3), &d, t);
    return PSVECMag(&d);
}

float CurveHermiteSpeed(const void* p0, const void* p1, const void* m0, const void* m1, float t) {
    float tt = t * t;
    float a = 6.0f * tt - 6.0f * t;
    float b = -6.0f * tt + 6.0f * t;
    float c = 3.0f * tt - 4.0f * t + 1.0f;
    float d = 3.0f * tt - 2.0f * t;
    auto h = [&](float q0, float q1, float n0, float n1) { return a * q0 + b * q1 + c * n0 + d * n1; };
    return Length(h(V(p0).x, V(p1).x, V(m0).x, V(m1).x), h(V(p0).y, V(p1).y, V(m0).y, V(m1).y),
                  h(V(p0).z, V(p1).z, V(m0).z, V(m1).z));
}

float CurveBezier1(float w0, float w1, float w2, float w3, float t) {
    float u = 1.0f - t;
    return u * u * u * w0 + 3.0f * t * (u * u) * w1 + 3.0f * (t * t) * u * w2 + t * t * t * w3;
}

float CurveBezierDeriv1(float w0, float w1, float w2, float w3, float t) {
    return BezierDeriv(w0, w1, w2, w3, t);
}

void CurveBezierPoint(const Vec3* p0, const Vec3* p1, const Vec3* p2, const Vec3* p3, Vec3* out,
                      float t) {
    out->x = CurveBezier1(p0->x, p1->x, p2->x, p3->x, t);
    out->y = CurveBezier1(p0->y, p1->y, p2->y, p3->y, t);
    out->z = CurveBezier1(p0->z, p1->z, p2->z, p3->z, t);
}

void CurveBezierDerivPoint(const Vec3* p0, const Vec3* p1, const Vec3* p2, const Vec3* p3,
                           Vec3* out, float t) {
    out->x = BezierDeriv(p0->x, p1->x, p2->x, p3->x, t);
    out->y = BezierDeriv(p0->y, p1->y, p2->y, p3->y, t);
    out->z = BezierDeriv(p0->z, p1->z, p2->z, p3->z, t);
}

void CurveDeCasteljau(const Vec3* points, int32_t count, Vec3* out, float t) {
    auto* q = static_cast<Vec3*>(
        KyMemDirectMallocNum(HEAP_HEAP, static_cast<uint32_t>(count) * sizeof(Vec3), kCurveTag));
    if (!q)
        return;
    memcpy(q, points, static_cast<size_t>(count) * sizeof(Vec3));
    for (int32_t level = 0; level <= count - 2; ++level) {
        for (int32_t j = 0; j <= count - 2 - level; ++j) {
            q[j].x = q[j].x + (q[j + 1].x - q[j].x) * t;
            q[j].y = q[j].y + (q[j + 1].y - q[j].y) * t;
            q[j].z = q[j].z + (q[j + 1].z - q[j].z) * t;
        }
    }
    *out = q[0];
    KyMemDirectFree(q);
}

float CurveBSplineBasis(int32_t i, int32_t k, float t) {
    const float* u = s_knots;
    if (k == 0)
        return (u[i] <= t && t < u[i + 1]) ? 1.0f : 0.0f;
    float r = 0.0f;
    float d1 = u[i + k] - u[i];
    if (d1 > 0.0f)
        r = (t - u[i]) / d1 * CurveBSplineBasis(i, k - 1, t);
    float d2 = u[i + k + 1] - u[i + 1];
    if (d2 > 0.0f)
        r = r + (u[i + k + 1] - t) / d2 * CurveBSplineBasis(i + 1, k - 1, t);
    return r;
}

void CurveBSplinePoint(const Vec3* points, int32_t count, Vec3* out, float t) {
    if (t < 0.0f) {
        *out = points[0];
        return;
    }
    if (t >= 1.0f) {
        *out = points[count - 1];
        return;
    }
    int32_t nk = count + 4;
    s_knots = static_cast<float*>(
        KyMemDirectMallocNum(HEAP_HEAP, static_cast<uint32_t>(nk) * sizeof(float), kCurveTag));
    if (!s_knots)
        return;
    for (int32_t j = 0; j < 4; ++j) {
        s_knots[j] = 0.0f;
        s_knots[nk - 1 - j] = 1.0f;
    }
    for (int32_t j = 1; j <= count - 4; ++j)
        s_knots[3 + j] = static_cast<float>(j) / static_cast<float>(count - 3);
    float x = 0.0f, y = 0.0f, z = 0.0f;
    for (int32_t i = 0; i < count; ++i) {
        float b = CurveBSplineBasis(i, 3, t);
        x = x + b * points[i].x;
        y = y + b * points[i].y;
        z = z + b * points[i].z;
    }
    out->x = x;
    out->y = y;
    out->z = z;
    KyMemDirectFree(s_knots);
    s_knots = nullptr;
}

void CurveSegmentPoints(const Vec3* points, int32_t i, int32_t count, Vec3* o0, Vec3* o1, Vec3* o2,
                        Vec3* o3) {
    int32_t j = i < count - 1 ? i : count - 1;
    auto at = [&](int32_t k) { return points[k < count - 1 ? k : count - 1]; };
    *o0 = at(j);
    *o1 = at(j + 1);
    *o2 = at(j + 2);
    *o3 = at(j + 3);
}

void CurveHermiteSegment(const Vec3* points, int32_t i, int32_t count, Vec3* p0, Vec3* p1, Vec3* m0,
                         Vec3* m1) {
    const Vec3& prev = points[i == 0 ? 0 : i - 1];
    const Vec3& next2 = points[i == count - 2 ? i + 1 : i + 2];
    *p0 = points[i];
    *p1 = points[i + 1];
    m0->x = (points[i + 1].x - prev.x) * 0.5f;
    m0->y = (points[i + 1].y - prev.y) * 0.5f;
    m0->z = (points[i + 1].z - prev.z) * 0.5f;
    m1->x = (next2.x - points[i].x) * 0.5f;
    m1->y = (next2.y - points[i].y) * 0.5f;
    m1->z = (next2.z - points[i].z) * 0.5f;
}

void CurveLerp(const Vec3* a, const Vec3* b, Vec3* out, float t) {
    out->x = a->x + (b->x - a->x) * t;
    out->y = a->y + (b->y - a->y) * t;
    out->z = a->z + (b->z - a->z) * t;
}

} // extern "C"

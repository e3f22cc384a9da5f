#include "characters/curve.h"
#include "runtime/memory/game_heaps.h"
#include "tests/characters/col_fixture.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {
float Constant(const void* k, const void*, const void*, const void*, float) {
    return *static_cast<const float*>(k);
}
float BezierSpeed(const void* a, const void* b, const void* c, const void* d, float t) {
    return CurveBezierSpeed(a, b, c, d, t);
}
int g_calls;
float Counting(const void*, const void*, const void*, const void*, float) {
    ++g_calls;
    return 0.05f; // below 0.1: the Newton step divides by 1
}
} // namespace

TEST(Curves, OneDimensionalBezier) {
    EXPECT_FLOAT_EQ(CurveBezier1(0, 1, 2, 3, 0.5f), 1.5f);
    EXPECT_FLOAT_EQ(CurveBezier1(0, 1, 2, 3, 0.0f), 0.0f);
    EXPECT_FLOAT_EQ(CurveBezier1(0, 1, 2, 3, 1.0f), 3.0f);
    for (float t : {0.0f, 0.25f, 0.5f, 0.8f, 1.0f})
        EXPECT_NEAR(CurveBezierDeriv1(0, 1, 2, 3, t), 3.0f, 1e-5f) << t;
}

TEST(Curves, DeCasteljauAndBSpline) {
    col_heaps();
    int32_t before = jbx_heap_used(HEAP_HEAP);
    Vec3 q[3] = {{0, 0, 0}, {1, 1, 0}, {2, 0, 0}};
    Vec3 out;
    CurveDeCasteljau(q, 3, &out, 0.5f);
    EXPECT_FLOAT_EQ(out.x, 1.0f);
    EXPECT_FLOAT_EQ(out.y, 0.5f);
    EXPECT_FLOAT_EQ(out.z, 0.0f);
    CurveDeCasteljau(q, 1, &out, 0.7f);
    EXPECT_EQ(out.x, 0.0f);

    Vec3 p[4] = {{0, 0, 0}, {1, 3, -1}, {4, 2, 5}, {6, -1, 2}};
    for (float t : {0.0f, 0.2f, 0.5f, 0.9f, 0.999f}) {
        Vec3 b, s;
        CurveBezierPoint(&p[0], &p[1], &p[2], &p[3], &b, t);
        CurveBSplinePoint(p, 4, &s, t);
        EXPECT_NEAR(s.x, b.x, 1e-5f) << t;
        EXPECT_NEAR(s.y, b.y, 1e-5f) << t;
        EXPECT_NEAR(s.z, b.z, 1e-5f) << t;
    }
    CurveBSplinePoint(p, 4, &out, 1.0f);
    EXPECT_EQ(out.x, 6.0f);
    EXPECT_EQ(out.y, -1.0f);
    CurveBSplinePoint(p, 4, &out, -0.5f);
    EXPECT_EQ(out.x, 0.0f);
    // Longer splines pass through neither inner point but stay in the hull, ends exact.
    Vec3 six[6] = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}, {5, 0, 0}};
    CurveBSplinePoint(six, 6, &out, 0.5f);
    EXPECT_NEAR(out.x, 2.5f, 1e-5f);
    // Scratch arrays are freed before returning.
    EXPECT_EQ(jbx_heap_used(HEAP_HEAP), before);
}

TEST(Curves, ArcLengthsAndNewton) {
    float one = 1.0f, two = 2.0f;
    for (float t : {0.0f, 0.3f, 1.0f, 7.5f}) {
        EXPECT_EQ(CurveArcLenSimpson(Constant, &one, nullptr, nullptr, nullptr, t), t) << t;
        EXPECT_NEAR(CurveArcLenTrap(Constant, &one, nullptr, nullptr, nullptr, t), t, 1e-6f * (1 + t));
    }
    EXPECT_EQ(CurveParamAtLenSimpson(Constant, &two, nullptr, nullptr, nullptr, 0.0f, 1.0f, 5), 0.5f);
    EXPECT_NEAR(CurveParamAtLenTrap(Constant, &two, nullptr, nullptr, nullptr, 0.0f, 1.0f, 5), 0.5f,
                1e-6f);
    // Count 0 and 1 make exactly one step; a speed below 0.1 divides by 1.
    for (int32_t count : {0, 1}) {
        g_calls = 0;
        float x = CurveParamAtLenSimpson(Counting, nullptr, nullptr, nullptr, nullptr, 0.0f, 1.0f,
                                         count);
        EXPECT_FLOAT_EQ(x, 1.0f);         // 0 - (0 - 1) / 1
        EXPECT_EQ(g_calls, 17 + 1) << count; // one integral and one slope
    }
    // A straight cubic of length 3 (x from 0 to 3, evenly spaced control points).
    Vec3 p[4] = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}};
    EXPECT_NEAR(CurveArcLenSimpson(BezierSpeed, &p[0], &p[1], &p[2], &p[3], 1.0f), 3.0f, 1e-4f);
    float half = CurveParamAtLenSimpson(BezierSpeed, &p[0], &p[1], &p[2], &p[3], 0.0f, 1.5f, 8);
    EXPECT_NEAR(half, 0.5f, 1e-4f);
}

TEST(Curves, Speeds) {
    Vec3 same{2, 3, 4};
    for (float t : {0.0f, 0.25f, 0.5f, 1.0f})
        EXPECT_EQ(CurveBezierSpeed(&same, &same, &same, &same, t), 0.0f) << t;
    EXPECT_NEAR(CurveBezierSpeed(&same, &same, &same, &same, 0.4f), 0.0f, 1e-5f);
    Vec3 a{0, 0, 0}, b{1, 0, 0}, c{2, 0, 0};
    EXPECT_NEAR(CurveQuadSpeed(&a, &b, &c, 0.3f), 2.0f, 1e-5f);
    // Hermite from (0,0,0) to (1,0,0) with unit tangents: speed 1 at both ends.
    Vec3 m{1, 0, 0};
    EXPECT_NEAR(CurveHermiteSpeed(&a, &b, &m, &m, 0.0f), 1.0f, 1e-5f);
    EXPECT_NEAR(CurveHermiteSpeed(&a, &b, &m, &m, 1.0f), 1.0f, 1e-5f);
    EXPECT_NEAR(CurveHermiteSpeed(&a, &b, &m, &m, 0.5f), 1.0f, 1e-5f);
}

TEST(Curves, SegmentsAndLerp) {
    Vec3 p[3] = {{0, 0, 0}, {4, 2, 0}, {6, 6, 2}};
    Vec3 p0, p1, m0, m1;
    CurveHermiteSegment(p, 0, 3, &p0, &p1, &m0, &m1);
    EXPECT_EQ(m0.x, 2.0f);
    EXPECT_EQ(m0.y, 1.0f);
    EXPECT_EQ(m1.x, 3.0f); // (p2 - p0) * 0.5
    CurveHermiteSegment(p, 1, 3, &p0, &p1, &m0, &m1);
    EXPECT_EQ(p0.x, 4.0f);
    EXPECT_EQ(m1.x, 1.0f); // the last segment uses p2 for p3: (p2 - p1) * 0.5
    Vec3 o[4];
    CurveSegmentPoints(p, 1, 3, &o[0], &o[1], &o[2], &o[3]);
    EXPECT_EQ(o[0].x, 4.0f);
    EXPECT_EQ(o[1].x, 6.0f);
    EXPECT_EQ(o[3].x, 6.0f); // clamped to the last point
    CurveSegmentPoints(p, 9, 3, &o[0], &o[1], &o[2], &o[3]);
    EXPECT_EQ(o[0].x, 6.0f);
    Vec3 l;
    CurveLerp(&p[0], &p[1], &l, 0.25f);
    EXPECT_EQ(l.x, 1.0f);
    EXPECT_EQ(l.y, 0.5f);
}

// Curves for moving things along paths: Bezier, Hermite with Catmull-Rom tangents,
// clamped cubic B-splines, arc lengths of a speed function and the parameter at a length.
#pragma once

#include "graphics/gx_front/gxmath.h"

#include <cstdint>

extern "C" {
// A speed function: four user arguments passed through, then the curve parameter.
typedef float (*CurveSpeedFunc)(const void* u1, const void* u2, const void* u3, const void* u4,
                                float t);

float CurveArcLenTrap(CurveSpeedFunc f, const void* u1, const void* u2, const void* u3,
                      const void* u4, float t);
float CurveArcLenSimpson(CurveSpeedFunc f, const void* u1, const void* u2, const void* u3,
                         const void* u4, float t);
float CurveParamAtLenSimpson(CurveSpeedFunc f, const void* u1, const void* u2, const void* u3,
                             const void* u4, float guess, float len, int32_t count);
float CurveParamAtLenTrap(CurveSpeedFunc f, const void* u1, const void* u2, const void* u3,
                          const void* u4, float guess, float len, int32_t count);

// Speed functions (the length of the derivative at t); the points are Vec3.
float CurveQuadSpeed(const void* p0, const void* p1, const void* p2, float t);
float CurveBezierSpeed(const void* p0, const void* p1, const void* p2, const void* p3, float t);
float CurveHermiteSpeed(const void* p0, const void* p1, const void* m0, const void* m1, float t);

float CurveBezier1(float w0, float w1, float w2, float w3, float t);
float CurveBezierDeriv1(float w0, float w1, float w2, float w3, float t);
void CurveBezierPoint(const Vec3* p0, const Vec3* p1, const Vec3* p2, const Vec3* p3, Vec3* out,
                      float t);
void CurveBezierDerivPoint(const Vec3* p0, const Vec3* p1, const Vec3* p2, const Vec3* p3,
                           Vec3* out, float t);
// count >= 1
void CurveDeCasteljau(const Vec3* points, int32_t count, Vec3* out, float t);
// N(i, k) at t over the knot vector of the running CurveBSplinePoint.
float CurveBSplineBasis(int32_t i, int32_t k, float t);
// count >= 4
void CurveBSplinePoint(const Vec3* points, int32_t count, Vec3* out, float t);
void CurveSegmentPoints(const Vec3* points, int32_t i, int32_t count, Vec3* o0, Vec3* o1, Vec3* o2,
                        Vec3* o3);
// i in 0..count-2
void CurveHermiteSegment(const Vec3* points, int32_t i, int32_t count, Vec3* p0, Vec3* p1, Vec3* m0,
                         Vec3* m1);
void CurveLerp(const Vec3* a, const Vec3* b, Vec3* out, float t);

// Board player process routine: hops the player to target along a sine arch of the height
// over frames + 1 frames, turning it to angle (degrees); holds the calling process.
void tqPlayerJumpArc(int32_t player, const Vec3* target, float angle, float height, int32_t frames);
}

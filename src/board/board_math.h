// The board's small mathematics: sine and cosine from a 2048-entry table that exists only
// while a board runs, rotation matrices built from it, angle arithmetic in degrees, a
// bounded random integer, distances, projections through the board camera or an engine
// camera, and quadratic Bezier and cubic Hermite curves.
#pragma once

#include "graphics/gx_front/gxmath.h"

#include <cstdint>

enum { TQ_SIN_TABLE_SIZE = 2048 };

extern "C" {
// The table: made when a board is created, freed when it is killed.
void tqSinTblInit(void);
void tqSinTblKill(void);
// The table, null while no board runs.
const float* tqSinTblGet(void);

float tqCosD(float degrees);
float tqSinD(float degrees);
float tqCosR(float radians);
float tqSinR(float radians);
// tqSinD and tqCosD of one angle (the same entries, the same faults) from one conversion,
// for loops that need both.
void board_sin_cos_d(float degrees, float* sin, float* cos);

// Pre-multiplication: m becomes R x m, the translation column rotated too.
void tqMtxRotXTrig(Mtx34 m, float sin, float cos);
void tqMtxRotYTrig(Mtx34 m, float sin, float cos);
void tqMtxRotZTrig(Mtx34 m, float sin, float cos);
void tqMtxRotXD(Mtx34 m, float degrees);
void tqMtxRotYD(Mtx34 m, float degrees);
void tqMtxRotZD(Mtx34 m, float degrees);
void tqMtxRotXR(Mtx34 m, float radians);
void tqMtxRotYR(Mtx34 m, float radians);
void tqMtxRotZR(Mtx34 m, float radians);
// Overwrite m with a rotation about 'x', 'y' or 'z'.
void tqMtxRotAxisD(Mtx34 m, char axis, float degrees);
void tqMtxRotAxisR(Mtx34 m, char axis, float radians);
// Overwrite m with R x S, no translation.
void tqMtxScaleRotXTrig(Mtx34 m, float sin, float cos, const Vec3* scale);
void tqMtxScaleRotYTrig(Mtx34 m, float sin, float cos, const Vec3* scale);
void tqMtxScaleRotZTrig(Mtx34 m, float sin, float cos, const Vec3* scale);
void tqMtxScaleRotXD(Mtx34 m, const Vec3* scale, float degrees);
void tqMtxScaleRotYD(Mtx34 m, const Vec3* scale, float degrees);
void tqMtxScaleRotZD(Mtx34 m, const Vec3* scale, float degrees);
// Rz x Ry x Rx.
void tqMtxRotXYZ(Mtx34 m, float x, float y, float z);
void tqMtxTransAdd(Mtx34 m, float dx, float dy, float dz);
void tqMtxLookAtRot(Mtx34 m, const Vec3* eye, const Vec3* up, const Vec3* target);

// In [0, n); 0 when n is 0.
uint32_t tqRand(uint32_t n);
float tqAngleNorm180(float a);
void tqAngleNorm180V(Vec3* angles);
// a - b in [-180, 180).
float tqAngleDiff(float a, float b);
// Both return 1 when the angle reached the target (and was set to it), else 0.
int32_t tqAngleApproach(float* angle, float target, float step);
int32_t tqAngleChase(float* angle, float target, float rate);
// In [0, 360).
float tqAngleLerp(float from, float to, float t);
float tqAngleLerpSin(float from, float to, float t);
float tqAngleLerpCos(float from, float to, float t);
float tqDistXZ(const Vec3* p, const Vec3* q);
int32_t tqDistXZCheck(const Vec3* p, const Vec3* q, float r);
int32_t tqDistCheck(const Vec3* p, const Vec3* q, float r);

// Screen x, y in 576 x 480 units and the depth in front of the board camera.
void tqScreenPosGet(const Vec3* world, Vec3* out);
void tqScreenPosToWorld(const Vec3* screen, Vec3* out);
// Through the engine camera of the mask's lowest set bit: x, y normalised to -1..1 and the
// view-space z. A mask naming no camera gives (0, 0, 0).
void tqScreenPosGetEx(const Vec3* world, uint16_t mask, Vec3* out);
void tqWorldPosGet(const Vec3* view, uint16_t mask, Vec3* out);
void tqNdcToScreen(const Vec3* ndc, Vec3* out);
// The point on p's line of sight at 1/k of its depth.
void tqViewPosScale(const Vec3* p, float k, Vec3* out);

float tqBezier2Calc(float p0, float p1, float p2, float t);
void tqBezier2(const Vec3* p0, const Vec3* p1, const Vec3* p2, Vec3* out, float t);
void tqBezier2Pts(const Vec3* points, Vec3* out, float t);
float tqBezier2Slope(float p0, float p1, float p2, float t);
void tqBezier2SlopeV(const Vec3* p0, const Vec3* p1, const Vec3* p2, Vec3* out, float t);
float tqHermiteCalc(float p0, float p1, float m0, float m1, float t);
void tqHermite(const Vec3* p0, const Vec3* p1, const Vec3* m0, const Vec3* m1, Vec3* out,
               float t);
float tqHermiteD(float p0, float p1, float m0, float m1, float t);
}

// The table's slots for a truncated table index (8192 a turn): the cosine rounds to the
// nearest of the 2048 entries (the 2), the sine is the cosine 270 degrees (1536 entries)
// on.
constexpr float TQ_SIN_DEG_TO_INDEX = 22.755556f; // 8192 / 360
inline int32_t board_cos_slot(int32_t k) {
    return (static_cast<int32_t>(static_cast<uint32_t>(k) + 2u) >> 2) & (TQ_SIN_TABLE_SIZE - 1);
}
inline int32_t board_sin_slot(int32_t k) {
    return (static_cast<int32_t>(static_cast<uint32_t>(k) + 6146u) >> 2) & (TQ_SIN_TABLE_SIZE - 1);
}
// board_sin_cos_d over a table in hand (tqSinTblGet's), inline for loops over many angles;
// false, with nothing written, for an angle whose index would saturate (board_sin_cos_d
// then reports it).
inline bool board_sin_cos_in(const float* table, float degrees, float* sin, float* cos) {
    const float v = degrees * TQ_SIN_DEG_TO_INDEX;
    if (!(v >= -2147483648.0f && v < 2147483648.0f))
        return false;
    const auto k = static_cast<int32_t>(v);
    *sin = table[board_sin_slot(k)];
    *cos = table[board_cos_slot(k)];
    return true;
}

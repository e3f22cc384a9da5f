// Screen projection for a camera (the game's 576 x 480 screen at the fixed aspect 1.2)
// and the translation and Euler angles read back out of a matrix.
#include "src/game/scene3d/motion_internal.h"
#include "src/game/scene3d/scene_state.h"

#include "src/null/shims_manual.h"

#include <cmath>

namespace {
const KY3DCAMERA* camera_of(const char* op, uint16_t mask) {
    if (mask == 0) {
        sdk_report_printf("Error: %s: camera mask %d out of range\n", op, 0);
        return nullptr;
    }
    return &Ky3DCamera[__builtin_ctz(mask)];
}

void view_of(const KY3DCAMERA& c, Mtx34 v) {
    MTXLookAt(v, &c.pos, &c.up, &c.target);
}

constexpr double kHalfDegToRad = 3.14159265358979323846 / 360.0;
constexpr float kRadToDeg = 57.29578f;

// atan2, with the quarter turn of the first argument's sign when the second is 0.
float angle(float y, float x) {
    if (x == 0.0f)
        return y < 0.0f ? -1.5707963f : 1.5707963f;
    return std::atan2(y, x);
}
} // namespace

extern "C" {
void Ky3DProjectToScreen(const Vec3* point, uint16_t mask, Vec3* out) {
    const KY3DCAMERA* c = camera_of("Ky3DProjectToScreen", mask);
    if (!c || !point || !out)
        return;
    Mtx34 v;
    view_of(*c, v);
    Vec3 q;
    MTXMultVec(v, point, &q);
    double t = std::tan(double(c->fov) * kHalfDegToRad);
    out->x = float(288.0 - 288.0 * q.x / (double(1.2f) * q.z * t));
    out->y = float(240.0 + 240.0 * q.y / (q.z * t));
    out->z = 0.0f;
}

int32_t Ky3DProjectToWorld(const Vec3* s, uint16_t mask, Vec3* out) {
    const KY3DCAMERA* c = camera_of("Ky3DProjectToWorld", mask);
    if (!c || !s || !out)
        return 0;
    float k = float(std::tan(double(c->fov) * kHalfDegToRad)) * s->z;
    Vec3 v = {2.0f * k * 1.2f * (s->x / 576.0f - 0.5f), -2.0f * k * (s->y / 480.0f - 0.5f), -s->z};
    Mtx34 view, inv;
    view_of(*c, view);
    if (!MTXInverse(view, inv)) {
        *out = v;
        return 0;
    }
    MTXMultVec(inv, &v, out);
    return 1;
}

void KyMtxTransGet(const Mtx34 m, Vec3* out) {
    *out = {m[0][3], m[1][3], m[2][3]};
}

void KyMtxToEuler(const Mtx34 M, Vec3* out) {
    float sx = std::sqrt(M[0][0] * M[0][0] + M[1][0] * M[1][0] + M[2][0] * M[2][0]);
    float sy = std::sqrt(M[0][1] * M[0][1] + M[1][1] * M[1][1] + M[2][1] * M[2][1]);
    float sz = std::sqrt(M[0][2] * M[0][2] + M[1][2] * M[1][2] + M[2][2] * M[2][2]);
    if (sx < 1e-8f || sy < 1e-8f || sz < 1e-8f) {
        *out = {0.0f, 0.0f, 0.0f};
        return;
    }
    float a = -M[2][0] / sx;
    // In double, so that the cosine of a right angle falls below the gimbal bound (the float
    // nearest pi/2 leaves 7.5e-8).
    const double yd = a >= 1.0f ? M_PI / 2 : a <= -1.0f ? -M_PI / 2 : std::asin(double(a));
    const float y = float(yd);
    float x, z;
    if (std::cos(yd) >= 1e-8) {
        x = M[2][2] == 0.0f ? angle(M[2][1] / sy, 0.0f) : std::atan2(M[2][1] / sy, M[2][2] / sz);
        z = angle(M[1][0], M[0][0]);
    } else {
        x = angle(M[0][1], M[1][1]);
        z = 0.0f;
    }
    *out = {x * kRadToDeg, y * kRadToDeg, z * kRadToDeg};
}
}

// Interpolation and Bézier helpers, the model mover and the screen-panned effect.
#include "src/REL/modhelper/modhelper.h"

#include "src/game/kyaud.h"
#include "src/game/scene3d/model.h"
#include "src/game/scene3d/motion.h"

#include <cmath>

namespace {
constexpr float kPi = 3.14159265358979f;
constexpr float kDeg = kPi / 180.0f;

// The yaw r brought within 180 degrees of h, then moved toward it by 1/k.
float turn_toward(float r, float h, float k) {
    while (r - h > 180)
        r -= 360;
    while (h - r > 180)
        r += 360;
    return ((k - 1) * r + h) / k;
}
} // namespace

extern "C" {
float ModLerp(float a, float b, float t, float T) {
    if (t <= 0)
        return a;
    if (t >= T)
        return b;
    return a + (b - a) * t / T;
}

float ModEaseSin(float a, float b, float t, float T) {
    if (t <= 0)
        return a;
    if (t >= T)
        return b;
    return a + (b - a) * sinf(t * 90.0f / T * kDeg);
}

float ModWaveSin(float a, float b, float t, float T) {
    if (t <= 0 || t >= T)
        return a;
    return a + (b - a) * sinf(t * 360.0f / T * kDeg);
}

float ModHumpSin(float a, float b, float t, float T) {
    if (t <= 0 || t >= T)
        return a;
    return a + (b - a) * sinf(t * 180.0f / T * kDeg);
}

float ModApproachRaw(float cur, float goal, float k) {
    return ((k - 1) * cur + goal) / k;
}

float ModApproach(float cur, float goal, float k) {
    if (cur == goal || k <= 1)
        return goal;
    return ModApproachRaw(cur, goal, k);
}

void ModApproachV(Vec3* cur, const Vec3* goal, float k) {
    cur->x = ModApproach(cur->x, goal->x, k);
    cur->y = ModApproach(cur->y, goal->y, k);
    cur->z = ModApproach(cur->z, goal->z, k);
}

float ModBezier2(float p0, float p1, float p2, float t) {
    float u = 1 - t;
    return p0 * u * u + 2 * t * u * p1 + t * t * p2;
}

void ModBezier2V(const Vec3* p0, const Vec3* p1, const Vec3* p2, float t, Vec3* out) {
    Vec3 r{ModBezier2(p0->x, p1->x, p2->x, t), ModBezier2(p0->y, p1->y, p2->y, t),
           ModBezier2(p0->z, p1->z, p2->z, t)};
    *out = r;
}

void ModModelMoveTo(int16_t model, const Vec3* from, const Vec3* to, float t, float T) {
    Vec3 old, now, rot;
    Ky3DModelPosGet(model, &old);
    now.x = ModLerp(from->x, to->x, t, T);
    now.y = ModLerp(from->y, to->y, t, T);
    now.z = ModLerp(from->z, to->z, t, T);
    Ky3DModelPosSetV(model, &now);
    float h = -180.0f / kPi * atan2f(old.x - now.x, -(old.z - now.z));
    Ky3DModelRotGet(model, &rot);
    Ky3DModelRotSet(model, rot.x, turn_toward(rot.y, h, 10), rot.z);
}

int32_t ModPanOf(float screenX, int16_t spread) {
    int32_t pan = 64 + static_cast<int32_t>(spread * (screenX - 288.0f) / 288.0f);
    if (pan < 64 - spread)
        pan = 64 - spread;
    if (pan > 64 + spread)
        pan = 64 + spread;
    return pan;
}

int32_t ModSePlayAt(int16_t model, int32_t effect, int16_t spread, int16_t volume) {
    if (model == -1)
        return KyAudSePlay(effect);
    Vec3 pos, screen;
    Ky3DModelPosGet(model, &pos);
    Ky3DProjectToScreen(&pos, 1, &screen);
    auto pan = static_cast<uint8_t>(ModPanOf(screen.x, spread));
    if (volume == -1)
        return KyAudSePlayPan(effect, pan);
    return KyAudSePlayVolPan(effect, static_cast<uint8_t>(volume), pan);
}
}

// The drift family: particles that move, turn about z and fade out over 16 ages, and its
// spawners (single particles, mirrored pairs, rings, sprays and bursts).
#include "src/board/capsules/fx/capsule_fx_internal.h"

#include "src/board/board_math.h"
#include "src/game/scene3d/ky_mtx.h"

#include <cmath>

namespace {
constexpr int32_t kCount = 256;

FxFamily* drift(OMOBJECT* object) {
    return fx::rec<FxFamily>(object, tqFxDriftObj);
}

struct Drift {
    Vec3 pos, vel;
    float size, spin, ageStep;
    uint8_t alpha;
};

int32_t put(OMOBJECT* object, const Drift& d) {
    FxFamily* f = drift(object);
    FxSystem* s = f ? tqFxModelSystemGet(f->model) : nullptr;
    const int32_t i = fx::free_particle(s);
    if (i < 0)
        return -1;
    FxParticle& p = s->particles[i];
    p.pos[0] = d.pos.x;
    p.pos[1] = d.pos.y;
    p.pos[2] = d.pos.z;
    p.vel[0] = d.vel.x;
    p.vel[1] = d.vel.y;
    p.vel[2] = d.vel.z;
    p.size = d.size;
    p.spin = d.spin;
    p.ageStep = d.ageStep;
    p.age = 0.0f;
    p.rot[0] = p.rot[1] = p.rot[2] = 0.0f;
    p.cell = 0;
    p.color[0] = p.color[1] = p.color[2] = 255;
    p.color[3] = d.alpha;
    ++f->live;
    return i;
}

Vec3 unit(Vec3 v) {
    const float n = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    if (n == 0.0f)
        return {0, 0, 0};
    return {v.x / n, v.y / n, v.z / n};
}

// Two particles mirrored about a point, the second turning the other way.
int32_t pair(OMOBJECT* object, Vec3 at, Vec3 offset, Drift d) {
    d.pos = {at.x + offset.x, at.y + offset.y, at.z + offset.z};
    const int32_t a = put(object, d);
    d.pos = {at.x - offset.x, at.y - offset.y, at.z - offset.z};
    d.spin = -d.spin;
    const int32_t b = put(object, d);
    if (a < 0 && b < 0)
        return -1;
    return a * 65536 + b;
}

Vec3 scaled(Vec3 v, float k) {
    return {v.x * k, v.y * k, v.z * k};
}

// One pair of the vertical rings at angle a.
void ring_pair(OMOBJECT* object, const Vec3* centre, float a, float radiusScale,
               float sizeBase, float alphaBase, bool randomPlace) {
    const float radius = randomPlace ? 0.0f : radiusScale * fx::rnd();
    Vec3 at = {centre->x + tqCosD(a) * radius, centre->y + tqSinD(a) * radius + 100.0f,
               centre->z + 50.0f};
    if (randomPlace) {
        at.x = centre->x + 125.0f * (fx::rnd() - 0.5f);
        at.y = centre->y + 125.0f * (fx::rnd() - 0.5f);
        at.z = centre->z + 50.0f * fx::rnd();
    }
    const float speed = 100.0f * (0.04f * fx::rnd() + 0.005f);
    Drift d{};
    d.vel = {tqCosD(a) * speed, tqSinD(a) * speed, 0.0f};
    d.alpha = fx::alpha(63.0f * fx::rnd() + alphaBase);
    d.ageStep = 0.66f * fx::rnd() + 0.33f;
    d.spin = fx::rnd() - 0.5f;
    d.size = 100.0f * (0.5f * fx::rnd() + sizeBase);
    const Vec3 off = scaled(unit({0, 0, tqCosD(a) * speed}), 50.0f * (0.5f * fx::rnd() + 0.5f));
    pair(object, at, off, d);
}
} // namespace

extern "C" {
OMOBJECT* tqFxDriftCreate(void) {
    return fx::single_create(TQ_FX_DRIFT, tqFxDriftObj, 0xC002F, nullptr, kCount,
                             TQ_FX_BLEND_ALPHA, TQ_FX_WHOLE_TEX);
}

OMOBJECT* tqFxDriftCreate2(void) {
    return fx::single_create(TQ_FX_DRIFT, tqFxDriftObj, 0xC002E, nullptr, kCount,
                             TQ_FX_BLEND_ALPHA, TQ_FX_WHOLE_TEX);
}

void tqFxDriftObj(OMOBJECT* object) {
    FxSystem* s = fx::single_frame(TQ_FX_DRIFT, object);
    if (!s)
        return;
    auto* f = static_cast<FxFamily*>(object->data);
    s->spare = 0;
    for (int32_t i = 0; i < s->count; ++i) {
        FxParticle& p = s->particles[i];
        if (p.size <= 0.0f)
            continue;
        for (int k = 0; k < 3; ++k)
            p.pos[k] += p.vel[k];
        p.rot[2] = fx::turn_add(p.rot[2], p.spin);
        if (p.rot[2] < 0.0f)
            p.rot[2] += 360.0f;
        p.age += p.ageStep;
        p.color[3] = fx::alpha(255.0f * (1.0f - p.age / 16.0f));
        if (p.age >= 16.0f) {
            p.cell = 0;
            p.w0 = 0;
            fx::particle_end(f, p);
        }
    }
}

void tqFxDriftRelease(OMOBJECT* object) {
    if (drift(object))
        fx::release(TQ_FX_DRIFT, object);
}

int32_t tqFxDriftCountGet(OMOBJECT* object) {
    FxFamily* f = drift(object);
    return f && fx::slot_find(TQ_FX_DRIFT, object) >= 0 ? f->live : 0;
}

int32_t tqFxDriftSpawn(OMOBJECT* object, const Vec3* position, const Vec3* velocity, float size,
                       float spin, float ageStep, const uint8_t* colour) {
    Drift d{*position, *velocity, size, spin, ageStep, colour ? colour[3] : uint8_t{255}};
    return put(object, d);
}

int32_t tqFxDriftSpawnPair(OMOBJECT* object, const Vec3* centre, const Vec3* direction,
                           float size, float spin, float distance, float ageStep,
                           const uint8_t* colour) {
    Drift d{{}, *direction, size, spin, ageStep, colour ? colour[3] : uint8_t{255}};
    return pair(object, *centre, scaled(unit(*direction), distance / 2.0f), d);
}

int32_t tqFxDriftSpray(OMOBJECT* object, const Vec3* position, float a, float b, float angle) {
    const Vec3 at = {position->x + tqCosD(angle) * a * b, position->y + 50.0f,
                     position->z + tqSinD(angle) * a * b};
    const float speed = 100.0f * (0.04f * fx::rnd() + 0.005f);
    Drift d{};
    d.vel = {tqCosD(angle) * speed, tqSinD(angle) * speed, 0.0f};
    d.alpha = fx::alpha(63.0f * fx::rnd() + 64.0f);
    d.ageStep = 0.2f * fx::rnd() + 0.33f;
    d.spin = 2.5f;
    d.size = 100.0f * (0.5f * fx::rnd() + 1.0f);
    const Vec3 off =
        scaled(unit({0, 0, tqCosD(angle) * speed}), 50.0f * (0.5f * fx::rnd() + 0.5f));
    return pair(object, at, off, d);
}

void tqFxDriftRing(OMOBJECT* object, const Vec3* centre) {
    if (!drift(object))
        return;
    for (int32_t i = 0; i < 32; ++i)
        ring_pair(object, centre, 11.25f * static_cast<float>(i), 37.5f, 1.5f, 128.0f, false);
    for (int32_t i = 0; i < 32; ++i)
        ring_pair(object, centre, 360.0f * fx::rnd(), 0.0f, 1.5f, 128.0f, true);
}

void tqFxDriftRing2(OMOBJECT* object, const Vec3* centre) {
    if (!drift(object))
        return;
    for (int32_t i = 0; i < 32; ++i)
        ring_pair(object, centre, 11.25f * static_cast<float>(i), 33.0f, 1.0f, 192.0f, false);
}

void tqFxDriftRing3(OMOBJECT* object, const Vec3* centre) {
    if (!drift(object))
        return;
    for (int32_t i = 0; i < 32; ++i) {
        const float a = 22.5f * static_cast<float>(i) + 20.0f * (fx::rnd() - 0.5f);
        const float radius = 33.0f * fx::rnd();
        const Vec3 at = {centre->x + tqCosD(a) * radius, centre->y + 50.0f,
                         centre->z + tqSinD(a) * radius};
        const float speed = 100.0f * (0.06f * fx::rnd() + 0.03f);
        Drift d{};
        d.vel = {tqCosD(a) * speed, fx::rnd(), tqSinD(a) * speed};
        d.alpha = fx::alpha(63.0f * fx::rnd() + 64.0f);
        d.ageStep = 0.66f * fx::rnd() + 0.33f;
        d.spin = fx::rnd() - 0.5f;
        d.size = 100.0f * (0.5f * fx::rnd() + 1.0f);
        const Vec3 off = scaled({tqSinD(a), 0.0f, tqCosD(a)}, 50.0f * (0.5f * fx::rnd() + 0.5f));
        pair(object, at, off, d);
    }
}

int32_t tqFxDriftBurst(OMOBJECT* object, const Vec3* centre, const Vec3* rotation, int32_t n) {
    if (!drift(object) || n < 1)
        return -1;
    Mtx34 m;
    KyMtxRotXYZ(m, rotation ? rotation->x : 0.0f, rotation ? rotation->y : 0.0f,
                rotation ? rotation->z : 0.0f);
    int32_t first = -1;
    for (int32_t i = 0; i < n; ++i) {
        const auto a = static_cast<float>(static_cast<int32_t>(i * 360 / n));
        const Vec3 v = scaled({tqSinD(a), 0.0f, tqCosD(a)}, 7.5f * (0.1f * fx::rnd() + 0.9f));
        Drift d{};
        d.pos = *centre;
        PSMTXMultVecSR(m, &v, &d.vel);
        d.size = 200.0f;
        d.alpha = fx::alpha(63.0f * fx::rnd() + 192.0f);
        d.ageStep = 0.33f;
        d.spin = 0.5f * (fx::rnd() - 0.5f);
        const int32_t k = put(object, d);
        if (first < 0)
            first = k;
    }
    return first;
}
}

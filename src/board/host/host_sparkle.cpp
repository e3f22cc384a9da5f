// The sparkles of the host's ring: coloured particles that circle upward while the host
// rises, and burst outward while it sinks away. The effect's user0 is the emitting flag.
#include "src/board/host/host_scripts.h"

#include "src/board/board_math.h"
#include "src/board/scene/eff.h"
#include "src/game/random.h"

#include <cmath>

namespace {
constexpr uint8_t kKind[16] = {0, 1, 2, 2, 3, 3, 3, 3, 0, 1, 2, 2, 3, 3, 3, 3};
constexpr float kKindSize[4] = {0.9f, 0.9f, 0.9f, 0.8f};
constexpr uint8_t kColor[8][3] = {{220, 64, 64},  {64, 220, 64},  {220, 220, 64},
                                  {64, 64, 220},  {220, 64, 220}, {64, 220, 220},
                                  {220, 120, 64}, {64, 120, 220}};
constexpr float kDeg = 3.14159265f / 180.0f;

void first_frame(tqEffWork* w) {
    w->blend = TQ_EFF_BLEND_ADD;
    for (int32_t i = 0; i < w->count; ++i) {
        w->particles[i].age = 0;
        w->particles[i].size = 0.0f;
        w->particles[i].color[3] = 0;
    }
}

// Particle fields: age counts down the frames left; v1 angle, v2 radius, v3 rise.
void start(tqEffParticle& p, bool leaving) {
    int32_t kind = kKind[tqRand(16)];
    p.bank = static_cast<int16_t>(kind);
    p.size = (leaving ? 30.0f : 35.0f) * (0.5f + 0.5f * KyRandF()) * kKindSize[kind];
    p.b.x = p.size;
    const uint8_t* c = kColor[tqRand(8)];
    float toward = leaving ? 0.8f + 0.2f * KyRandF() : 0.3f * KyRandF();
    for (int k = 0; k < 3; ++k)
        p.color[k] = static_cast<uint8_t>(c[k] + (255.0f - c[k]) * toward);
    p.color[3] = 255;
    p.rot[2] = kind <= 2 ? 360.0f * KyRandF() : 0.0f;
    p.age = static_cast<int16_t>(leaving ? 20 : 30);
    if (leaving) {
        Vec3 d = {KyRandF() - KyRandF(), KyRandF() - KyRandF(), KyRandF() - KyRandF()};
        float len = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
        if (len < 1e-4f)
            d = {0.0f, 1.0f, 0.0f}, len = 1.0f;
        float speed = 4.0f + 6.0f * KyRandF();
        p.a = {d.x / len * speed, d.y / len * speed, d.z / len * speed};
        p.pos = {0.0f, 0.0f, 0.0f};
    } else {
        p.v1 = 360.0f * KyRandF();
        p.v2 = 10.0f + 30.0f * KyRandF();
        p.v3 = 2.0f + 4.0f * KyRandF();
        p.a.x = 1.0f + 2.0f * KyRandF(); // radius growth
        p.pos = {p.v2 * std::sin(p.v1 * kDeg), 0.0f, p.v2 * std::cos(p.v1 * kDeg)};
    }
}

void step(tqEffParticle& p, bool leaving) {
    if (leaving) {
        p.pos = {p.pos.x + p.a.x, p.pos.y + p.a.y, p.pos.z + p.a.z};
    } else {
        p.v1 += 5.0f;
        p.v2 += p.a.x;
        p.pos.x = p.v2 * std::sin(p.v1 * kDeg);
        p.pos.z = p.v2 * std::cos(p.v1 * kDeg);
        p.pos.y += p.v3 - 0.4f;
    }
    if (p.bank <= 2)
        p.rot[2] += 6.0f;
    if (--p.age < 10) {
        p.size *= 0.95f;
        p.color[3] = static_cast<uint8_t>(p.color[3] * 0.7f);
    }
    if (p.age <= 0) {
        p.age = 0;
        p.size = 0.0f;
        p.color[3] = 0;
    }
}

void run(tqEffWork* w, int32_t frame, bool leaving) {
    if (frame == 0)
        first_frame(w);
    int32_t launch = w->user0 ? 6 : 0;
    for (int32_t i = 0; i < w->count; ++i) {
        tqEffParticle& p = w->particles[i];
        if (p.age == 0) {
            if (launch > 0) {
                --launch;
                start(p, leaving);
            }
            continue;
        }
        step(p, leaving);
    }
}
} // namespace

extern "C" {
void tqHostAppearFx(KY3DMODEL*, tqEffWork* w, Mtx34, int32_t frame) {
    run(w, frame, false);
}
void tqHostExitFx(KY3DMODEL*, tqEffWork* w, Mtx34, int32_t frame) {
    run(w, frame, true);
}
}

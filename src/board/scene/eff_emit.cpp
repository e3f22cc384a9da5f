// The built-in emitter of tqEffCopy objects: particles spawned on a sphere and sent out
// around an axis by a parameter record, then moved, grown and coloured over their age;
// and the emitter's setters.
#include "src/board/scene/eff.h"

#include "src/board/board_math.h"
#include "src/game/random.h"
#include "src/game/scene.h"

#include <cmath>

namespace {
constexpr float kFlicker[8] = {1.0f, 0.9f, 0.7f, 0.5f, 0.5f, 0.7f, 0.9f, 1.0f};
constexpr float kDeg = 3.14159265f / 180.0f;

float rand_mod(float n) {
    int32_t i = static_cast<int32_t>(n);
    return i > 0 ? static_cast<float>(KyRandMod(static_cast<uint32_t>(i))) : 0.0f;
}

// v × 0.9 + jitter (10 %) or × 0.7 + jitter (30 %).
float jitter(float v, bool ten, bool thirty) {
    if (ten)
        return v * 0.9f + rand_mod(v * 100.0f) / 1000.0f;
    if (thirty)
        return v * 0.7f + rand_mod(v * 300.0f) / 1000.0f;
    return v;
}

Vec3 normalised(Vec3 v) {
    float l = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return l > 0.0f ? Vec3{v.x / l, v.y / l, v.z / l} : v;
}

Vec3 cross(const Vec3& a, const Vec3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// d tilted by spread toward the heading around it.
Vec3 direction(Vec3 d, float heading, float spread) {
    d = normalised(d);
    Vec3 ref;
    if (d.x * d.x < 0.000001f && d.z * d.z < 0.000001f) {
        ref = {1.0f, 0.0f, 0.0f};
    } else {
        float h = d.y * d.y < 0.000001f ? 1.0f : 0.0f;
        ref = cross({d.x, h, d.z}, d);
        if (ref.x == 0.0f && ref.y == 0.0f && ref.z == 0.0f)
            ref = {0.0f, 0.0f, 1.0f};
        ref = normalised(ref);
    }
    Mtx34 m;
    PSMTXRotAxisRad(m, &d, heading * kDeg);
    Vec3 axis;
    PSMTXMultVecSR(m, &ref, &axis);
    PSMTXRotAxisRad(m, &axis, spread * kDeg);
    Vec3 out;
    PSMTXMultVecSR(m, &d, &out);
    return out;
}

void emit(tqEffCopyWork* c, tqEffParticle& p, int32_t nth, float rate, float ringStart) {
    const tqEffParam& q = *c->param;
    uint16_t f = c->flags;
    p.live = 1;
    float size = jitter(q.size, f & TQ_EMIT_SIZE10, f & TQ_EMIT_SIZE30);
    p.v3 = size;
    p.size = size;
    float r = q.radius;
    Vec3 at = {rand_mod(2.0f * r) - r, rand_mod(2.0f * r) - r, rand_mod(2.0f * r) - r};
    if (at.x == 0.0f && at.y == 0.0f && at.z == 0.0f)
        at = {0.0f, 0.0f, 1.0f};
    at = normalised(at);
    p.pos = {at.x * r, at.y * r, at.z * r};
    float heading, spread;
    if (f & TQ_EMIT_RING) {
        heading = static_cast<float>(nth) * 360.0f / rate + ringStart;
        spread = q.spread;
    } else {
        heading = static_cast<float>(KyRandMod(360));
        spread = q.spread != 0.0f ? rand_mod(q.spread) : 0.0f;
    }
    Vec3 d = direction(c->dir, heading, spread);
    float speed = q.speed;
    if (f & TQ_EMIT_SPEED10)
        speed = jitter(speed, true, false);
    else if (f & TQ_EMIT_SPEED30)
        speed = jitter(speed, false, true);
    else if (f & TQ_EMIT_SPEED_UNIFORM)
        speed = rand_mod(speed * 1000.0f) / 1000.0f;
    p.a = {d.x * speed, d.y * speed, d.z * speed};
    p.b = q.gravity;
    p.v1 = q.drag;
    int32_t bank = (f & TQ_EMIT_FIXED_BANK) ? c->fixedBank
                   : q.bankNum > 0          ? static_cast<int32_t>(KyRandMod(static_cast<uint32_t>(q.bankNum)))
                                            : 0;
    bank &= 3;
    p.v2 = static_cast<float>(bank);
    p.bank = static_cast<int16_t>(bank);
    for (int k = 0; k < 4; ++k)
        p.color[k] = q.start[bank][k];
    p.age = 0;
}

void move(tqEffCopyWork* c, tqEffParticle& p, int32_t index) {
    const tqEffParam& q = *c->param;
    uint16_t f = c->flags;
    p.size = p.v3;
    if (f & TQ_EMIT_FLICKER)
        p.size *= kFlicker[(index + c->counter) & 7];
    if (!(f & TQ_EMIT_FROZEN)) {
        p.pos.x += p.a.x + p.b.x;
        p.pos.y += p.a.y + p.b.y;
        p.pos.z += p.a.z + p.b.z;
        p.a = {p.a.x * p.v1, p.a.y * p.v1, p.a.z * p.v1};
        p.b = {p.b.x + q.gravity.x, p.b.y + q.gravity.y, p.b.z + q.gravity.z};
        if (f & TQ_EMIT_ATTRACT) {
            Vec3 to = {c->attractor.x - p.pos.x, c->attractor.y - p.pos.y,
                       c->attractor.z - p.pos.z};
            float dist = std::sqrt(to.x * to.x + to.y * to.y + to.z * to.z);
            Vec3 n = normalised(to);
            p.b = {p.b.x + n.x * c->attraction, p.b.y + n.y * c->attraction,
                   p.b.z + n.z * c->attraction};
            Vec3 v = {p.a.x + p.b.x, p.a.y + p.b.y, p.a.z + p.b.z};
            if (dist <= std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z)) {
                p.size = 0.0f;
                return;
            }
        }
        p.v3 *= q.growth;
    }
    int32_t bank = p.bank & 3;
    float t = q.maxAge > 0 ? std::min(1.0f, static_cast<float>(p.age) / q.maxAge) : 1.0f;
    for (int k = 0; k < 4; ++k) {
        float s = q.start[bank][k], e = q.end[bank][k];
        p.color[k] = static_cast<uint8_t>(s + (e - s) * t);
    }
    if (p.size < 0.01f || p.age >= q.maxAge) {
        p.live = 0;
        p.size = 0.0f;
    }
    ++p.age;
}

tqEffCopyWork* copy_of(int16_t id) {
    tqEffWork* w = tqEffWorkGet(id);
    return w && w->hook == tqEffEmitHook ? reinterpret_cast<tqEffCopyWork*>(w) : nullptr;
}
} // namespace

extern "C" {
void tqEffEmitHook(KY3DMODEL*, tqEffWork* work, Mtx34, int32_t) {
    auto* c = reinterpret_cast<tqEffCopyWork*>(work);
    if (!c->param)
        return;
    const tqEffParam& q = *c->param;
    float rate = q.rate;
    if (c->flags & TQ_EMIT_RATE10)
        rate = rate * 0.9f + rand_mod(static_cast<float>(static_cast<int32_t>(rate) * 100)) / 1000.0f;
    else if (c->flags & TQ_EMIT_RATE30)
        rate = rate * 0.7f + rand_mod(static_cast<float>(static_cast<int32_t>(rate) * 300)) / 1000.0f;
    // A rate of 0 or less emits nothing and has no ring to divide.
    bool emits = rate > 0.0f;
    float ringStart = 0.0f;
    if (emits) {
        c->accum += rate;
        if (c->flags & TQ_EMIT_RING)
            ringStart = rand_mod(360.0f / rate * 100.0f) / 100.0f;
    }
    if (emits && c->accum >= 1.0f && !(c->flags & TQ_EMIT_STOP)) {
        int32_t nth = 0;
        for (int32_t i = 0; i < work->count && c->accum > 0.0f; ++i) {
            tqEffParticle& p = work->particles[i];
            if (p.live)
                continue;
            emit(c, p, nth++, rate, ringStart);
            c->accum -= 1.0f;
        }
    }
    c->accum = 0.0f;
    if (c->frames != 0 && --c->frames == 0)
        c->flags |= TQ_EMIT_STOP;
    for (int32_t i = 0; i < work->count; ++i)
        if (work->particles[i].live)
            move(c, work->particles[i], i);
    ++c->counter;
}

void tqEffDirSet(int16_t id, float x, float y, float z) {
    if (tqEffCopyWork* c = copy_of(id))
        c->dir = {x, y, z};
}

void tqEffRotSet(int16_t id, float x, float y, float z) {
    tqEffCopyWork* c = copy_of(id);
    if (!c)
        return;
    Mtx34 m;
    tqMtxRotXYZ(m, x, y, z);
    const Vec3 axis = {0.0f, 0.0f, 1.0f};
    PSMTXMultVecSR(m, &axis, &c->dir);
}

void tqEffFlagSet(int16_t id, uint16_t bits) {
    if (tqEffCopyWork* c = copy_of(id))
        c->flags |= bits;
}

void tqEffFlagReset(int16_t id, uint16_t bits) {
    if (tqEffCopyWork* c = copy_of(id))
        c->flags &= static_cast<uint16_t>(~bits);
}
}

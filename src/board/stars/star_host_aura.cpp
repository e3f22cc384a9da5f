// The night host's two-dice show: an aura and a swirl of particles about its hand, each
// with a fading trail, grown over 260 frames.
#include "src/board/stars/star_host.h"

#include "runtime/memory/game_heaps.h"
#include "src/board/board.h"
#include "src/board/board_math.h"
#include "src/board/lang.h"
#include "src/board/scene/audio.h"
#include "src/board/scene/eff.h"
#include "src/board/scene/model.h"
#include "src/game/anm_native.h"
#include "src/game/data.h"
#include "src/game/random.h"
#include "src/game/scene3d/model.h"
#include "src/game/scene3d/object_query.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {
// What the show gives each effect, kept in its record's user bytes.
struct AuraUser {
    Vec3 p;
    Vec3 d;
    int32_t intensity;
    int16_t pair; // the effect a trail copies
    uint8_t started;
};
static_assert(sizeof(AuraUser) <= sizeof(tqEffWork::user));

AuraUser* user_of(tqEffWork* w) {
    return reinterpret_cast<AuraUser*>(w->user);
}

Vec3 add(Vec3 a, Vec3 b, float k) {
    return {a.x + b.x * k, a.y + b.y * k, a.z + b.z * k};
}

// A direction perpendicular to d, turned about d by a random angle.
Vec3 side(const Vec3& d) {
    const Vec3 axis = std::fabs(d.x) < 0.9f ? Vec3{1.0f, 0.0f, 0.0f} : Vec3{0.0f, 1.0f, 0.0f};
    Vec3 e = {d.y * axis.z - d.z * axis.y, d.z * axis.x - d.x * axis.z,
              d.x * axis.y - d.y * axis.x};
    float len = std::sqrt(e.x * e.x + e.y * e.y + e.z * e.z);
    if (len > 0.0f)
        e = {e.x / len, e.y / len, e.z / len};
    const float a = KyRandF() * 360.0f;
    const float c = tqCosD(a), s = tqSinD(a);
    float dl = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    const Vec3 u = dl > 0.0f ? Vec3{d.x / dl, d.y / dl, d.z / dl} : Vec3{0.0f, 1.0f, 0.0f};
    const Vec3 ue = {u.y * e.z - u.z * e.y, u.z * e.x - u.x * e.z, u.x * e.y - u.y * e.x};
    const float dot = u.x * e.x + u.y * e.y + u.z * e.z;
    return {e.x * c + ue.x * s + u.x * dot * (1 - c), e.y * c + ue.y * s + u.y * dot * (1 - c),
            e.z * c + ue.z * s + u.z * dot * (1 - c)};
}

// The draws every birth shares: side direction, rotation, spin and grey.
Vec3 birth(tqEffParticle& q, const Vec3& d) {
    const Vec3 e = side(d);
    q.rot[0] = static_cast<float>(tqRand(360));
    q.speed = static_cast<float>(tqRand(8));
    const uint8_t g = static_cast<uint8_t>(static_cast<int32_t>(100.0f + 155.0f * KyRandF()));
    q.color[0] = q.color[1] = q.color[2] = g;
    return e;
}

// Particle i waits i / 8 frames before its first birth; a spent one is born again only
// while the intensity is not 0. True when the particle lives this frame.
bool alive(tqEffWork* w, int32_t i, bool* born) {
    tqEffParticle& q = w->particles[i];
    *born = false;
    if (q.reserved > 0) {
        --q.reserved;
        return false;
    }
    if (q.live > 0)
        return true;
    if (!user_of(w)->intensity)
        return false;
    *born = true;
    return true;
}

void start(tqEffWork* w) {
    AuraUser* u = user_of(w);
    if (u->started)
        return;
    u->started = 1;
    for (int32_t i = 0; i < w->count; ++i) {
        tqEffParticle& q = w->particles[i];
        q.reserved = static_cast<int16_t>(i / 8);
        q.live = 0;
        q.size = 0.0f;
        q.color[3] = 0;
    }
}

float toward(float v, float target, float k) {
    return v + (target - v) * k;
}

int16_t make(KYANM* anim, int16_t count, tqEffHook hook, int16_t pair) {
    const int16_t id = tqEffCreate(anim, count);
    if (id < 0)
        return id;
    tqEffHookSet(id, hook);
    Ky3DModelLayerSet(id, 5);
    AuraUser* u = user_of(tqEffWorkGet(id));
    *u = {};
    u->pair = pair;
    return id;
}
} // namespace

extern "C" {
void tqStarHostAuraHook(KY3DMODEL*, tqEffWork* w, Mtx34, int32_t) {
    if (tqBoardClosing() || !w->particles)
        return;
    start(w);
    AuraUser* u = user_of(w);
    const float k = static_cast<float>(u->intensity) / 256.0f;
    for (int32_t i = 0; i < w->count; ++i) {
        tqEffParticle& q = w->particles[i];
        bool born;
        if (!alive(w, i, &born))
            continue;
        if (born) {
            const Vec3 e = birth(q, u->d);
            q.pos = add(add(u->p, u->d, 30.0f * k * KyRandF()), e, 5.0f * k * KyRandF());
            q.a = {u->d.x * 25.0f * k, u->d.y * 25.0f * k, u->d.z * 25.0f * k};
            q.b = {e.x * 3.0f * k, e.y * 3.0f * k, e.z * 3.0f * k};
            q.age = q.live = 10;
            q.color[3] = 0;
            q.v1 = static_cast<float>(58 + tqRand(62));
            q.size = 40.0f;
            q.v2 = 40.0f + 30.0f * KyRandF();
        }
        q.pos = add(add(q.pos, q.a, 1.0f), q.b, 1.0f);
        const float f = std::min(1.0f, 2.0f * (1.0f - static_cast<float>(q.live) / q.age));
        q.color[3] = static_cast<uint8_t>(toward(q.color[3], q.v1, f));
        q.size = toward(q.size, q.v2, f);
        if (--q.live <= 0) {
            q.live = 0;
            q.size = 0.0f;
            q.color[3] = 0;
        }
    }
}

void tqStarHostSwirlHook(KY3DMODEL*, tqEffWork* w, Mtx34, int32_t) {
    if (tqBoardClosing() || !w->particles)
        return;
    start(w);
    AuraUser* u = user_of(w);
    const float k = static_cast<float>(u->intensity) / 256.0f;
    for (int32_t i = 0; i < w->count; ++i) {
        tqEffParticle& q = w->particles[i];
        bool born;
        if (!alive(w, i, &born))
            continue;
        if (born) {
            const Vec3 e = birth(q, u->d);
            q.pos = add(add(u->p, u->d, 30.0f * KyRandF()), e, 30.0f * KyRandF());
            const float s = (0.8f * k + 0.2f) * (0.7f * KyRandF() + 0.3f);
            q.a = {u->d.x * 10.0f * s, u->d.y * 10.0f * s, u->d.z * 10.0f * s};
            q.b = {e.x * 6.666667f * s, e.y * 6.666667f * s, e.z * 6.666667f * s};
            q.age = q.live = 30;
            q.color[3] = static_cast<uint8_t>(48 + tqRand(32));
            q.size = (30.0f + 50.0f * KyRandF()) * (0.5f * k + 0.5f);
            q.v3 = 0.0f;
            q.frameTime = 0.5555556f * (0.5f + 0.5f * KyRandF());
        }
        const float e = 1.0f - static_cast<float>(q.live) / q.age;
        q.pos = add(add(q.pos, q.a, tqSinD(e * 320.0f + 100.0f)), q.b, tqSinD(e * 320.0f + 10.0f));
        if (!u->intensity) {
            q.v3 += q.frameTime;
            q.pos.y += q.v3;
            if (q.live < q.age / 2)
                q.size *= 0.9f;
        }
        if (e > 0.7f)
            for (int c = 0; c < 3; ++c)
                q.color[c] = static_cast<uint8_t>(toward(q.color[c], 50.0f, (e - 0.7f) * 3.3333333f));
        if (e > 0.85f)
            q.color[3] = static_cast<uint8_t>(toward(q.color[3], 3.0f, (e - 0.85f) * 6.6666665f));
        if (--q.live <= 0) {
            q.live = 0;
            q.size = 0.0f;
            q.color[3] = 0;
        }
    }
}

void tqStarHostTrailHook(KY3DMODEL*, tqEffWork* w, Mtx34, int32_t) {
    if (tqBoardClosing() || !w->particles)
        return;
    AuraUser* u = user_of(w);
    if (!u->started) {
        u->started = 1;
        for (int32_t i = 0; i < w->count; ++i)
            w->particles[i].size = 0.0f;
        w->blend = 1;
        return;
    }
    tqEffWork* src = tqEffWorkGet(u->pair);
    if (!src || !src->particles)
        return;
    const int32_t n = std::min<int32_t>(w->count, src->count);
    std::memcpy(w->particles, src->particles, sizeof(tqEffParticle) * n);
    for (int32_t i = 0; i < n; ++i)
        w->particles[i].color[3] = static_cast<uint8_t>(std::min(255.0f, w->particles[i].color[3] * 0.8f));
}

void tqStarHostAuraShow(void) {
    StarHostWork* h = tqStarHostWorkGet();
    if (!h)
        return;
    tqStarHostMotionShift(TQ_SH_SPECIAL);
    tqSePlay(973);
    void* data = KyDataSelHeapReadNum(tqDataNumMap(0x50066), TQ_MEM_TAG, HEAP_HEAP);
    KYANM* anim = data ? KySprAnimRead(data) : nullptr;
    if (anim)
        KySprAnimLock(anim);
    const int16_t a = make(anim, 88, tqStarHostAuraHook, -1);
    const int16_t a2 = make(anim, 88, tqStarHostTrailHook, a);
    const int16_t b = make(anim, 500, tqStarHostSwirlHook, -1);
    const int16_t b2 = make(anim, 500, tqStarHostTrailHook, b);
    tqModelWork* m = tqModelWorkGet(h->model);
    int32_t in = 0;
    for (int32_t j = 0; j < 260 && !tqBoardClosing(); ++j) {
        if (j >= 31)
            in = j < 60 ? 16 : std::min(256, in < 20 ? 20 : in + 4);
        Mtx34 hand;
        PSMTXIdentity(hand);
        if (m && m->model >= 0)
            ObjPosGet(m->model, "itemhook_M", hand);
        const Vec3 off = {15.0f, 10.0f, -25.0f}, up = {0.2f, 1.0f, 0.0f};
        Vec3 p, d;
        PSMTXMultVecSR(hand, &off, &p);
        p = {p.x + hand[0][3], p.y + hand[1][3], p.z + hand[2][3]};
        PSMTXMultVecSR(hand, &up, &d);
        if (tqEffWork* w = tqEffWorkGet(b)) {
            user_of(w)->intensity = in;
            user_of(w)->d = d;
            user_of(w)->p = add(p, d, static_cast<float>(in) / 256.0f * 400.0f);
        }
        if (tqEffWork* w = tqEffWorkGet(a)) {
            user_of(w)->intensity = in > 64 ? in : 0;
            user_of(w)->p = p;
            user_of(w)->d = d;
        }
        KyPrcYield();
    }
    for (int16_t id : {a, b})
        if (tqEffWork* w = tqEffWorkGet(id))
            user_of(w)->intensity = 0;
    tqStarHostMotionWait();
    tqStarHostMotionSet(TQ_SH_IDLE);
    KyPrcSleepTicks(30);
    for (int16_t id : {a, a2, b, b2})
        if (id >= 0)
            tqEffKill(id);
    KyPrcSleepTicks(4);
    if (anim)
        KySprAnimKill(anim);
}
}

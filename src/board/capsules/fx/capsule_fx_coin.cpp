// Coin drops (family I: coins that fall or are tossed and end in sparks or a coin burst,
// the fountain and the rain onto a player) and coin flights (family J: coins flying in an
// arc to a player, credited on arrival).
#include "src/board/capsules/fx/capsule_fx_internal.h"

#include "src/board/board_math.h"
#include "src/board/coins/coins.h"
#include "src/board/players/players.h"
#include "src/board/scene/audio.h"
#include "src/game/scene3d/motion.h"

#include "runtime/memory/process.h"

#include <cmath>

namespace {
constexpr int32_t kDrops = 128;
constexpr int32_t kFlights = 64;
constexpr float kNoFloor = -1000000.0f;

struct Drop {
    int16_t coin; // -1 none
    int32_t index;
    uint32_t active;
    int32_t type;
    int32_t duration;
    int32_t frame;
    float spin;
    float gravity;
    float floor;
    float alpha;
    float alphaStep;
    float pos[3];
    float rot[3];
    float scale[3];
    float vel[3];
    OMOBJECT* burstTarget;
};
static_assert(sizeof(Drop) == 44 + 48 + 4 + sizeof(void*));

struct Flight {
    uint32_t active;
    uint32_t screen;
    int16_t coin;
    int32_t player;
    int32_t amount;
    int32_t frame;
    int32_t duration;
    float arc;
    float from[3];
    float to[3];
};
static_assert(sizeof(Flight) == 56);

struct FlightWork {
    int32_t slot;
    Flight e[kFlights];
};

Drop* drops(OMOBJECT* object) {
    return fx::rec<Drop>(object, tqFxCoinDropObj);
}
FlightWork* flights(OMOBJECT* object) {
    return fx::rec<FlightWork>(object, tqFxCoinFlyObj);
}

void coin_free(int16_t& coin) {
    if (coin != -1)
        tqCoinEffFree(static_cast<uint16_t>(coin));
    coin = -1;
}

void coin_place(int16_t coin, const float* pos, const float* rot, const float* scale) {
    if (coin == -1)
        return;
    const auto h = static_cast<uint16_t>(coin);
    const Vec3 p = {pos[0], pos[1], pos[2]};
    tqCoinEffPosSetV(h, &p);
    if (rot) {
        const Vec3 r = {rot[0], rot[1], rot[2]};
        tqCoinEffVelSetV(h, &r);
    }
    if (scale) {
        const Vec3 s = {scale[0], scale[1], scale[2]};
        tqCoinEffAccelSetV(h, &s);
    }
}

int16_t coin_new(void) {
    const uint16_t h = tqCoinEffAlloc();
    return h == TQ_COIN_NONE ? int16_t{-1} : static_cast<int16_t>(h);
}

// The sparks a coin of type 1-3 ends in, into its burst target.
void sparks(const Drop& d) {
    if (fx::slot_find(TQ_FX_BURST, d.burstTarget) < 0)
        return;
    const int32_t n = d.type == 2 ? 32 : 16;
    const Vec3 at = {d.pos[0], d.pos[1], d.pos[2]};
    float azimuth = 0.0f;
    for (int32_t i = 0; i < n; ++i) {
        azimuth += (fx::rnd() + 1.0f) * 22.5f;
        const float e = d.type == 3 ? -(75.0f + 15.0f * fx::rnd()) : 45.0f - 90.0f * fx::rnd();
        const float k = d.type == 3 ? 50.0f * (0.2f * fx::rnd() + 1.0f) : 2.5f * (fx::rnd() + 1.0f);
        const Vec3 v = {tqSinD(azimuth) * tqCosD(e) * k, tqCosD(azimuth) * tqCosD(e) * k,
                        tqSinD(e) * k};
        const float size = (0.1f * fx::rnd() + 0.3f) * 100.0f;
        const float m = fx::rnd();
        uint8_t c[4];
        c[0] = c[1] = fx::alpha(63.0f * m + 192.0f);
        c[2] = fx::alpha(63.0f * m + 64.0f);
        c[3] = fx::alpha(63.0f * fx::rnd() + 192.0f);
        if (d.type == 3)
            tqFxBurstSpawn(d.burstTarget, &at, &v, 6, size, 0.0f, 3.2666667f, c);
        else
            tqFxBurstSpawn(d.burstTarget, &at, &v,
                           static_cast<int32_t>((0.5f * fx::rnd() + 1.0f) * 60.0f), size, 0.0f,
                           0.0f, c);
    }
}

void drop_end(Drop& d) {
    d.active = 0;
    coin_free(d.coin);
    if (d.type >= 1 && d.type <= 3) {
        sparks(d);
    } else if (d.type == 4) {
        const Vec3 at = {d.pos[0], d.pos[1] - 50.0f, d.pos[2]};
        tqCoinBurst(&at);
    }
}

int32_t pool_next(void) {
    uint16_t* pool = tqCapsulePoolGet();
    int32_t* index = tqCapsulePoolIndexGet();
    if (!pool || !index)
        return 0;
    *index = *index >= TQ_CAPSULE_POOL - 1 ? 0 : *index + 1;
    return pool[*index];
}
} // namespace

extern "C" {
OMOBJECT* tqFxCoinDropCreate(void) {
    int32_t slot = -1;
    OMOBJECT* o = fx::add(TQ_FX_COIN_DROP, tqFxCoinDropObj, sizeof(Drop) * kDrops, &slot);
    if (!o)
        return nullptr;
    auto* d = static_cast<Drop*>(o->data);
    for (int32_t i = 0; i < kDrops; ++i) {
        d[i].coin = -1;
        d[i].type = 1;
        d[i].floor = kNoFloor;
        d[i].scale[0] = d[i].scale[1] = d[i].scale[2] = 1.0f;
    }
    d[0].index = slot;
    return o;
}

int32_t tqFxCoinDropAdd(OMOBJECT* object, const Vec3* pos, const Vec3* vel, float scale,
                        float gravity, int32_t duration, int32_t type) {
    Drop* all = drops(object);
    if (!all)
        return -1;
    for (int32_t i = 0; i < kDrops; ++i) {
        Drop& d = all[i];
        if (d.active)
            continue;
        d.active = 1;
        d.type = type;
        d.duration = duration;
        d.frame = 0;
        d.gravity = gravity;
        d.floor = kNoFloor;
        d.alpha = 1.0f;
        d.alphaStep = 1.0f / static_cast<float>(duration > 0 ? duration : 1);
        d.pos[0] = pos->x;
        d.pos[1] = pos->y;
        d.pos[2] = pos->z;
        d.rot[0] = (fx::rnd() - 0.5f) * 30.0f;
        d.rot[1] = 360.0f * fx::rnd();
        d.rot[2] = 0.0f;
        d.scale[0] = d.scale[1] = d.scale[2] = scale;
        d.vel[0] = vel->x;
        d.vel[1] = vel->y;
        d.vel[2] = vel->z;
        d.spin = (fx::rnd() - 0.5f) * 10.0f;
        d.coin = coin_new();
        coin_place(d.coin, d.pos, d.rot, d.scale);
        return i;
    }
    return -1;
}

int32_t tqFxCoinDropFloorSet(OMOBJECT* object, int32_t index, float height) {
    Drop* all = drops(object);
    if (all && index >= 0 && index < kDrops)
        all[index].floor = height;
    return 1;
}

void tqFxCoinDropTargetSet(OMOBJECT* object, OMOBJECT* target) {
    if (Drop* all = drops(object))
        for (int32_t i = 0; i < kDrops; ++i)
            all[i].burstTarget = target;
}

int32_t tqFxCoinDropCountGet(OMOBJECT* object) {
    Drop* all = drops(object);
    int32_t n = 0;
    for (int32_t i = 0; all && i < kDrops; ++i)
        n += all[i].active != 0;
    return n;
}

int32_t tqFxCoinDropFountain(OMOBJECT* object, const Vec3* point, int32_t count) {
    if (!drops(object) || count < 1)
        return -1;
    float a = 360.0f * static_cast<float>(pool_next()) / 32767.0f;
    const Vec3 at = {point->x, point->y + 100.0f, point->z};
    int32_t last = -1;
    for (int32_t i = 0; i < count; ++i) {
        const auto d = static_cast<float>(pool_next());
        const auto e = static_cast<float>(pool_next());
        const float elevation = 15.0f * d / 32767.0f + 65.0f;
        a += 360.0f / static_cast<float>(count);
        const float o = 20.0f * (0.4f * e / 32767.0f + 0.8f);
        const Vec3 v = {tqSinD(a) * tqCosD(elevation) * o, tqSinD(elevation) * o,
                        tqCosD(a) * tqCosD(elevation) * o};
        last = tqFxCoinDropAdd(object, &at, &v, 0.75f, 0.8166667f, 30, 0);
    }
    return last;
}

void tqFxCoinDropRainEx(OMOBJECT* object, int32_t player, int32_t count, int32_t high,
                        CapsuleShowerCallback callback) {
    if (count < 1)
        return;
    const int32_t interval = count < 6 ? 5 : count < 11 ? 3 : count < 21 ? 2 : 1;
    const float height = high ? 600.0f : 300.0f;
    for (int32_t i = 0; i < count; ++i) {
        Vec3 p;
        tqPlayerPosGet(player, &p);
        const Vec3 at = {p.x + 50.0f * (fx::rnd() - 0.5f), p.y + height, p.z};
        const Vec3 still = {0, 0, 0};
        const int32_t k = tqFxCoinDropAdd(object, &at, &still, 0.75f, 4.9f, 30, 4);
        tqFxCoinDropFloorSet(object, k, p.y + 150.0f);
        KyPrcSleepTicks(interval);
    }
    while (tqFxCoinDropCountGet(object) > 0)
        KyPrcYield();
    if (callback)
        callback();
    tqCoinChange(player, count, 0, 1);
    tqCapsuleCoinTotalShow(player, count, 1, 1);
}

void tqFxCoinDropRain(OMOBJECT* object, int32_t player, int32_t count, int32_t high) {
    tqFxCoinDropRainEx(object, player, count, high, nullptr);
}

void tqFxCoinDropObj(OMOBJECT* object) {
    auto* all = static_cast<Drop*>(object->data);
    const int32_t slot = all[0].index;
    if (fx::ending(TQ_FX_COIN_DROP, object, slot)) {
        for (int32_t i = 0; i < kDrops; ++i)
            coin_free(all[i].coin);
        fx::end(TQ_FX_COIN_DROP, object, slot);
        return;
    }
    for (int32_t i = 0; i < kDrops; ++i) {
        Drop& d = all[i];
        if (!d.active)
            continue;
        for (int k = 0; k < 3; ++k)
            d.pos[k] += d.vel[k];
        d.vel[1] = (d.vel[1] - d.gravity) * 0.95f;
        d.rot[1] += d.spin;
        coin_place(d.coin, d.pos, d.rot, d.scale);
        if (d.type == 0) {
            d.alpha -= d.alphaStep;
            const float f = 1.0f - d.alpha;
            if (d.coin != -1)
                tqCoinEffScaleSet(static_cast<uint16_t>(d.coin), tqCosD(90.0f * f * f));
        }
        ++d.frame;
        if (d.frame > d.duration || (d.vel[1] < 0.0f && d.pos[1] < d.floor))
            drop_end(d);
    }
}

void tqFxCoinDropRelease(OMOBJECT* object) {
    if (drops(object))
        fx::release(TQ_FX_COIN_DROP, object);
}

OMOBJECT* tqFxCoinFlyCreate(void) {
    int32_t slot = -1;
    OMOBJECT* o = fx::add(TQ_FX_COIN_FLY, tqFxCoinFlyObj, sizeof(FlightWork), &slot);
    if (!o)
        return nullptr;
    auto* w = static_cast<FlightWork*>(o->data);
    w->slot = slot;
    for (Flight& e : w->e) {
        e.screen = 1;
        e.coin = -1;
        e.player = -1;
    }
    return o;
}

int32_t tqFxCoinFlyAdd(OMOBJECT* object, const Vec3* from, const Vec3* to, float scale, float arc,
                       int32_t duration, int32_t player, int32_t amount, int32_t screen) {
    FlightWork* w = flights(object);
    Flight* e = w ? fx::flight_start(w->e, from, to, arc, duration, player, amount, screen)
                  : nullptr;
    if (!e)
        return -1;
    e->coin = coin_new();
    const float rot[3] = {(fx::rnd() - 0.5f) * 50.0f, 360.0f * fx::rnd(), 0.0f};
    const float s[3] = {scale, scale, scale};
    coin_place(e->coin, e->from, rot, s);
    return static_cast<int32_t>(e - w->e);
}

int32_t tqFxCoinFlyTo(OMOBJECT* object, const Vec3* from, const Vec3* to, int32_t player,
                      int32_t amount) {
    return fx::fly_to(tqFxCoinFlyAdd, object, from, to, player, amount);
}

int32_t tqFxCoinFlyScreen(OMOBJECT* object, int32_t leftward, int32_t player, int32_t amount) {
    return fx::fly_screen(tqFxCoinFlyAdd, object, leftward, 0.3f, player, amount);
}

int32_t tqFxCoinFlyCountGet(OMOBJECT* object) {
    FlightWork* w = flights(object);
    return w ? fx::flight_count(w->e) : 0;
}

void tqFxCoinFlyObj(OMOBJECT* object) {
    auto* w = static_cast<FlightWork*>(object->data);
    if (fx::ending(TQ_FX_COIN_FLY, object, w->slot)) {
        for (Flight& e : w->e)
            coin_free(e.coin);
        fx::end(TQ_FX_COIN_FLY, object, w->slot);
        return;
    }
    for (Flight& e : w->e) {
        if (!e.active)
            continue;
        const float t = static_cast<float>(e.frame) / static_cast<float>(e.duration > 0 ? e.duration : 1);
        Vec3 p = {e.from[0] + (e.to[0] - e.from[0]) * t, e.from[1] + (e.to[1] - e.from[1]) * t,
                  e.from[2] + (e.to[2] - e.from[2]) * t};
        if (e.arc != 0.0f)
            p.y += tqSinD(180.0f * t) * e.arc;
        if (e.screen) {
            const Vec3 s = p;
            Ky3DProjectToWorld(&s, 1, &p);
        }
        const float at[3] = {p.x, p.y, p.z};
        coin_place(e.coin, at, nullptr, nullptr);
        if (++e.frame < e.duration)
            continue;
        coin_free(e.coin);
        e.active = 0;
        if (e.player == -1 || e.amount <= 0)
            continue;
        if (!e.screen) {
            Vec3 q;
            tqPlayerPosGet(e.player, &q);
            q.y += 50.0f;
            tqCoinBurst(&q);
        }
        tqPlayerCoinAdd(e.player, e.amount);
        tqSePlay(7);
    }
}

void tqFxCoinFlyRelease(OMOBJECT* object) {
    if (flights(object))
        fx::release(TQ_FX_COIN_FLY, object);
}
}

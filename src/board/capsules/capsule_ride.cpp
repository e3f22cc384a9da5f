// The ride event (kind 40): after a roll with the ride selector the rider boards a
// vehicle that races along the board's links for the roll, bumping and robbing every
// other player it meets, and jumps off beside the last space.
#include "src/board/capsules/capsule_kinds.h"
#include "src/board/capsules/capsule_kinds_internal.h"
#include "src/board/capsules/fx/capsule_fx.h"

#include "src/board/coins/coins.h"
#include "src/board/dice/dice.h"
#include "src/board/players/players.h"
#include "src/board/scene/audio.h"
#include "src/board/scene/camera.h"
#include "src/board/scene/model.h"
#include "src/board/spaces/spaces.h"
#include "src/game/gamework.h"
#include "src/game/kyaud.h"
#include "src/game/sysobj.h"

#include <algorithm>

using namespace capsule_kinds;

namespace {

constexpr float kRaise = 120.00001f;
constexpr uint32_t kLoop = 0x40000001;
const Vec3 kSeat{0.0f, 60.000004f, -75.0f};
constexpr Vec3 kLanding[] = {{0, 0, 0},     {80, 0, 80},  {-80, 0, 80},
                             {80, 0, -80},  {-80, 0, -80}, {100, 0, 0},
                             {-100, 0, 0},  {0, 0, 100},  {0, 0, -100}};
constexpr int32_t kMaxTake = 20;

Vec3 sum(const Vec3& a, const Vec3& b) {
    return Vec3{a.x + b.x, a.y + b.y, a.z + b.z};
}
Vec3 diff(const Vec3& a, const Vec3& b) {
    return Vec3{a.x - b.x, a.y - b.y, a.z - b.z};
}
float length(const Vec3& v) {
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}
float* fl(Vec3& v) {
    return &v.x;
}
const float* fl(const Vec3& v) {
    return &v.x;
}

// The path: four raised space positions and the spaces they stand for (-1 past a dead end).
struct Path {
    Vec3 p[4];
    int32_t space[4];

    Vec3 at(float t) const {
        Vec3 out;
        tqCurvePoint(t, fl(p[0]), fl(p[1]), fl(p[2]), fl(p[3]), fl(out));
        return out;
    }
    // The space after `from` by a random passable link; a dead end keeps `fallback`.
    void next_into(int32_t slot, int32_t from, const Vec3& fallback) {
        Vec3 base{fallback.x, fallback.y - kRaise, fallback.z};
        space[slot] = tqMasuNextRandom(from, fl(base));
        p[slot] = Vec3{base.x, base.y + kRaise, base.z};
    }
};

Vec3 angles_of(const Vec3& v) {
    float out[3];
    tqVecAnglesGet(fl(v), out);
    return Vec3{out[0], out[1], 0.0f};
}

// Every axis of `cur` a fraction f of the way toward `to`, the shorter way round.
Vec3 approach(float f, const Vec3& cur, const Vec3& to) {
    return Vec3{tqCapsuleAngleLerp(f, cur.x, to.x), tqCapsuleAngleLerp(f, cur.y, to.y),
                tqCapsuleAngleLerp(f, cur.z, to.z)};
}

struct Ride {
    CapsuleEffectWork* w;
    int32_t rider;
    int16_t vehicle;
    int32_t hit[4];
    int32_t total;

    void seat() const {
        Vec3 at, rot;
        tqModelPosGet(vehicle, &at);
        tqModelRotGet(vehicle, &rot);
        const Vec3 s = sum(at, turned(kSeat, rot.x, rot.y, rot.z));
        tqPlayerPosSetV(rider, &s);
        tqPlayerRotSetV(rider, &rot);
    }

    // Up to 20 coins pass at once from the bumped player to the rider.
    void rob(int32_t k) {
        const int32_t n = std::min(kMaxTake, tqPlayerCoinGet(k));
        if (n < 1)
            return;
        Vec3 at;
        tqPlayerPosGet(k, &at);
        at.y += 250.0f;
        tqCoinNumCreateDefault(&at, -n);
        tqCoinChange(k, -n, 0, 1);
        tqCoinChange(rider, n, 0, 1);
        total += n;
    }

    void bumped(int32_t k) {
        KyAudCharSePlayStd(static_cast<int16_t>(tqPlayerCharGet(k)), 582);
        omPlayerRumble(k, 20, 7, 3);
        omPlayerRumble(rider, 20, 7, 3);
        hit[k] = 1;
        rob(k);
    }

    void exhaust_triple(const Vec3& at, const Vec3& rot) {
        for (int32_t n = 0; n < 3; ++n)
            tqEventRideExhaust(w, &at, &rot);
    }
};

Vec3 space_pos(int32_t space) {
    Vec3 v;
    tqMasuPosGet(space, &v);
    return v;
}

// The first landing offset at least 95 from every other player, else the last one.
Vec3 landing_point(int32_t rider, int32_t space) {
    const Vec3 base = space_pos(space);
    Vec3 pt{};
    for (const Vec3& off : kLanding) {
        pt = sum(base, off);
        bool clear = true;
        for (int32_t k = 0; k < 4; ++k) {
            if (k == rider)
                continue;
            Vec3 q;
            tqPlayerPosGet(k, &q);
            if (length(diff(pt, q)) < 95.0f)
                clear = false;
        }
        if (clear)
            break;
    }
    return pt;
}

void ride_proc(void) {
    Ride r{self_work(), 0, -1, {0, 0, 0, 0}, 0};
    CapsuleEffectWork* w = r.w;
    r.rider = w->user;
    const int32_t rider = r.rider;
    tqDataDirReadWait(tqDataDirReadAsync(0xD0000));
    OMOBJECT* drift = tqFxDriftCreate2();
    w->detach[kDetachDrift] = drift;
    OMOBJECT* fade = tqFxFadeCreate();
    w->detach[kDetachFade] = fade;
    if (fade)
        tqFxBlendSet(fade, 1);
    tqPlayerReactClear();

    Vec3 start, startRot;
    tqPlayerPosGet(rider, &start);
    tqPlayerRotGet(rider, &startRot);
    const int32_t s0 = GwPlayer[rider].space;
    r.vehicle = static_cast<int16_t>(tqCapsuleWorkModelAdd(&w->area, 0xD0000, nullptr, 0, 5, 0));
    tqModelDispSet(r.vehicle, 0);
    const uint16_t riding = tqCapsuleWorkMotionAdd(&w->area, rider, 0x930043, 0);
    tqCapsuleWorkMotionAdd(&w->area, rider, 0x930042, 0);

    // With no passable link from the start the path stays on the rider's own space.
    Path path{};
    path.p[0] = path.p[1] = sum(space_pos(s0), Vec3{0, kRaise, 0});
    path.space[0] = path.space[1] = s0;
    path.next_into(2, s0, path.p[1]);
    path.next_into(3, path.space[2], path.p[2]);
    int32_t left = tqDiceResultGet(rider);
    tqCapsulePanelsShow(1, 0);

    Vec3 v = diff(path.at(1.0f), path.at(0.0f));
    if (const float len = length(v); len > 0.0f)
        v = Vec3{v.x / len, v.y / len, v.z / len};
    Vec3 heading = angles_of(v);
    const float pitch = heading.x, yaw = heading.y;
    const Vec3 seat = sum(path.at(0.0f), turned(kSeat, -pitch, yaw, 0.0f));

    tqPlayerObjDispSet(rider, 0);
    tqPlayerMotionShift(rider, 4, 0.0f, 8.0f, 0);
    for (int32_t i = 0; i < 30; ++i) {
        const float f = static_cast<float>(i) / 30.0f;
        Vec3 at = sum(start, Vec3{(seat.x - start.x) * f, (seat.y - start.y) * f,
                                  (seat.z - start.z) * f});
        at.y += 200.0f * sind(180.0f * f);
        tqPlayerPosSetV(rider, &at);
        Vec3 rot;
        tqPlayerRotGet(rider, &rot);
        rot = approach(f, rot, Vec3{pitch, yaw, 0.0f});
        tqPlayerRotSetV(rider, &rot);
        if (i == 15) {
            Vec3 ring = sum(path.at(0.0f), turned(Vec3{0, 0, -75.0f}, pitch, yaw, 0.0f));
            ring.z += 50.0f;
            if (drift)
                tqFxDriftRing(drift, &ring);
            tqSePlay(1049);
            const Vec3 v0 = path.at(0.0f);
            tqModelPosSetV(r.vehicle, &v0);
            tqModelRotSet(r.vehicle, pitch, yaw, 0.0f);
            tqModelScaleSet(r.vehicle, 0.0f, 0.0f, 0.0f);
            tqModelDispSet(r.vehicle, 1);
            for (int32_t k = 0; k < 4; ++k) {
                if (k == rider || GwPlayer[k].space != s0)
                    continue;
                tqPlayerReactKnock(k, 12);
                tqSePlay(1059);
                r.bumped(k);
            }
            if (riding != 0xFFFF)
                tqPlayerMotionShift(rider, riding, 0.0f, 8.0f, kLoop);
        } else if (i > 15) {
            const float p = std::min(1.0f, static_cast<float>(i - 15) / 10.0f);
            const float s = p + 0.25f * sind(180.0f * p);
            tqModelScaleSet(r.vehicle, s, s, s);
        }
        KyPrcYield();
    }

    for (int32_t j = 0; j < 45; ++j) {
        const float fj = static_cast<float>(j);
        tqModelRotSet(r.vehicle, pitch, yaw + 30.0f * sind(540.0f * fj / 45.0f), 0.0f);
        r.seat();
        const Vec3 at = path.at(0.0f);
        r.exhaust_triple(at, Vec3{pitch, yaw + 30.0f * sind(360.0f * fj / 45.0f), 0.0f});
        KyPrcYield();
    }
    tqModelRotSet(r.vehicle, -pitch, yaw, 0.0f);
    tqModelScaleSet(r.vehicle, 1.0f, 1.0f, 1.0f);
    for (int32_t j = 0; j < 30; ++j) {
        const float a = 180.0f * static_cast<float>(j) / 60.0f;
        tqModelRotSet(r.vehicle, -pitch + 30.0f * sind(a), yaw, 0.0f);
        const float s = 0.2f * sind(a);
        tqModelScaleSet(r.vehicle, 1.0f + s, 1.0f + s, 1.0f - s);
        r.seat();
        KyPrcYield();
    }
    const Vec3 behind = sum(path.at(0.0f), turned(Vec3{0, 0, -kRaise}, heading.x, heading.y, 0.0f));
    if (drift)
        for (int32_t j = 0; j < 32; ++j) {
            const float a = static_cast<float>(static_cast<int32_t>(11.25f * static_cast<float>(j)));
            const float speed = 7.5f * (0.1f * rnd() + 0.9f);
            const Vec3 vel = turned(Vec3{sind(a) * speed, cosd(a) * speed, 0.0f}, heading.x,
                                    heading.y, 0.0f);
            const uint8_t colour[4] = {255, 255, 255,
                                       static_cast<uint8_t>(static_cast<int32_t>(63.0f * rnd() + 192.0f))};
            tqFxDriftSpawn(drift, &behind, &vel, 200.0f, 0.1f, 0.33f, colour);
        }
    for (int32_t j = 0; j < 32; ++j)
        tqEventRideDust(w, &behind, &heading);
    Vec3 vrot, vscale;
    tqModelRotGet(r.vehicle, &vrot);
    heading = approach(0.5f, heading, vrot);
    tqModelScaleGet(r.vehicle, &vscale);
    tqSePlay(1058);

    // A loop of spaces that count no step ends after as many steps as the board has spaces.
    const int32_t spaces = tqMasuCountGet();
    int32_t uncounted = 0;
    int32_t dust = 12;
    for (int32_t step = 0; left > 0; ++step) {
        if (step % 20 == 0)
            omPlayerRumble(rider, 20, 4, 4);
        const int32_t next = path.space[2];
        if (next < 1 || tqMasuNextFirst(next, nullptr) < 1)
            break;
        const Vec3 seg = diff(path.p[2], path.p[1]);
        const Vec3 segHeading = angles_of(seg);
        const auto n = static_cast<int32_t>(length(seg) / 20.0f);
        for (int32_t k = 1; k <= n; ++k) {
            const Vec3 at = path.at(static_cast<float>(k) / static_cast<float>(n));
            tqModelPosSetV(r.vehicle, &at);
            Vec3 rot;
            tqModelRotGet(r.vehicle, &rot);
            const float f = std::min(1.0f, static_cast<float>(k) / static_cast<float>(std::min(n, 20)));
            rot = approach(f, rot, segHeading);
            tqModelRotSetV(r.vehicle, &rot);
            vscale.x = std::max(1.0f, vscale.x - 0.01f);
            vscale.y = std::max(1.0f, vscale.y - 0.01f);
            vscale.z = std::min(1.0f, vscale.z + 0.01f);
            tqModelScaleSetV(r.vehicle, &vscale);
            r.seat();
            if (k & 1)
                tqEventRideExhaust(w, &at, &rot);
            if (--dust > 0) {
                const Vec3 back = sum(at, turned(Vec3{0, 0, -kRaise}, rot.x, rot.y, rot.z));
                for (int32_t d = 0; d < 16; ++d)
                    tqEventRideDust(w, &back, &rot);
            }
            KyPrcYield();
        }
        if (tqMasuTypeGet(next) != 0)
            KyAudSePlay(1006);
        for (int32_t k = 0; k < 4; ++k) {
            if (k == rider || r.hit[k] || GwPlayer[k].space != next)
                continue;
            tqSePlay(1059);
            tqPlayerReactJump(k, 1, 1);
            r.bumped(k);
        }
        GwPlayer[rider].space = static_cast<int16_t>(next);
        GwPlayer[rider].stepStart = static_cast<int16_t>(next);
        if (tqMasuTypeFlagsGet(next) != 0) {
            if (GwPlayer[rider].steps > 0)
                --GwPlayer[rider].steps;
            --left;
            uncounted = 0;
        } else if (++uncounted >= spaces) {
            break;
        }
        path.p[0] = path.p[1];
        path.p[1] = path.p[2];
        path.p[2] = path.p[3];
        path.space[0] = path.space[1];
        path.space[1] = path.space[2];
        path.space[2] = path.space[3];
        path.next_into(3, path.space[2], path.p[2]);
    }

    tqPlayerRingKill(rider);
    tqModelDispSet(r.vehicle, 0);
    Vec3 last;
    tqModelPosGet(r.vehicle, &last);
    if (drift)
        tqFxDriftRing(drift, &last);
    tqSePlay(1039);
    tqPlayerMotionShift(rider, 4, 0.0f, 8.0f, 0);
    const int32_t end = GwPlayer[rider].space;
    const Vec3 land = landing_point(rider, end);
    Vec3 from;
    tqPlayerPosGet(rider, &from);
    for (int32_t k = 0; k < 30; ++k) {
        const float f = static_cast<float>(k) / 30.0f;
        Vec3 at{from.x + (land.x - from.x) * f, from.y + (land.y - from.y) * f,
                from.z + (land.z - from.z) * f};
        at.y += 200.0f * sind(180.0f * f);
        tqPlayerPosSetV(rider, &at);
        Vec3 rot;
        tqPlayerRotGet(rider, &rot);
        rot = approach(f, rot, Vec3{0, 0, 0});
        tqPlayerRotSetV(rider, &rot);
        KyPrcYield();
    }
    tqPlayerPosSetV(rider, &land);
    tqPlayerIdle(rider);
    tqPlayerObjDispSet(rider, 1);
    tqCameraMoveWait();
    frames_wait(60);
    if (r.total > 0)
        tqCapsuleCoinTotalShow(rider, r.total, 1, 1);
    for (int32_t k = 0; k < 4; ++k)
        while (!tqPlayerReactDone(k))
            KyPrcYield();
    KyPrcYield();
    tqCapsuleAllIdleWait();
    tqPlayerSlotOne(rider, end, 0);
    Vec3 at;
    tqPlayerPosGet(rider, &at);
    const Vec3 home = space_pos(end);
    if (length(diff(at, home)) > 25.0f) {
        tqPlayerStepEx(rider, nullptr, &home, 30, nullptr, 1);
        tqPlayerTurnTo(rider, 0.0f, 15);
        while (!tqPlayerTurnDone(rider))
            KyPrcYield();
    }
    tqPlayerReactClear2();
    KyPrcEnd();
}

} // namespace

extern "C" {
void tqEventRideExhaust(CapsuleEffectWork* work, const Vec3* point, const Vec3* rotation) {
    const Vec3 centre = sum(*point, turned(Vec3{0, 0, -180.0f}, rotation->x, rotation->y,
                                           rotation->z));
    const float m = 10.0f * (0.5f * rnd() + 0.5f);
    const float x = rotation->x, y = rotation->y + 180.0f;
    const Vec3 dir{m * cosd(x) * sind(y), m * sind(x), m * cosd(x) * cosd(y)};
    const uint8_t colour[4] = {255, 255, 255,
                               static_cast<uint8_t>(static_cast<int32_t>(63.0f * rnd()) + 192)};
    const float size = (0.5f * rnd() + 1.0f) * 100.0f;
    const float spin = rnd() - 0.5f;
    const float distance = (0.25f * rnd() + 0.25f) * 100.0f;
    const float age = 0.25f * rnd() + 0.5f;
    if (OMOBJECT* drift = work->detach[kDetachDrift])
        tqFxDriftSpawnPair(drift, &centre, &dir, size, spin, distance, age, colour);
}

void tqEventRideDust(CapsuleEffectWork* work, const Vec3* point, const Vec3* rotation) {
    Vec3 at = *point;
    at.x += (rnd() - 0.5f) * 50.0f;
    at.y += (rnd() - 0.5f) * 50.0f;
    at.z += (rnd() - 0.5f) * 50.0f;
    const float a = rotation->x + (rnd() - 0.5f) * 50.0f;
    const float b = rotation->y + 180.0f + (rnd() - 0.5f) * 50.0f;
    const float s = 30.0f * (0.5f * rnd() + 1.0f);
    const Vec3 vel{cosd(a) * sind(b) * s, sind(a) * s, cosd(a) * cosd(b) * s};
    uint8_t colour[4];
    for (int32_t c = 0; c < 3; ++c)
        colour[c] = static_cast<uint8_t>(static_cast<int32_t>(192.0f * rnd()) + 64);
    colour[3] = static_cast<uint8_t>(static_cast<int32_t>(64.0f * rnd()) + 128);
    const float size = (0.5f * rnd() + 1.0f) * 50.0f;
    const float spin = 2.0f * (rnd() - 0.5f);
    const auto frames = static_cast<int32_t>((0.5f * rnd() + 1.0f) * 60.0f);
    if (OMOBJECT* f = work->detach[kDetachFade])
        tqFxFadeSpawn(f, &at, &vel, size, spin, frames, colour);
}

void tqEventRideProc(void) {
    ride_proc();
}
void tqEventRideClean(void) {}
}

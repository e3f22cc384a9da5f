// The space swap capsule (kind 5): the user and a rival from the roulette rise on
// platforms, spin away and come down on each other's spaces.
#include "src/board/capsules/capsule_kinds.h"
#include "src/board/capsules/capsule_kinds_internal.h"

#include "src/board/events/events.h"
#include "src/board/events/roulette.h"
#include "src/board/players/players.h"
#include "src/board/players/turns.h"
#include "src/board/scene/audio.h"
#include "src/board/scene/camera.h"
#include "src/board/scene/model.h"
#include "src/board/spaces/spaces.h"
#include "src/game/gamework.h"
#include "src/game/sysobj.h"

using namespace capsule_kinds;

namespace {

constexpr uint16_t kNoMotion = 0xFFFF;
constexpr float kStand = 100.0f;
enum : int32_t { kMesAsk = 0x350001, kMesShared = 0x350000 };

struct Side {
    int32_t player;
    int32_t space;
    int16_t platform;
    uint16_t spin;
    uint16_t arrive;
    Vec3 pos;
};

Vec3 space_pos(int32_t space) {
    Vec3 v;
    tqMasuPosGet(space, &v);
    return v;
}

void platform_place(const Side& s) {
    const Vec3 at = space_pos(s.space);
    tqModelPosSetV(s.platform, &at);
}

// The player stands h above its platform.
void stand_on(const Side& s, float h) {
    Vec3 at;
    tqModelPosGet(s.platform, &at);
    tqPlayerPosSet(s.player, at.x, at.y + h, at.z);
}

void swap_proc(void) {
    CapsuleEffectWork* w = self_work();
    const int32_t user = w->user;
    tqCapsuleUseShow(user, 5);
    omPlayerRumble(user, 20, 4, 4);
    KyPrcSleepTicks(20);
    tqCapsuleCoinBonus(user, 5, 1);
    show_end_wait(user);
    win_wait(2, kMesAsk, 255);

    tqRouletteStart(user);
    tqRouletteWait();
    const int32_t rival = tqRouletteResultGet();
    // A result that names no player is a swap with nobody, as on a shared space.
    if (rival < 0 || rival > 3 || rival == user || GwPlayer[user].space == GwPlayer[rival].space) {
        win_wait(2, kMesShared, 255);
        KyPrcEnd();
        return;
    }
    Side side[2] = {{user, GwPlayer[user].space, -1, kNoMotion, kNoMotion, {}},
                    {rival, GwPlayer[rival].space, -1, kNoMotion, kNoMotion, {}}};
    for (Side& s : side)
        if (tqSpacePlayerCount(s.space) > 1) {
            tqPlayerJump(s.player, s.space, 0, 125.0f);
            while (GwPlayer[s.player].moving)
                KyPrcYield();
        }
    for (Side& s : side)
        tqPlayerPosGet(s.player, &s.pos);
    for (Side& s : side) {
        s.spin = tqCapsuleWorkMotionAdd(&w->area, s.player, 0x930044, 0);
        s.arrive = tqCapsuleWorkMotionAdd(&w->area, s.player, 0x930045, 0);
    }
    tqCapsuleWorkDirWait(w);
    for (Side& s : side) {
        s.platform = static_cast<int16_t>(tqCapsuleWorkModelAdd(&w->area, 0xD0004, nullptr, 1, 5, 0));
        tqModelDispSet(s.platform, 0);
        KyPrcYield();
    }

    tqSePlay(1043);
    for (int32_t i = 0; i < 30; ++i) {
        const float t = static_cast<float>(i) / 30.0f;
        const float k = 0.5f * sind(180.0f * t) + t;
        for (const Side& s : side) {
            platform_place(s);
            tqModelScaleSet(s.platform, k, k, k);
            tqModelDispSet(s.platform, 1);
            const Vec3 at = space_pos(s.space);
            tqPlayerPosSet(s.player, at.x, at.y + kStand * k, at.z);
            tqPlayerObjDispSet(s.player, 0);
        }
        KyPrcYield();
    }
    for (const Side& s : side) {
        if (s.spin != kNoMotion)
            tqPlayerMotionShift(s.player, s.spin, 0.0f, 8.0f, 0);
        omPlayerRumble(s.player, 20, 7, 3);
    }
    tqSePlay(1044);
    for (int32_t i = 0; i < 30; ++i) {
        for (const Side& s : side) {
            platform_place(s);
            stand_on(s, kStand);
            tqPlayerRotSet(s.player, 0.0f, 720.0f * (1.0f - static_cast<float>(i) / 30.0f), 0.0f);
        }
        KyPrcYield();
    }
    for (const Side& s : side)
        tqPlayerScaleSet(s.player, 0.0f, 0.0f, 0.0f);
    for (int32_t i = 0; i < 30; ++i) {
        for (const Side& s : side) {
            platform_place(s);
            tqModelScaleSet(s.platform, 1.0f, 1.0f - static_cast<float>(i) / 30.0f, 1.0f);
        }
        KyPrcYield();
    }
    for (const Side& s : side)
        tqModelDispSet(s.platform, 0);
    tqDissolveOutN(1);

    const int32_t a = side[0].space;
    const int32_t b = side[1].space;
    tqPlayerPosSetV(user, &side[1].pos);
    tqPlayerPosSetV(rival, &side[0].pos);
    GwPlayer[user].space = static_cast<int16_t>(b);
    GwPlayer[rival].space = static_cast<int16_t>(a);
    side[0].space = b;
    side[1].space = a;
    const Vec3 offset{0.0f, 100.0f, 0.0f};
    tqCameraMoveSpace(static_cast<int16_t>(b), nullptr, &offset, -1.0f, -1.0f, -1);
    tqCameraMoveWait();
    tqStarObjDispBySpace(b, 0);
    tqDissolveIn();

    tqSePlay(1043);
    for (const Side& s : side)
        tqModelDispSet(s.platform, 1);
    for (int32_t i = 0; i < 30; ++i) {
        const float t = static_cast<float>(i) / 30.0f;
        const float k = 0.5f * sind(180.0f * t) + t;
        for (const Side& s : side) {
            platform_place(s);
            tqModelScaleSet(s.platform, k, k, k);
        }
        KyPrcYield();
    }
    for (const Side& s : side) {
        tqPlayerScaleSet(s.player, 1.0f, 1.0f, 1.0f);
        if (s.arrive != kNoMotion) {
            tqPlayerMotionSet(s.player, s.arrive, 0);
            tqPlayerMotionSpeedSet(s.player, 0.75f);
        }
        omPlayerRumble(s.player, 20, 7, 3);
    }
    for (int32_t i = 0; i < 30; ++i) {
        for (const Side& s : side) {
            platform_place(s);
            stand_on(s, kStand);
            tqPlayerRotSet(s.player, 0.0f, -720.0f * static_cast<float>(i) / 30.0f, 0.0f);
        }
        KyPrcYield();
    }
    for (const Side& s : side)
        tqPlayerMotionShift(s.player, 1, 0.0f, 8.0f, 0x40000001);
    for (int32_t i = 0; i < 30; ++i) {
        const float h = 1.0f - static_cast<float>(i) / 30.0f;
        for (const Side& s : side) {
            tqModelScaleSet(s.platform, 1.0f, h, 1.0f);
            stand_on(s, kStand * h);
            tqPlayerRotSet(s.player, 0.0f, 0.0f, 0.0f);
        }
        KyPrcYield();
    }
    for (const Side& s : side)
        tqPlayerObjDispSet(s.player, 1);
    tqPlayerQueueFirst(user);
    GwPlayer[user].stepDest = static_cast<int16_t>(b);
    GwPlayer[rival].stepDest = static_cast<int16_t>(a);
    for (const Side& s : side)
        tqModelDispSet(s.platform, 0);
    KyPrcEnd();
}

} // namespace

extern "C" {
void tqCapsuleSwapProc(void) {
    swap_proc();
}
void tqCapsuleSwapClean(void) {}
}

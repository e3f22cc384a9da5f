// The miracle event: two hosts carry the current player to the machine's space, where
// wheels pick two players and what they trade; the coins and stars fly between them.
#include "src/board/capsules/capsule_events.h"

#include "runtime/memory/process.h"
#include "src/board/board.h"
#include "src/board/board_math.h"
#include "src/board/capsules/fx/capsule_fx.h"
#include "src/board/dice/dice.h"
#include "src/board/events/event_internal.h"
#include "src/board/events/event_miracle_internal.h"
#include "src/board/host/host_scripts.h"
#include "src/board/players/players.h"
#include "src/board/players/turns.h"
#include "src/board/scene/audio.h"
#include "src/board/scene/camera.h"
#include "src/board/scene/drawing.h"
#include "src/board/scene/model.h"
#include "src/board/screens/pause_panels.h"
#include "src/board/screens/windows.h"
#include "src/board/spaces/spaces.h"
#include "src/game/gamework.h"
#include "src/game/sysobj.h"

#include <algorithm>

namespace {

using namespace tqmiracle;

constexpr uint32_t kLoop = 0x40000001;
constexpr uint32_t kMotionsA[] = {0x110001, 0x110004, 0x110005, 0x110015, 0x110007,
                                  0x11000B, 0x11000C, 0x11000D, 0x110013, 0xFFFFFFFF};
constexpr uint32_t kMotionsB[] = {0x11001C, 0x11001F, 0x110020, 0x11002F, 0x110022,
                                  0x110025, 0x110026, 0x110027, 0x11002D, 0xFFFFFFFF};
constexpr uint32_t kSparkA[3] = {0xFF7F7FFF, 0xFFFF7FFF, 0xFFBE7FFF};
constexpr uint32_t kSparkB[3] = {0x7F7FFFFF, 0x7FFFFFFF, 0x7FBEFFFF};

int32_t s_wheelTurning;

Vec3 add(const Vec3& a, float x, float y, float z) {
    return {a.x + x, a.y + y, a.z + z};
}

void bytes_of(uint32_t rgba, uint8_t* out) {
    out[0] = static_cast<uint8_t>(rgba >> 24);
    out[1] = static_cast<uint8_t>(rgba >> 16);
    out[2] = static_cast<uint8_t>(rgba >> 8);
    out[3] = static_cast<uint8_t>(rgba);
}

void sparkle(OMOBJECT* burst, const Vec3& centre, const uint8_t* colour, int32_t mode,
             int32_t param) {
    const float r = tqev::frac();
    const Vec3 pos = add(centre, 200.0f * (r - 0.5f), 100.0f * r, 200.0f * (r - 0.5f));
    const Vec3 vel = {0.0f, 0.0f, 0.0f};
    const int32_t i = tqFxBurstSpawn(burst, &pos, &vel, static_cast<int32_t>((1.0f + 0.3f * r) * 60.0f),
                                     (0.15f + 0.05f * r) * 100.0f, 0.05f + 0.02f * r, -0.08166666f,
                                     colour);
    if (i >= 0)
        tqFxParticleModeSet(burst, i, mode, param);
}

// A ground sparkle in a colour drawn from the pool's fifteen bits.
void ground_sparkles(OMOBJECT* burst, const Vec3& centre) {
    for (int32_t k = 0; k < 2; ++k) {
        const uint32_t c = tqRand(0x8000);
        const uint8_t colour[4] = {static_cast<uint8_t>(((c >> 10) & 31) * 8 + 7),
                                   static_cast<uint8_t>(((c >> 5) & 31) * 8 + 7),
                                   static_cast<uint8_t>((c & 31) * 8 + 7), 255};
        sparkle(burst, centre, colour, 1, 90);
    }
}

void model_sparkles(OMOBJECT* burst, int16_t model, const uint32_t* colours) {
    Vec3 at;
    tqModelPosGet(model, &at);
    for (int32_t k = 0; k < 3; ++k) {
        uint8_t colour[4];
        bytes_of(colours[tqRand(3)], colour);
        const float r = tqev::frac();
        sparkle(burst, at, colour, 2, static_cast<int32_t>((0.5f + 0.5f * r) * 60.0f));
    }
}

// A host circling the space at its own rotation.
void host_place(int16_t m, const Vec3& sp, float roty, float height) {
    tqModelRotSet(m, 0.0f, roty, 0.0f);
    tqModelPosSet(m, sp.x + 150.0f * tqSinD(roty + 180.0f), sp.y + height,
                  sp.z + 150.0f * tqCosD(roty + 180.0f));
    tqModelDispSet(m, 1);
}

void wheel_frame(int32_t wheel, const int32_t* frames, int32_t i) {
    tqModelMotionTimeSet(static_cast<int16_t>(wheel), static_cast<float>(frames[i]) + 0.5f);
}

// The one-by-one flights between two players; without the flight object (its family
// table full) the amounts move at once.
void transfer(OMOBJECT* flight, int32_t a, int32_t b, int32_t na, int32_t nb, bool stars) {
    auto have = [stars](int32_t p) { return stars ? tqPlayerStarGet(p) : tqPlayerCoinGet(p); };
    auto give = [stars](int32_t p, int32_t n) {
        if (stars)
            tqPlayerStarAdd(p, n);
        else
            tqPlayerCoinAdd(p, n);
    };
    if (!flight) {
        const int32_t fromA = std::clamp(na, 0, std::max(have(a), 0));
        const int32_t fromB = std::clamp(nb, 0, std::max(have(b), 0));
        give(a, fromB - fromA);
        give(b, fromA - fromB);
        return;
    }
    const int32_t total = na + nb;
    const int32_t delay = stars ? (total < 5 ? 15 : total < 10 ? 12 : total < 15 ? 10 : total < 20 ? 8 : 4)
                                : (total < 20 ? 5 : total < 40 ? 4 : total < 60 ? 3 : total < 80 ? 2 : 1);
    Vec3 pa, pb;
    tqPlayerPosGet(a, &pa);
    tqPlayerPosGet(b, &pb);
    pa.y += 150.0f;
    pb.y += 150.0f;
    auto fly = stars ? tqFxStarFlyTo : tqFxCoinFlyTo;
    auto live = stars ? tqFxStarFlyCountGet : tqFxCoinFlyCountGet;
    for (;;) {
        if (na > 0 && have(a) > 0)
            if (const int32_t n = fly(flight, &pa, &pb, b, 1); n > 0) {
                give(a, -n);
                na -= n;
            }
        if (nb > 0 && have(b) > 0)
            if (const int32_t n = fly(flight, &pb, &pa, a, 1); n > 0) {
                give(b, -n);
                nb -= n;
            }
        KyPrcSleepTicks(delay);
        if (have(a) < 1)
            na = 0;
        if (have(b) < 1)
            nb = 0;
        if (na <= 0 && nb <= 0 && live(flight) == 0)
            break;
    }
}

} // namespace

namespace tqmiracle {
int32_t mes(int32_t id) {
    return tqev::night() ? id + 0x10 : id;
}

void say(int32_t voice, int32_t id) {
    if (voice >= 0)
        tqVoicePlay(voice);
    tqev::win(mes(id), tqHostVoiceGet());
}
} // namespace tqmiracle

extern "C" {
void tqMiracleWheelHook(int32_t) {
    s_wheelTurning = 0;
}

void tqMiracleWheelIn(int32_t cover, int32_t wheel, int32_t count, const int32_t* frames) {
    const auto c = static_cast<int16_t>(cover), w = static_cast<int16_t>(wheel);
    tqModelDispSet(c, 1);
    tqModelDispSet(w, 1);
    tqModelLayerSet(c, 3);
    tqModelLayerSet(w, 3);
    int32_t at = 0;
    wheel_frame(wheel, frames, at);
    for (int32_t j = 1; j <= 60; ++j) {
        tqModelAlphaSet(w, static_cast<uint8_t>(static_cast<float>(j) / 60.0f * 255.0f));
        if (j % 3 == 0 && count > 0) {
            at = (at + 1) % count;
            wheel_frame(wheel, frames, at);
        }
        KyPrcYield();
    }
    tqModelDispSet(c, 0);
    tqModelAlphaSet(w, 255);
}

int32_t tqMiracleWheelStop(int32_t player, int32_t wheel, int32_t count, const int32_t* frames) {
    const int32_t sub = tqWinOpenSub(0x260002);
    tqDiceRoll(player, 6, nullptr, -1, 0, 0, nullptr, 0);
    tqDiceHookSet(player, tqMiracleWheelHook);
    s_wheelTurning = 1;
    int32_t at = count > 0 ? static_cast<int32_t>(tqRand(static_cast<uint32_t>(count))) : 0;
    wheel_frame(wheel, frames, at);
    for (int32_t f = 1; !tqDiceDone(player); ++f) {
        if (s_wheelTurning && f % 3 == 0 && count > 0) {
            at = (at + 1) % count;
            wheel_frame(wheel, frames, at);
        }
        KyPrcYield();
    }
    tqWinClose(sub);
    return at;
}

void tqMiracleWheelOut(int32_t wheel, int32_t cover) {
    const auto c = static_cast<int16_t>(cover), w = static_cast<int16_t>(wheel);
    tqModelDispSet(c, 1);
    tqModelDispSet(w, 1);
    tqModelLayerSet(c, 3);
    tqModelLayerSet(w, 3);
    for (int32_t i = 1; i <= 60; ++i) {
        tqModelAlphaSet(w, static_cast<uint8_t>((1.0f - static_cast<float>(i) / 60.0f) * 255.0f));
        KyPrcYield();
    }
    tqModelDispSet(w, 0);
}

void tqMiracleCoinMove(CapsuleEffectWork* work, int32_t a, int32_t b, int32_t na, int32_t nb) {
    transfer(work->detach[kDetachCoinFly], a, b, na, nb, false);
    tqSePlay(15);
}

void tqMiracleStarMove(CapsuleEffectWork* work, int32_t a, int32_t b, int32_t na, int32_t nb) {
    transfer(work->detach[kDetachStarFly], a, b, na, nb, true);
}

void tqEventMiracleProc(void) {
    CapsuleEffectWork* w = tqev::work_self();
    const int32_t p = w->user;
    tqCapsuleWorkDirWait(w);
    OMOBJECT* burst = tqFxBurstCreate();
    w->detach[kDetachBurst] = burst;
    const int32_t s = GwPlayer[p].space;
    Vec3 sp;
    tqMasuPosGet(s, &sp);
    Vec3 was[4];
    for (int32_t i = 0; i < 4; ++i)
        tqPlayerPosGet(i, &was[i]);

    tqCameraViewPlayer(static_cast<int16_t>(p), 0);
    tqCapsulePlayerTurnWait(p, 0.0f);
    const auto a = static_cast<int16_t>(tqCapsuleWorkModelAdd(&w->area, 0x110000, kMotionsA, 0, 5, 0));
    const auto b = static_cast<int16_t>(tqCapsuleWorkModelAdd(&w->area, 0x11001B, kMotionsB, 0, 5, 0));
    const auto item = static_cast<int16_t>(tqCapsuleWorkModelAdd(&w->area, 0x110035, nullptr, 0, 0, 0));
    tqModelHookSet(b, "itemhook_R", item);
    KyPrcYield();
    for (int16_t m : {a, b}) {
        tqModelMotionSet(m, 3, 0);
        tqModelDispSet(m, 0);
    }
    const uint16_t m1 = tqCapsuleWorkMotionAdd(&w->area, p, 0x930017, 0);
    const uint16_t m2 = tqCapsuleWorkMotionAdd(&w->area, p, 0x93004E, 0);

    tqCameraMoveWait();
    omPlayerRumble(p, 300, 4, 4);
    const Vec3 up100 = {0.0f, 100.0f, 0.0f};
    tqCameraMoveSpace(static_cast<int16_t>(s), nullptr, &up100, -1.0f, -1.0f, 60);
    tqPlayerMotionShift(p, static_cast<int16_t>(m1), 0.0f, 8.0f, kLoop);
    const int32_t se1091 = tqSePlay(1091);
    for (int32_t i = 0; i < 60; ++i) {
        ground_sparkles(burst, sp);
        KyPrcYield();
    }
    const int32_t se1092 = tqSePlay(1092);
    for (int32_t k = 1; k <= 120; ++k) {
        const float an = 540.0f * static_cast<float>(k) / 120.0f;
        const float hgt = 100.0f + 600.0f * tqCosD(90.0f * static_cast<float>(k) / 120.0f);
        host_place(a, sp, 90.0f + an, hgt);
        host_place(b, sp, 270.0f + an, hgt);
        model_sparkles(burst, a, kSparkA);
        model_sparkles(burst, b, kSparkB);
        ground_sparkles(burst, sp);
        KyPrcYield();
    }
    tqSeStop(se1092);
    tqModelMotionShift(a, 9, 0.0f, 8.0f, 0);
    tqModelMotionShift(b, 9, 0.0f, 8.0f, 0);
    tqPlayerObjDispSet(p, 0);
    tqPlayerMotionShift(p, static_cast<int16_t>(m2), 0.0f, 18.0f, kLoop);
    Vec3 pp;
    tqPlayerPosGet(p, &pp);
    for (int32_t k = 1; k <= 45; ++k) {
        tqPlayerPosSet(p, pp.x, sp.y + 100.0f * tqSinD(90.0f * static_cast<float>(k) / 45.0f), pp.z);
        Vec3 at;
        tqPlayerPosGet(p, &at);
        ground_sparkles(burst, at);
        KyPrcYield();
    }
    const int32_t se1093 = tqSePlay(1093);
    const int32_t se1022 = tqSePlay(1022);
    for (int32_t k = 1; k <= 120; ++k) {
        const float q = static_cast<float>(k) / 120.0f;
        tqPlayerPosSet(p, pp.x, sp.y + 100.0f + 600.0f * tqSinD(90.0f * q), pp.z);
        tqPlayerRotSet(p, 0.0f, 720.0f * tqSinD(90.0f * q), 0.0f);
        const float bb = 720.0f * tqSinD(90.0f * q * q);
        const float hgt = 100.0f + 600.0f * tqSinD(90.0f * q * q);
        host_place(a, sp, 270.0f + bb, hgt);
        host_place(b, sp, 90.0f + bb, hgt);
        model_sparkles(burst, a, kSparkA);
        model_sparkles(burst, b, kSparkB);
        Vec3 at;
        tqPlayerPosGet(p, &at);
        ground_sparkles(burst, at);
        KyPrcYield();
    }
    tqSeStop(se1091);
    tqSeStop(se1093);
    tqSeStop(se1022);
    tqDissolveOutN(1);

    int32_t t = 1;
    for (int32_t i = 1; i < tqMasuNumGet(); ++i)
        if (tqMasuFlagGet(i) & 0x8000) {
            t = i;
            break;
        }
    const int16_t host = tqev::night() ? b : a;
    tqCapsuleWorkModelKill(&w->area, host == b ? a : b);
    KyPrcSleepTicks(3);
    for (int32_t i = 0; i < 4; ++i)
        tqPlayerDispSet(i, i == p);
    Vec3 tp;
    tqMasuPosGet(t, &tp);
    tqPlayerPosSetV(p, &tp);
    tqPlayerMotionSet(p, 1, kLoop);
    const float beside[3] = {200.0f, 0.0f, 0.0f};
    tqCapsuleWorkPlayerSpaceSet(&w->area, p, t, beside);
    tqModelRotSet(host, 0.0f, 0.0f, 0.0f);
    tqModelMotionSet(host, 1, kLoop);

    float camRot[3];
    tqCameraRotGet(camRot);
    const Vec3 down20 = {-20.0f, 0.0f, 0.0f};
    const Vec3 up150 = {0.0f, 150.0f, 0.0f};
    tqCameraMoveSpace(static_cast<int16_t>(t), &down20, &up150, 1500.0f, -1.0f, -1);
    tqCameraMoveWait();
    w->detach[kDetachCoinFly] = tqFxCoinFlyCreate();
    w->detach[kDetachStarFly] = tqFxStarFlyCreate();
    tqStatusDispAll(0);

    tqev::scratch_put(w, Scratch{host, t});
    tqEventMiracleScene(w);

    tqBoardWipeIn(3, 1);
    tqModelDispSet(host, 0);
    tqPlayerPosSetV(p, &sp);
    tqPlayerMotionSet(p, 1, kLoop);
    tqCapsuleWorkPlayerSpaceSet(&w->area, p, s, nullptr);
    tqPlayerObjDispSet(p, 1);
    for (int32_t i = 0; i < 4; ++i) {
        tqPlayerMotionSet(i, 1, kLoop);
        tqPlayerPosSetV(i, &was[i]);
        tqPlayerRotSet(i, 0.0f, 0.0f, 0.0f);
        tqPlayerObjDispSet(i, 1);
        tqPlayerDispSet(i, 1);
    }
    const Vec3 rot = {camRot[0], camRot[1], camRot[2]};
    tqCameraMoveSpace(static_cast<int16_t>(s), &rot, &up100, -1.0f, -1.0f, -1);
    tqCameraMoveWait();
    tqBoardWipeOut(3, 60);
    KyPrcEnd();
}

void tqEventMiracleClean(void) {}
}

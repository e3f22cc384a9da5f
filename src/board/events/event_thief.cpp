// The thief event: for coins a thief robs a chosen player of coins or a star in the
// board's second phase; a victim holding the guard capsule is spared and loses it.
#include "src/board/capsules/capsule_events.h"

#include "characters/character.h"
#include "runtime/memory/process.h"
#include "src/board/board.h"
#include "src/board/board_math.h"
#include "src/board/board_state.h"
#include "src/board/capsules/fx/capsule_fx.h"
#include "src/board/coins/coins.h"
#include "src/board/events/event_internal.h"
#include "src/board/players/players.h"
#include "src/board/players/turns.h"
#include "src/board/scene/audio.h"
#include "src/board/scene/camera.h"
#include "src/board/scene/model.h"
#include "src/board/screens/menus.h"
#include "src/board/screens/windows.h"
#include "src/board/spaces/spaces.h"
#include "src/board/stars/stars.h"
#include "src/game/data.h"
#include "src/game/gamework.h"
#include "src/game/pad.h"
#include "src/game/scene3d/light.h"
#include "src/game/scene3d/motion.h"
#include "src/game/scene3d/object_query.h"
#include "src/game/sysobj.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr uint32_t kLoop = 0x40000001;
constexpr int32_t kDetachBurst = 3, kDetachCoinDrop = 5;
constexpr int32_t kGuardKind = 31;
constexpr uint16_t kPadA = 0x100;
enum Outcome { kBlocked = -1, kCoins = 0, kStar = 1, kOffer = 2 };

struct Offer {
    int32_t mes = -1;
    int32_t price = 0;
    tqEvent46ActionHook action = nullptr;
    tqEvent46FadeHook fade = nullptr;
};
Offer s_offer;

constexpr uint32_t kThiefMotions[] = {0x130009, 0x13000B, 0x13000A, 0xFFFFFFFF};

struct Thief {
    CapsuleEffectWork* w;
    int32_t p;
    int32_t v = -1;
    int16_t thief = -1;
    Vec3 d;
    float h = 0.0f;
    int32_t light = -1;
    int32_t star = -1;
    int32_t stolen = 0;
};

Vec3 space_pos(int32_t space) {
    Vec3 p;
    tqMasuPosGet(space, &p);
    return p;
}

void win_say(int32_t mes) {
    tqev::win(mes, 10);
}

void say(int32_t se, int32_t mes) {
    tqSePlay(se);
    win_say(mes);
}

void thief_fade(bool in) {
    for (int32_t k = 1; k <= 60; ++k) {
        const float t = static_cast<float>(k) / 60.0f;
        tqFadeModelAlphaSet((in ? t : 1.0f - t) * 255.0f);
        KyPrcYield();
    }
    tqFadeModelAlphaSet(in ? 255.0f : 0.0f);
}

void turn_wait(int32_t p, float angle) {
    tqPlayerTurnTo(p, angle, 15);
    while (!tqPlayerTurnDone(p))
        KyPrcYield();
}

void camera_on_p(const Thief& t) {
    const Vec3 rot = {-30.0f, t.h + 180.0f, 0.0f};
    const Vec3 off = {0.0f, 100.0f, 0.0f};
    tqCameraMovePlayer(static_cast<int16_t>(t.p), &rot, &off, 1500.0f, -1.0f, -1);
    tqCameraMoveWait();
}

void show_only(int32_t who) {
    for (int32_t i = 0; i < 4; ++i)
        tqPlayerDispSet(i, i == who);
}

void stream_stop() {
    tqStreamOverMusic(0, 0, 1000, 1000, -1, 0);
}

bool coins_open(int32_t p) {
    return tqPlayerCoinGet(p) > 0;
}
bool star_open(int32_t p) {
    return tqPlayerStarGet(p) >= 1;
}

// The victim chosen in the window, -1 when it was cancelled.
int32_t victim_choose(const Thief& t, int32_t type, const int32_t* others) {
    int32_t cand[3];
    for (int32_t i = 0; i < 3; ++i) {
        const int32_t o = others[i];
        const bool open = type == 0 ? coins_open(o) : star_open(o);
        cand[i] = open && !(tq_team() && tqPlayerSameSide(t.p, o)) ? o : -1;
    }
    tqWinOpenChoice(1, 0x3B0007, 10, 0);
    for (int32_t i = 0; i < 3; ++i)
        tqev::insert_name(others[i], i);
    for (int32_t i = 0; i < 3; ++i)
        if (cand[i] < 0)
            tqWinChoiceDisableTop(i);
    if (GwPlayer[t.p].flag1 & 4)
        tqWinComChoiceRow(tqCapsuleTargetChooseIndex(type, cand, 3));
    tqWinWaitTop();
    const int32_t row = tqWinChoiceGet();
    if (row < 0 || row > 3)
        return -2;
    if (row < 3)
        return cand[row] >= 0 ? cand[row] : -2;
    const auto r = static_cast<int32_t>(tqRand(3));
    for (int32_t k = 0; k < 3; ++k)
        if (cand[(r + k) % 3] >= 0)
            return cand[(r + k) % 3];
    return -2;
}

// Steps 7-10: the outcome asked for (coins, star, offer), -1 when nothing is taken.
int32_t offer_choose(Thief& t) {
    const int32_t p = t.p;
    const int32_t coins = tqPlayerCoinGet(p);
    int32_t coinVictims = 0, starVictims = 0;
    bool anyStar = false;
    for (int32_t o = 0; o < 4; ++o) {
        if (tqPlayerSameSide(p, o))
            continue;
        coinVictims += coins_open(o);
        starVictims += star_open(o);
        anyStar = anyStar || star_open(o);
    }
    if (coins < 5)
        coinVictims = 0;
    if (coins < 40)
        starVictims = 0;
    if (coinVictims == 0 && starVictims == 0) {
        say(925, coins < 5 || (anyStar && coins < 40) ? 0x3B0001 : 0x3B0002);
        return -1;
    }
    const bool offer = s_offer.mes != -1;
    say(925, offer ? 0x3B0004 : 0x3B0003);
    int32_t others[3];
    for (int32_t o = 0, n = 0; o < 4; ++o)
        if (o != p)
            others[n++] = o;
    for (;;) {
        const int32_t quit = offer ? 3 : 2;
        tqWinOpenChoice(1, offer ? 0x3B0006 : 0x3B0005, 10, 0);
        if (offer) {
            tqWinInsertSetTop(s_offer.mes, 0);
            tqev::insert_num(s_offer.price, 1);
        }
        if (coinVictims == 0)
            tqWinChoiceDisableTop(0);
        if (starVictims == 0)
            tqWinChoiceDisableTop(1);
        if (offer && coins < s_offer.price)
            tqWinChoiceDisableTop(2);
        if (GwPlayer[p].flag1 & 4)
            tqWinComChoiceRow(coinVictims && starVictims ? 1 : 0);
        tqWinWaitTop();
        const int32_t row = tqWinChoiceGet();
        if (row < 0 || row >= quit) {
            say(925, 0x3B000F);
            return -1;
        }
        if (row == 2)
            return kOffer;
        t.v = victim_choose(t, row, others);
        if (t.v >= 0)
            return row;
    }
}

int32_t guard_slot(int32_t v) {
    for (int32_t s = 0; s < tqPlayerCapsuleMax(); ++s)
        if (tqPlayerCapsuleGet(v, s) == kGuardKind)
            return s;
    return -1;
}

void descend(const Thief& t, const Vec3& vs, int32_t* alpha) {
    for (int32_t k = 0; k < 30; ++k) {
        const float u = static_cast<float>(k) / 30.0f;
        tqModelPosSet(t.thief, vs.x, vs.y + (3.0f - 2.0f * u) * 100.0f, vs.z);
        *alpha = std::clamp(static_cast<int32_t>(255.0f - 127.0f * u), 0, 255);
        tqFadeModelAlphaSet(static_cast<float>(*alpha));
        tqPlayerPosSet(t.v, vs.x, vs.y + 50.0f * u, vs.z);
        KyPrcYield();
    }
}

void rise(const Thief& t, const Vec3& vs, int32_t* alpha) {
    for (int32_t k = 0; k < 30; ++k) {
        const float u = 1.0f - static_cast<float>(k) / 30.0f;
        tqModelPosSet(t.thief, vs.x, vs.y + (2.0f - 2.0f * u) * 100.0f + 100.0f, vs.z);
        *alpha = std::min(255, *alpha + 25);
        tqFadeModelAlphaSet(static_cast<float>(*alpha));
        tqPlayerPosSet(t.v, vs.x, vs.y + 50.0f * u, vs.z);
        KyPrcYield();
    }
}

void victim_says(int32_t mes, int32_t v) {
    tqWinOpen(2, mes, -1);
    tqev::insert_name(v, 0);
    tqWinPlayerSetTop(v);
    tqWinWaitTop();
}

void theft_star(Thief& t, const Vec3& vs, uint16_t m2) {
    victim_says(0x3B000A, t.v);
    tqModelDispSet(t.thief, 1);
    thief_fade(true);
    t.star = tqStarObjCreate();
    tqStarObjDispSet(t.star, 0);
    tqPlayerMotionShift(t.v, static_cast<int16_t>(m2), 0.0f, 8.0f, kLoop);
    tqModelMotionShift(t.thief, 2, 0.0f, 8.0f, kLoop);
    tqPlayerObjDispSet(t.v, 0);
    int32_t alpha = 255;
    descend(t, vs, &alpha);
    rise(t, vs, &alpha);
    tqPlayerMotionShift(t.v, 6, 0.0f, 8.0f, kLoop);
    tqPlayerObjDispSet(t.v, 1);
    tqPlayerStarAdd(t.v, -1);
    omPlayerRumble(t.v, 20, 20, 0);
    for (int32_t m = 0; m <= 60; ++m) {
        const float s = tqSinD(90.0f * static_cast<float>(m) / 60.0f);
        tqStarObjPosSetXYZ(t.star, vs.x, vs.y + 300.0f * s, vs.z);
        tqStarObjVec1Set(t.star, 0.0f, 360.0f * s, 0.0f);
        tqStarObjVec2Set(t.star, s, s, s);
        tqStarObjDispSet(t.star, 1);
        tqModelPosSet(t.thief, vs.x, vs.y + 300.0f, vs.z - 200.0f * s);
        KyPrcYield();
    }
    for (int32_t m = 0; m <= 60; ++m) {
        const float s = tqSinD(90.0f * static_cast<float>(m) / 60.0f);
        tqStarObjPosSetXYZ(t.star, vs.x, vs.y + 500.0f * s + 300.0f, vs.z);
        tqStarObjVec1Set(t.star, 0.0f, 720.0f * s, 0.0f);
        KyPrcYield();
    }
    tqStarObjKillReq(t.star);
}

void theft_coins(Thief& t, const Vec3& vs, uint16_t m2) {
    victim_says(0x3B0009, t.v);
    tqModelDispSet(t.thief, 1);
    thief_fade(true);
    tqPlayerMotionShift(t.v, static_cast<int16_t>(m2), 0.0f, 8.0f, kLoop);
    tqModelMotionShift(t.thief, 2, 0.0f, 8.0f, kLoop);
    const int32_t sub = tqWinOpenSub(0x3B0011);
    tqPlayerObjDispSet(t.v, 0);
    int32_t a = 255;
    descend(t, vs, &a);
    const int32_t port = GwPlayer[t.v].padPort & 3;
    int32_t presses = 0;
    for (int32_t k = 0; k < 120; ++k) {
        const float w = static_cast<float>(k) / 120.0f;
        tqModelPosSet(t.thief, vs.x, vs.y + 20.0f * tqSinD(1440.0f * w) + 100.0f, vs.z);
        tqPlayerPosSet(t.v, vs.x, vs.y + 50.0f, vs.z);
        tqFadeModelAlphaSet(static_cast<float>(a));
        const bool pressed = (KyPadState.pressed[port] & kPadA) != 0;
        presses += pressed;
        if (a > 0 && pressed)
            --a;
        a = static_cast<int32_t>(static_cast<float>(a) + 2.5f * tqSinD(360.0f * w));
        if (k % 8 == 0 && a < 64)
            ++a;
        a = std::clamp(a, 32, 255);
        KyPrcYield();
    }
    tqWinClose(sub);
    rise(t, vs, &a);
    tqPlayerMotionShift(t.v, 6, 0.0f, 8.0f, kLoop);
    tqPlayerObjDispSet(t.v, 1);
    tqModelMotionShift(t.thief, 1, 0.0f, 8.0f, kLoop);

    const int32_t human = !(GwPlayer[t.v].flag1 & 4);
    const float r = human ? static_cast<float>(presses) / 32.0f
                          : (tqev::frac() * 0.1f + 0.2f) * static_cast<float>(GwPlayer[t.v].flag1 & 3) + 0.1f;
    const int32_t turn = GwSystem.turn;
    const int32_t base = turn <= 10 ? 20 : turn <= 20 ? 25 : turn <= 30 ? 30 : turn <= 40 ? 35 : 40;
    const float f = std::max(0.1f, 1.0f - r);
    const int32_t n = std::min(static_cast<int32_t>(static_cast<float>(base) * f),
                               std::max(tqPlayerCoinGet(t.v), 0));
    omPlayerRumble(t.v, 20, 7, 3);
    OMOBJECT* drop = t.w->detach[kDetachCoinDrop];
    for (int32_t i = 0; i < n; ++i) {
        const float ang = tqev::frac() * 360.0f;
        const float b = tqev::frac() * 15.0f + 70.0f;
        const float s = (tqev::frac() * 0.3f + 0.8f) * 65.0f;
        const Vec3 pos = {vs.x, vs.y + 100.0f, vs.z};
        const Vec3 vel = {tqSinD(ang) * tqCosD(b) * s, tqSinD(b) * s, tqCosD(ang) * tqCosD(b) * s};
        const int32_t e = tqFxCoinDropAdd(drop, &pos, &vel, 0.75f, 4.9f, 30, 0xFFFF);
        if (e >= 0)
            tqFxCoinDropFloorSet(drop, e, vs.y + 300.0f);
        tqPlayerCoinAdd(t.v, -1);
        tqSePlay(14);
        KyPrcYield();
    }
    tqSePlay(15);
    while (tqFxCoinDropCountGet(drop) > 0)
        KyPrcYield();
    t.stolen = n;
}

int32_t theft(Thief& t, int32_t type, int32_t* guard) {
    const int32_t v = t.v;
    const int32_t vSpace = GwPlayer[v].space;
    tqDissolveOutN(1);
    *guard = guard_slot(v);
    Vec3 vWas;
    tqPlayerPosGet(v, &vWas);
    tqPlayerSpaceLook(v, vSpace, 1);
    show_only(v);
    tqCameraViewPlayerNoFocus(static_cast<int16_t>(v), 0);
    tqCameraMoveWait();

    const Vec3 vs = space_pos(vSpace);
    if (*guard >= 0)
        tqModelPosSet(t.thief, vs.x, vs.y + 150.0f, vs.z - 200.0f);
    else
        tqModelPosSet(t.thief, vs.x, vs.y + 300.0f, vs.z);
    tqModelRotSet(t.thief, 0.0f, 0.0f, 0.0f);
    tqModelDispSet(t.thief, 0);

    const uint16_t m1 = tqCapsuleWorkMotionAdd(&t.w->area, v, 0x930017, 0);
    const uint16_t m2 = tqCapsuleWorkMotionAdd(&t.w->area, v, 0x930022, 0);
    const uint16_t m3 = tqCapsuleWorkMotionAdd(&t.w->area, v, 0x93006E, 0);
    tqPlayerMotionShift(v, static_cast<int16_t>(m1), 0.0f, 8.0f, kLoop);
    const auto hand = static_cast<int16_t>(tqCapsuleWorkModelAdd(&t.w->area, 0xC0049, nullptr, 0, 0, 0));
    const int32_t c = tqev::char_of(v);
    const char* hook = c >= 0 ? CharHookNameGet(static_cast<int16_t>(c), 4, 0) : nullptr;
    if (hook)
        tqModelHookSet(static_cast<int16_t>(tqPlayerModelGet(v)), hook, hand);
    tqModelDispSet(hand, 0);

    uint8_t saved[KY3D_GLIGHT_MAX][4] = {};
    bool used[KY3D_GLIGHT_MAX] = {};
    for (int32_t i = 0; i < KY3D_GLIGHT_MAX; ++i) {
        KY3DLIGHT& l = Ky3DLight[i];
        used[i] = Ky3DLightState(&l) != -1;
        if (!used[i])
            continue;
        std::copy(l.color, l.color + 4, saved[i]);
        Ky3DGLightColorSet(static_cast<int16_t>(i), l.color[0] / 2, l.color[1] / 2, l.color[2] / 2,
                           l.color[3]);
    }
    tqStarObjHideAll(0);
    tqDissolveIn();

    int32_t outcome;
    int16_t lightModel = -1;
    int32_t lightSlot = -1;
    if (*guard >= 0) {
        victim_says(0x3B000A, v);
        tqModelLayerSet(hand, 5);
        tqPlayerLayerSet(v, 5);
        tqModelDispSet(t.thief, 1);
        thief_fade(true);
        turn_wait(v, 180.0f);
        omPlayerRumble(v, 20, 7, 3);
        tqPlayerMotionShift(v, static_cast<int16_t>(m3), 0.0f, 8.0f, 0);
        tqModelDispSet(hand, 1);
        for (int32_t k = 1; k <= 17; ++k) {
            const float s = static_cast<float>(k) / 18.0f;
            tqModelScaleSet(hand, s, s, s);
            KyPrcYield();
        }
        tqModelScaleSet(hand, 1.0f, 1.0f, 1.0f);
        while (!tqPlayerMotionEnd(v))
            KyPrcYield();
        lightModel = tqModelIdGet(t.thief);
        if (lightModel >= 0) {
            const Vec3 at = {0.0f, 0.0f, 0.0f};
            Vec3 dir = {0.0f, 1.0f, -1.0f};
            const uint8_t colour[4] = {255, 190, 255, 255};
            lightSlot = Ky3DLLightCreate(lightModel, &at, &dir, colour);
        }
        if (lightSlot >= 0) {
            const auto ls = static_cast<int16_t>(lightSlot);
            Ky3DLLightSpotSet(lightModel, ls, 0.001f, 4);
            Ky3DLLightStaticSet(lightModel, ls, 1);
            Ky3DLLightEnable(lightModel, ls);
            const int16_t pm = tqPlayerEngModelGet(t.p);
            Vec3 q = t.d;
            const int32_t pc = tqev::char_of(t.p);
            if (pm >= 0 && pc >= 0) {
                Ky3DModelMotionExec(pm);
                Mtx34 mtx;
                ObjPosGet(pm, CharHookNameGet(static_cast<int16_t>(pc), 4, 0), mtx);
                q = {mtx[0][3], mtx[1][3], mtx[2][3]};
            }
            const Vec3 aim = {q.x, q.y - 100.0f, q.z + 200.0f};
            Ky3DLLightPosAimSetV(lightModel, ls, &q, &aim);
            Ky3DLLightPosAngleSet(lightModel, ls, q.x, q.y, q.z, -45.0f, 0.0f);
        }
        tqModelMotionShift(t.thief, 3, 0.0f, 8.0f, kLoop);
        KyPrcSleepTicks(180);
        stream_stop();
        outcome = kBlocked;
    } else if (type == kStar) {
        theft_star(t, vs, m2);
        outcome = kStar;
    } else {
        theft_coins(t, vs, m2);
        outcome = kCoins;
    }

    tqDissolveOutN(1);
    tqStarObjHideAll(1);
    for (int32_t i = 0; i < KY3D_GLIGHT_MAX; ++i)
        if (used[i])
            Ky3DGLightColorSet(static_cast<int16_t>(i), saved[i][0], saved[i][1], saved[i][2],
                               saved[i][3]);
    if (lightSlot >= 0)
        Ky3DLLightKill(lightModel, static_cast<int16_t>(lightSlot));
    if (*guard >= 0) {
        tqPlayerCapsuleDel(v, *guard);
        ++GwPlayer[v].capsulesUsed;
    }
    tqPlayerLayerSet(v, 3);
    if (hook)
        tqModelHookReset(static_cast<int16_t>(tqPlayerModelGet(v)), hook);
    tqModelDispSet(hand, 0);
    tqPlayerPosSetV(v, &vWas);
    tqPlayerRotSet(v, 0.0f, 0.0f, 0.0f);
    tqPlayerMotionSet(v, 1, kLoop);
    return outcome;
}

void back_with_p(Thief& t, int32_t outcome) {
    const int32_t p = t.p;
    tqModelMotionShift(t.thief, 1, 0.0f, 8.0f, kLoop);
    tqModelPosSetV(t.thief, &t.d);
    tqModelRotSet(t.thief, 0.0f, t.h + 180.0f, 0.0f);
    tqFadeModelAlphaSet(0.0f);
    tqPlayerSpaceLook(p, GwPlayer[p].space, 1);
    tqPlayerRotSet(p, 0.0f, t.h, 0.0f);
    show_only(p);
    camera_on_p(t);
    if (outcome == kOffer && s_offer.fade)
        s_offer.fade(0);
    else
        tqDissolveIn();
    tqModelDispSet(t.thief, 1);
    thief_fade(true);
    const auto away = static_cast<float>(static_cast<int32_t>(t.h + 180.0f));
    switch (outcome) {
    case kOffer:
        say(925, 0x3B000E);
        break;
    case kStar:
        say(925, 0x3B000C);
        tqMusicFadeOut(1, 1000);
        while (tqMusicActive(1))
            KyPrcYield();
        turn_wait(p, away);
        tqStarObjFromPlayer(p);
        tqPlayerMotionShift(p, 1, 0.0f, 8.0f, kLoop);
        tqMusicPlayBoard();
        say(925, 0x3B000D);
        break;
    case kCoins:
        say(925, 0x3B000B);
        turn_wait(p, t.h + 180.0f);
        tqFxCoinDropRain(t.w->detach[kDetachCoinDrop], p, t.stolen, 1);
        say(925, 0x3B000D);
        break;
    default:
        say(926, 0x3B0010);
        turn_wait(p, t.h + 180.0f);
        tqCapsulePlayerMotionWait(p, 13, 0, 1);
        break;
    }
    if (outcome != kStar && outcome != kBlocked)
        stream_stop();
}

void end(Thief& t) {
    const int32_t p = t.p;
    tqDissolveOutN(1);
    tqModelDispSet(t.thief, 0);
    tqFadeModelKill(t.thief);
    tqPlayerRotSet(p, 0.0f, 0.0f, 0.0f);
    tqPlayerMotionSet(p, 1, kLoop);
    const int32_t space = GwPlayer[p].space;
    const int32_t mode = tqMasuTypeFlagsGet(space) && GwPlayer[p].steps < 2 ? 0 : 2;
    tqCameraViewPlayerNoFocus(static_cast<int16_t>(p), mode);
    tqCameraMoveWait();
    tqPlayerDispAll(1);
    KyDataClose(0x130000);
}

} // namespace

extern "C" {
void tqEvent46OptionSet(int32_t mes, int32_t price, tqEvent46ActionHook action,
                        tqEvent46FadeHook fade) {
    s_offer = {mes, price, action, fade};
}

void tqEvent46Proc(void) {
    Thief t;
    t.w = tqev::work_self();
    t.p = t.w->user;
    const int32_t p = t.p;
    tqCapsuleWorkDirWait(t.w);
    if (!tqev::night()) {
        tqPlayerMotionShift(p, 1, 0.0f, 8.0f, kLoop);
        win_say(0x3B0000);
        KyPrcEnd();
        return;
    }
    OMOBJECT* burst = tqFxBurstCreate();
    OMOBJECT* drop = tqFxCoinDropCreate();
    t.w->detach[kDetachBurst] = burst;
    t.w->detach[kDetachCoinDrop] = drop;
    tqFxCoinDropTargetSet(drop, burst);

    Vec3 pp;
    tqPlayerPosGet(p, &pp);
    const int32_t link = tqMasuLinkByFlag(GwPlayer[p].space, 0x2000);
    if (link > 0) {
        const Vec3 to = space_pos(link);
        float dx = to.x - pp.x, dz = to.z - pp.z;
        const float len = std::sqrt(dx * dx + dz * dz);
        if (len > 0.0f) {
            dx /= len;
            dz /= len;
        }
        t.d = {pp.x + 300.0f * dx, pp.y + 125.0f, pp.z + 300.0f * dz};
    } else {
        t.d = {pp.x, pp.y - 100.0f, pp.z - 200.0f};
    }
    t.h = std::atan2(t.d.x - pp.x, t.d.z - pp.z) * (180.0f / static_cast<float>(M_PI));

    t.thief = static_cast<int16_t>(tqCapsuleWorkModelAdd(&t.w->area, 0x130008, kThiefMotions, 0, 5, 0));
    tqModelMotionSet(t.thief, 1, kLoop);
    tqModelLayerSet(t.thief, 4);
    tqModelScaleSet(t.thief, 2.0f, 2.0f, 2.0f);
    tqModelPosSetV(t.thief, &t.d);
    tqModelRotSet(t.thief, 0.0f, t.h + 180.0f, 0.0f);
    tqFadeModelCreate(t.thief);
    tqPlayerRotSet(p, 0.0f, t.h, 0.0f);

    show_only(p);
    camera_on_p(t);
    tqStreamOverMusic(0, 0, 1000, 1000, 32, 0);
    tqDissolveIn();

    const int32_t chosen = offer_choose(t);
    if (chosen < 0) {
        stream_stop();
    } else {
        const int32_t fee = chosen == kOffer ? s_offer.price : chosen == kStar ? 40 : 5;
        tqCoinAdd(p, -fee);
        say(925, 0x3B0008);
        thief_fade(false);
        int32_t outcome;
        if (chosen == kOffer) {
            if (s_offer.fade)
                s_offer.fade(1);
            else
                tqDissolveOutN(1);
            if (s_offer.action)
                s_offer.action(p, t.thief);
            outcome = kOffer;
        } else {
            int32_t guard = -1;
            outcome = theft(t, chosen, &guard);
        }
        back_with_p(t, outcome);
    }
    end(t);
    KyPrcEnd();
}

void tqEvent46Clean(void) {}
}

// The miracle's machine scene: the host turns the wheels that pick the two players and
// the effect, the banner shows the effect, and the trade is played out.
#include "src/board/capsules/capsule_events.h"

#include "runtime/memory/game_heaps.h"
#include "runtime/memory/process.h"
#include "src/board/board.h"
#include "src/board/board_math.h"
#include "src/board/board_state.h"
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
#include "src/game/esprite.h"
#include "src/game/gamework.h"
#include "src/game/objman.h"
#include "src/game/scene3d/motion.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace {

using namespace tqmiracle;

constexpr uint32_t kLoop = 0x40000001;
constexpr int32_t kFirstPick[10] = {1, 2, 1, 3, 1, 0, 1, 3, 0, 2};
constexpr int32_t kSecondFromP[10] = {2, 0, 2, 1, 2, 1, 2, 0, 2, 0};
constexpr int32_t kSecondFromOther[10] = {1, 0, 2, 0, 2, 0, 1, 0, 2, 0};
constexpr int32_t kStage0[18] = {0, 2, 0, 1, 0, 3, 0, 1, 0, 2, 0, 1, 0, 4, 0, 1, 0, 1};
constexpr int32_t kStage1[20] = {3, 2, 0, 1, 0, 2, 0, 1, 3, 0, 4, 2, 3, 0, 1, 0, 1, 5, 2, 4};
constexpr int32_t kStage2[20] = {3, 0, 4, 2, 0, 5, 1, 2, 0, 3, 0, 1, 4, 1, 3, 1, 2, 3, 4, 5};

enum { kBannerEntries = 6, kIcon = 0, kGlow = 1, kSpark = 2, kRing = 3 };

struct BannerEntry {
    int32_t active;
    int32_t spr[8]; // icon, glow, six sparkles (the second later the ring)
    int32_t state;
    int32_t counter;
    int32_t leave;
    int32_t zero[2];
    float x, y;
    int32_t zero2;
};

BannerEntry* s_banner;

int16_t spr(const BannerEntry& e, int32_t i) {
    return static_cast<int16_t>(e.spr[i]);
}

void scale(int16_t s, float k) {
    KyESprScaleSet(s, k, k);
}

void entry_kill(BannerEntry& e) {
    for (int32_t& s : e.spr)
        if (s >= 0) {
            KyESprKill(static_cast<int16_t>(s));
            s = -1;
        }
    e.active = 0;
}

void entry_step(BannerEntry& e) {
    const int16_t icon = spr(e, 0), glow = spr(e, 1), first = spr(e, 2), ring = spr(e, 3);
    auto next = [&e] {
        ++e.state;
        e.counter = 0;
    };
    switch (e.state) {
    case 0: {
        const float d = static_cast<float>(e.counter) / 30.0f;
        scale(icon, 1.0f + 5.0f * tqCosD(90.0f * d));
        KyESprTPLvlSet(icon, d);
        KyESprZRotSet(icon, 0.0f);
        const float g = d + 0.5f * tqSinD(180.0f * d);
        scale(glow, g);
        for (int32_t j = 0; j < 6; ++j) {
            const float h = 60.0f * static_cast<float>(j) + 90.0f * d;
            const int16_t sj = spr(e, 2 + j);
            const float rad = (1.0f - d) * 300.0f;
            KyESprPosSet(sj, e.x + rad * tqSinD(90.0f * d + h), e.y + rad * tqCosD(90.0f * d + h));
            scale(sj, g);
            KyESprTPLvlSet(sj, 0.25f * d);
            KyESprZRotSet(sj, h * (1.0f - d));
        }
        if (++e.counter >= 30) {
            tqSePlay(1138);
            KyESprTPLvlSet(icon, 1.0f);
            KyESprZRotSet(icon, 0.0f);
            scale(icon, 1.0f);
            scale(glow, 1.0f);
            for (int32_t j = 0; j < 6; ++j)
                scale(spr(e, 2 + j), 0.0f);
            KyESprKill(ring);
            e.spr[kRing] = KyESprCreate(0x11003A, 500, 0);
            const int16_t r = spr(e, kRing);
            KyESprLayerSet(r, 32);
            KyESprPosSet(r, e.x, e.y);
            scale(r, 0.0f);
            KyESprTPLvlSet(r, 0.25f);
            KyESprAttrSet(r, 8);
            next();
        }
        break;
    }
    case 1: {
        const float d = static_cast<float>(e.counter) / 18.0f;
        for (int16_t s : {first, ring}) {
            KyESprPosSet(s, e.x, e.y);
            scale(s, 1.0f + 10.0f * tqSinD(90.0f * d));
            const float c = tqCosD(90.0f * d);
            KyESprTPLvlSet(s, 0.5f * c * c);
            KyESprZRotSet(s, 0.0f);
        }
        if (++e.counter >= 18) {
            scale(icon, 1.0f);
            scale(glow, 1.0f);
            scale(first, 0.0f);
            scale(ring, 0.0f);
            next();
        }
        break;
    }
    case 2:
        if (e.leave) {
            scale(icon, 1.0f);
            scale(glow, 1.0f);
            e.state = 64;
            e.counter = 0;
        }
        break;
    case 32: {
        const float d = static_cast<float>(e.counter) / 240.0f;
        const float k = std::fabs(tqSinD(1440.0f * d));
        for (int16_t s : {first, ring}) {
            scale(s, 1.0f + 0.5f * k);
            KyESprTPLvlSet(s, 0.25f + 0.25f * k);
        }
        e.counter = (e.counter + 1) % 240;
        if (e.leave) {
            scale(icon, 1.0f);
            scale(glow, 1.0f);
            scale(first, 0.0f);
            scale(ring, 0.0f);
            e.state = 64;
            e.counter = 0;
        }
        break;
    }
    case 64: {
        const float d = static_cast<float>(e.counter) / 30.0f;
        KyESprPosSet(icon, e.x, e.y - 280.0f * d);
        KyESprPosSet(glow, e.x, e.y - 280.0f * d);
        if (++e.counter >= 30) {
            for (int16_t s : {icon, glow, first, ring})
                KyESprDispOff(s);
            next();
        }
        break;
    }
    default:
        break;
    }
}

void nod(int16_t k) {
    const int16_t id = tqModelIdGet(k);
    if (id < 0)
        return;
    for (int32_t n = 4; n >= 1; --n) {
        Ky3DModelObjParamSet(id, "head", 0x80, static_cast<float>(-n));
        Ky3DModelObjParamSet(id, "head", 0x100, static_cast<float>(n));
        KyPrcYield();
    }
    Ky3DModelObjParamClear(id, "head");
}

// The host's turn to the machine: a line, the nod and the lever.
void host_lever(int16_t k) {
    nod(k);
    tqSeDelaySet(30);
    tqSePlay(1017);
    tqev::model_motion_wait(k, 4, 0);
    tqModelMotionShift(k, 1, 0.0f, 8.0f, kLoop);
}

void panel_in(int32_t player, int32_t place) {
    float from[2], to[2];
    tqStatusLayoutPos2Get(place, &from[0], &from[1]);
    tqStatusLayoutPosGet(place, &to[0], &to[1]);
    tqStatusPanelDisp(player, 1);
    tqStatusPanelPosSet(player, from, to);
}

int32_t chars_of(const int32_t* players, int32_t n, int32_t* out) {
    for (int32_t i = 0; i < n; ++i)
        out[i] = std::max(tqev::char_of(players[i]), 0);
    return n;
}

// All four players, the given player first, the others by standing.
void list_led_by(int32_t lead, const int32_t* from, int32_t n, int32_t* out) {
    int32_t k = 0;
    for (int32_t i = 0; i < n; ++i)
        if (from[i] == lead)
            out[k++] = lead;
    for (int32_t i = 0; i < n; ++i)
        if (from[i] != lead)
            out[k++] = from[i];
}

void by_standing(int32_t* list, int32_t n) {
    std::stable_sort(list, list + n, [](int32_t a, int32_t b) { return GwPlayer[a].rank < GwPlayer[b].rank; });
}

void give_window(int32_t l, int32_t thing, int32_t o) {
    tqWinOpen(2, mes(0x3C0006), tqHostVoiceGet());
    tqev::insert_name(l, 0);
    tqWinInsertSetTop(thing, 1);
    tqev::insert_name(o, 2);
    tqWinWaitTop();
}

void swap_window(int32_t l, int32_t o, int32_t thing) {
    tqWinOpen(2, mes(0x3C0007), tqHostVoiceGet());
    tqev::insert_name(l, 0);
    tqev::insert_name(o, 1);
    tqWinInsertSetTop(thing, 2);
    tqWinWaitTop();
}

void nothing_window(int32_t id, int32_t who, int32_t thing, bool voice) {
    if (voice)
        tqVoicePlay(951);
    tqWinOpen(2, mes(id), tqHostVoiceGet());
    if (who >= 0) {
        tqev::insert_name(who, 0);
        tqWinInsertSetTop(thing, 1);
    } else {
        tqWinInsertSetTop(thing, 0);
    }
    tqWinWaitTop();
}

void effect_play(CapsuleEffectWork* w, int16_t k, int32_t x, int32_t l, int32_t o) {
    auto idle = [k] { tqModelMotionShift(k, 1, 0.0f, 8.0f, kLoop); };
    switch (x) {
    case 0:
        give_window(l, 0x3C000B, o);
        if (tqPlayerCoinGet(l) < 1) {
            nothing_window(0x3C0008, l, 0x3C000B, true);
        } else {
            idle();
            tqMiracleCoinMove(w, l, o, 20, 0);
        }
        break;
    case 1:
        swap_window(l, o, 0x3C000B);
        if (tqPlayerCoinGet(l) < 1 && tqPlayerCoinGet(o) < 1) {
            nothing_window(0x3C0009, -1, 0x3C000B, true);
        } else {
            idle();
            tqMiracleCoinMove(w, l, o, tqPlayerCoinGet(l), tqPlayerCoinGet(o));
        }
        break;
    case 2:
    case 3:
        give_window(l, x == 2 ? 0x3C000D : 0x3C000E, o);
        if (tqPlayerStarGet(l) < 1) {
            nothing_window(0x3C0008, l, 0x3C000C, true);
        } else {
            idle();
            tqMiracleStarMove(w, l, o, x == 2 ? 1 : 2, 0);
        }
        break;
    case 4:
        swap_window(l, o, 0x3C000C);
        if (tqPlayerStarGet(l) < 1 && tqPlayerStarGet(o) < 1) {
            nothing_window(0x3C0009, -1, 0x3C000C, false);
        } else {
            idle();
            tqMiracleStarMove(w, l, o, tqPlayerStarGet(l), tqPlayerStarGet(o));
        }
        break;
    default:
        swap_window(l, o, 0x3C000F);
        if (tqPlayerCoinGet(l) < 1 && tqPlayerCoinGet(o) < 1 && tqPlayerStarGet(l) < 1 &&
            tqPlayerStarGet(o) < 1) {
            nothing_window(0x3C0009, -1, 0x3C000F, false);
        } else {
            idle();
            tqMiracleCoinMove(w, l, o, tqPlayerCoinGet(l), tqPlayerCoinGet(o));
            tqMiracleStarMove(w, l, o, tqPlayerStarGet(l), tqPlayerStarGet(o));
        }
        break;
    }
}

int32_t react(int32_t p, int32_t coins, int32_t stars) {
    const int32_t c = tqPlayerCoinGet(p), s = tqPlayerStarGet(p);
    int32_t motion = 0, voice = 0;
    if (s > stars)
        motion = 7, voice = 573;
    else if (s < stars)
        motion = 8, voice = 585;
    else if (c > coins)
        motion = 12, voice = 579;
    else if (c < coins)
        motion = 13, voice = 585;
    if (!motion)
        return 0;
    tqev::char_voice(p, motion, voice);
    tqPlayerMotionShift(p, motion, 0.0f, 8.0f, 0);
    return 1;
}

} // namespace

namespace tqmiracle {
void banner_create() {
    OMOBJECT* o = omAddObj(tqBoardObjManGet(), 0x8000, 0, 0, -1, tqMiracleBannerObj);
    if (!o)
        return;
    auto* entries = static_cast<BannerEntry*>(tqMemAllocZero(sizeof(BannerEntry) * kBannerEntries));
    if (!entries) {
        omDelObj(tqBoardObjManGet(), o);
        return;
    }
    for (int32_t i = 0; i < kBannerEntries; ++i)
        std::fill(std::begin(entries[i].spr), std::end(entries[i].spr), -1);
    o->data = entries;
    s_banner = entries;
}

void banner_icon(int32_t effect) {
    if (!s_banner)
        return;
    for (int32_t i = 0; i < kBannerEntries; ++i) {
        BannerEntry& e = s_banner[i];
        if (e.active)
            continue;
        e = {};
        e.active = 1;
        e.x = 288.0f;
        e.y = 90.0f;
        const uint32_t icon = 0x11003B + static_cast<uint32_t>(effect);
        e.spr[0] = KyESprCreate(icon, 100, 0);
        e.spr[1] = KyESprCreate(0x11003A, 120, 0);
        for (int32_t j = 0; j < 6; ++j)
            e.spr[2 + j] = KyESprCreate(icon, 100, 0);
        for (int32_t s : e.spr) {
            const auto h = static_cast<int16_t>(s);
            KyESprPosSet(h, e.x, e.y);
            scale(h, 0.0f);
            KyESprAttrSet(h, 8);
            KyESprLayerSet(h, 32);
        }
        return;
    }
}

void banner_state_all(int32_t state) {
    if (s_banner)
        for (int32_t i = 0; i < kBannerEntries; ++i)
            if (s_banner[i].active) {
                s_banner[i].state = state;
                s_banner[i].counter = 0;
            }
}

void banner_leave_all() {
    if (s_banner)
        for (int32_t i = 0; i < kBannerEntries; ++i)
            if (s_banner[i].active)
                s_banner[i].leave = 1;
}

void banner_clear() {
    s_banner = nullptr;
}
} // namespace tqmiracle

extern "C" {
void tqMiracleBannerObj(OMOBJECT* o) {
    auto* entries = static_cast<BannerEntry*>(o->data);
    if (tqBoardClosing() || !s_banner || s_banner != entries) {
        for (int32_t i = 0; entries && i < kBannerEntries; ++i)
            if (entries[i].active)
                entry_kill(entries[i]);
        if (s_banner == entries)
            s_banner = nullptr;
        omDelObj(tqBoardObjManGet(), o);
        return;
    }
    for (int32_t i = 0; i < kBannerEntries; ++i)
        if (entries[i].active)
            entry_step(entries[i]);
}

void tqEventMiracleScene(CapsuleEffectWork* w) {
    const auto sc = tqev::scratch_get<Scratch>(w);
    const int32_t p = w->user;
    const auto k = static_cast<int16_t>(sc.host);
    Vec3 t;
    tqMasuPosGet(sc.space, &t);
    tqPlayerPosSet(p, t.x + 200.0f, t.y, t.z);
    tqModelPosSet(k, t.x - 200.0f, t.y, t.z);
    if (const int16_t id = tqModelIdGet(k); id >= 0) {
        Ky3DModelObjParamSet(id, "head", 0x80, -5.0f);
        Ky3DModelObjParamSet(id, "head", 0x100, 5.0f);
    }
    const Vec3 m = {t.x, t.y, t.z - 75.0f};
    float rot[3];
    tqCameraRotGet(rot);
    auto machine = [&](uint32_t num, const Vec3& at) {
        const auto h = static_cast<int16_t>(tqCapsuleWorkModelAdd(&w->area, num, nullptr, 0, 0, 0));
        tqModelScaleSet(h, 2.0f, 2.0f, 2.0f);
        tqModelRotSet(h, rot[0], rot[1], rot[2]);
        tqModelPosSetV(h, &at);
        return h;
    };
    const int16_t e = machine(0x110036, m);
    Vec3 wp = m;
    if (const int16_t id = tqModelIdGet(e); id >= 0) {
        Ky3DModelMotionExec(id);
        tqev::hook_pos(e, "target", &wp);
    }
    const int16_t g = machine(0x110038, wp);
    tqModelMotionTimeSet(g, static_cast<float>(std::max(tqev::char_of(p), 0)) + 0.5f);
    tqModelMotionSpeedSet(g, 0.0f);
    tqModelDispSet(g, 0);
    tqModelLayerSet(g, 3);
    const int16_t h = machine(0x110039, wp);
    tqModelMotionTimeSet(h, 0.5f);
    tqModelMotionSpeedSet(h, 0.0f);
    tqModelDispSet(h, 0);
    tqModelLayerSet(h, 3);
    const int16_t u = machine(0x110037, wp);
    tqModelMotionAttr1Set(u, 1);
    tqModelDispSet(u, 1);
    tqModelLayerSet(u, 3);

    banner_create();
    tqStreamOverMusic(0, 0, 1000, 1000, 31, 0);
    tqDissolveIn();

    tqModelMotionShift(k, 7, 0.0f, 8.0f, kLoop);
    say(950, 0x3C0000);
    say(952, 0x3C0001);
    host_lever(k);

    int32_t all[4] = {0, 1, 2, 3};
    by_standing(all, 4);
    int32_t list[4];
    list_led_by(p, all, 4, list);
    int32_t entries[20], frames[20];
    for (int32_t i = 0; i < 10; ++i)
        entries[i] = list[kFirstPick[i]];
    chars_of(entries, 10, frames);
    tqMiracleWheelIn(u, g, 10, frames);
    const int32_t l = entries[tqMiracleWheelStop(p, g, 10, frames)];
    tqSePlay(1136);
    panel_in(l, 0);
    tqMiracleWheelOut(g, u);
    KyPrcSleepTicks(60);

    tqModelMotionShift(k, 7, 0.0f, 8.0f, kLoop);
    say(952, 0x3C0002);
    host_lever(k);

    int32_t rest[3];
    int32_t n = 0;
    for (int32_t i = 0; i < 4; ++i)
        if (all[i] != l)
            rest[n++] = all[i];
    int32_t second[3];
    if (l == p)
        std::copy(rest, rest + 3, second);
    else
        list_led_by(p, rest, 3, second);
    const int32_t* row = l == p ? kSecondFromP : kSecondFromOther;
    for (int32_t i = 0; i < 10; ++i)
        entries[i] = second[row[i]];
    chars_of(entries, 10, frames);
    tqModelMotionTimeSet(g, static_cast<float>(frames[0]) + 0.5f);
    tqModelMotionSpeedSet(g, 0.0f);
    tqMiracleWheelIn(u, g, 10, frames);
    const int32_t o = entries[tqMiracleWheelStop(p, g, 10, frames)];
    tqSePlay(1137);

    if (tq_team() && tqPlayerSameSide(l, o)) {
        KyPrcSleepTicks(60);
        tqModelMotionShift(k, 6, 0.0f, 8.0f, kLoop);
        say(951, 0x3C0005);
        tqev::char_voice(p, 13, 585);
        tqCapsulePlayerMotionWait(p, 13, 0, 1);
        tqCapsulePlayerMotionWait(p, 1, kLoop, 1);
        tqModelMotionShift(k, 1, 0.0f, 8.0f, kLoop);
        if (tqStatusPanelShown(l))
            tqStatusPanelMove(l, 0);
        banner_leave_all();
    } else {
        panel_in(o, 1);
        tqMiracleWheelOut(g, u);
        KyPrcSleepTicks(60);
        tqVoicePlay(952);
        tqModelMotionShift(k, 7, 0.0f, 8.0f, kLoop);
        say(-1, 0x3C0003);
        host_lever(k);

        // A last turn of 0 would divide by zero: the latest stage then.
        const int32_t last = GwSystem.lastTurn;
        const int32_t stage = last == 0 ? 2 : std::min(2, GwSystem.turn * 3 / last);
        const int32_t* effects = stage == 0 ? kStage0 : stage == 1 ? kStage1 : kStage2;
        const int32_t count = stage == 0 ? 18 : 20;
        tqMiracleWheelIn(u, h, count, effects);
        int32_t x = effects[tqMiracleWheelStop(p, h, count, effects)];
        if (x > 5) {
            x = 0;
            tqModelMotionTimeSet(h, 0.5f);
        }
        banner_icon(x);
        tqMiracleWheelOut(h, u);
        KyPrcSleepTicks(60);
        banner_state_all(32);

        tqModelMotionShift(k, 7, 0.0f, 8.0f, kLoop);
        say(-1, 0x3C0004);
        banner_leave_all();
        KyPrcSleepTicks(60);
        const int32_t coinsL = tqPlayerCoinGet(l), starsL = tqPlayerStarGet(l);
        const int32_t coinsO = tqPlayerCoinGet(o), starsO = tqPlayerStarGet(o);

        tqBoardWipeIn(3, 1);
        tqModelDispSet(u, 0);
        tqModelDispSet(e, 0);
        tqModelPosSet(k, t.x, t.y, t.z - 150.0f);
        tqModelRotSet(k, 0.0f, 0.0f, 0.0f);
        tqCapsuleWorkPlayerSpaceSet(&w->area, p, -1, nullptr);
        for (int32_t i = 0; i < 4; ++i)
            tqPlayerDispSet(i, 0);
        tqPlayerPosSet(l, t.x - 200.0f, t.y, t.z);
        tqPlayerRotSet(l, 0.0f, 30.0f, 0.0f);
        tqPlayerDispSet(l, 1);
        tqPlayerObjDispSet(l, 0);
        tqPlayerPosSet(o, t.x + 200.0f, t.y, t.z);
        tqPlayerRotSet(o, 0.0f, -30.0f, 0.0f);
        tqPlayerDispSet(o, 1);
        tqPlayerObjDispSet(o, 0);
        tqBoardWipeOut(3, 60);
        tqVoicePlay(949);

        effect_play(w, k, x, l, o);

        for (int32_t who : {l, o})
            if (tqStatusPanelShown(who))
                tqStatusPanelMove(who, 0);
        const int32_t reactL = react(l, coinsL, starsL);
        const int32_t reactO = react(o, coinsO, starsO);
        KyPrcSleepTicks(30);
        while ((reactL && !tqPlayerMotionEnd(l)) || (reactO && !tqPlayerMotionEnd(o)))
            KyPrcYield();
        KyPrcYield();
        if (reactL)
            tqPlayerMotionShift(l, 1, 0.0f, 8.0f, kLoop);
        if (reactO)
            tqPlayerMotionShift(o, 1, 0.0f, 8.0f, kLoop);
        tqModelMotionShift(k, 5, 0.0f, 8.0f, kLoop);
        say(952, 0x3C000A);
    }
    tqStreamOverMusic(0, 0, 1000, 1000, -1, 0);
    banner_clear();
}
}

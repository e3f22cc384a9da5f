// The guest event: a tree lifts the current player, a guest jumps down and offers a star
// chance by dice or a multiplier wheel that pays every player by a drawn score.
#include "src/board/capsules/capsule_events.h"

#include "characters/character.h"
#include "runtime/memory/game_heaps.h"
#include "runtime/memory/process.h"
#include "src/board/board.h"
#include "src/board/board_math.h"
#include "src/board/capsules/fx/capsule_fx.h"
#include "src/board/coins/coins.h"
#include "src/board/dice/dice.h"
#include "src/board/events/event_internal.h"
#include "src/board/lang.h"
#include "src/board/players/players.h"
#include "src/board/players/turns.h"
#include "src/board/scene/audio.h"
#include "src/board/scene/camera.h"
#include "src/board/scene/model.h"
#include "src/board/screens/pause_panels.h"
#include "src/board/screens/windows.h"
#include "src/board/spaces/spaces.h"
#include "src/board/stars/stars.h"
#include "src/game/esprite.h"
#include "src/game/gamework.h"
#include "src/game/objman.h"
#include "src/game/scene3d/motion.h"
#include "src/game/sysobj.h"

#include <algorithm>
#include <cstring>

int16_t tqEventResult[TQ_EVENT_RESULT_WORDS];

namespace {

constexpr uint32_t kLoop = 0x40000001;
constexpr int32_t kDetachDrift = 0, kDetachCoinDrop = 5;

struct GuestScratch {
    int32_t guest, tree, marker;
};

// The entrance object's work words.
enum { kState = 0, kCounter = 1, kLanded = 2, kDelete = 3 };

constexpr uint32_t kGuestMotions[] = {0xE000F, 0xE0011, 0xE0012, 0xE0015, 0xE0016, 0xE0013,
                                      0xE0014, 0xE0018, 0xE0019, 0xE001A, 0xE001B, 0xFFFFFFFF};
constexpr int8_t kFaces[] = {0, 1, 2, 3, 4, -1};
constexpr int32_t kFaceCoins[4] = {5, 10, 20, 30};
constexpr int32_t kWheelBanks[10] = {0, 1, 0, 1, 0, 1, 0, 1, 0, 2};

} // namespace

int32_t tqev::wheel_multiplier(int32_t position) {
    return kWheelBanks[position < 0 ? 0 : position > 9 ? 9 : position] + 1;
}

namespace {
Vec3 tree_hook(int32_t tree) {
    Vec3 h;
    tqev::hook_pos(tree, "tree_fook", &h);
    return h;
}

Vec3 add(const Vec3& a, float x, float y, float z) {
    return {a.x + x, a.y + y, a.z + z};
}

Vec3 space_pos(int32_t space) {
    Vec3 p;
    tqMasuPosGet(space, &p);
    return p;
}

// The player follows their space at where they stand now.
void player_follow_here(CapsuleEffectWork* w, int32_t p) {
    Vec3 at;
    tqPlayerPosGet(p, &at);
    const Vec3 s = space_pos(GwPlayer[p].space);
    const float off[3] = {at.x - s.x, at.y - s.y, at.z - s.z};
    tqCapsuleWorkPlayerSpaceSet(&w->area, p, GwPlayer[p].space, off);
}

void model_follow_here(CapsuleEffectWork* w, int32_t model, int32_t space) {
    Vec3 at;
    tqModelPosGet(static_cast<int16_t>(model), &at);
    const Vec3 s = space_pos(space);
    const float off[3] = {at.x - s.x, at.y - s.y, at.z - s.z};
    tqCapsuleWorkModelSpaceSet(&w->area, model, space, off);
}

void player_motion_wait(int32_t p, int32_t motion) {
    tqCapsulePlayerMotionWait(p, motion, 0, 1);
    tqCapsulePlayerMotionWait(p, 1, kLoop, 1);
}

// True when a coin was spawned (or there is no family to spawn it in).
bool coin_from_sky(OMOBJECT* drop, int32_t p, float height) {
    Vec3 at;
    tqPlayerPosGet(p, &at);
    const Vec3 pos = add(at, 25.0f * (2.0f * tqev::frac() - 1.0f), height, 0.0f);
    const Vec3 vel = {0.0f, 0.0f, 0.0f};
    const int32_t i = tqFxCoinDropAdd(drop, &pos, &vel, 0.75f, 4.9f, 30, 4);
    if (i >= 0)
        tqFxCoinDropFloorSet(drop, i, at.y + 150.0f);
    return i >= 0 || !drop;
}

int32_t star_chance(CapsuleEffectWork* w, const GuestScratch& s) {
    const int32_t p = w->user;
    tqev::win(0x3E0001, 255);
    tqev::win(0x3E0002, 255);
    tqCapsulePlayerTurnWait(p, 0.0f);
    const int32_t forced = static_cast<int32_t>(tqRand(tqev::board_no() == 3 ? 4 : 5));
    const int32_t face = tqDiceRoll(p, 11, kFaces, forced, 1, 1, nullptr, 0);
    if (face == 4) {
        tqev::win(0x3E0004, 255);
        tqMusicPause(0, 1, -1);
        tqDiceStop(p);
        tqSePlay(935);
        tqCapsuleModelMotionSeq(s.guest, 30, 10, 1, 0, kLoop, 1, 1);
        tqStarObjFromPlayer(p);
        const Vec3 off = {0.0f, 100.0f, 0.0f};
        tqCameraMoveModel(static_cast<int16_t>(s.marker), nullptr, &off, 1500.0f, -1.0f, 60);
        tqMusicPlay(0, 29, 127);
    } else {
        const int32_t n = kFaceCoins[std::clamp(face, 0, 3)];
        tqWinOpen(2, 0x3E0003, 255);
        tqev::insert_num(n, 0);
        tqWinWaitTop();
        tqDiceStop(p);
        tqSePlay(935);
        tqev::model_motion_wait(s.guest, 10, 0);
        OMOBJECT* drop = w->detach[kDetachCoinDrop];
        for (int32_t i = 0; i < std::max(n, 1); ++i) {
            coin_from_sky(drop, p, 600.0f);
            KyPrcYield();
        }
        while (tqFxCoinDropCountGet(drop) > 0)
            KyPrcYield();
        tqModelMotionShift(static_cast<int16_t>(s.guest), 1, 0.0f, 8.0f, kLoop);
        tqCoinChange(p, n, 0, 1);
        tqCapsuleCoinTotalShow(p, n, 1, 1);
    }
    tqPlayerMotionShift(p, 1, 0.0f, 8.0f, kLoop);
    return 0;
}

int32_t multiplier_wheel(CapsuleEffectWork* w, const GuestScratch& s) {
    tqev::win(0x3E0005, 255);
    tqev::win(0x3E0006, 255);
    tqSePlay(936);
    tqev::model_motion_wait(s.guest, 8, 0);
    const int16_t frame = tqCapsuleWorkSprAdd(&w->area, 0xE0022, 100, 0);
    const int16_t digit = tqCapsuleWorkSprAdd(&w->area, 0xE0023, 100, 0);
    KyESprPosSet(frame, 288.0f, 240.0f);
    KyESprPosSet(digit, 304.0f, 240.0f);
    KyESprScaleSet(frame, 0.0f, 0.0f);
    KyESprScaleSet(digit, 0.0f, 0.0f);
    KyESprAttrSet(digit, 1);
    for (int32_t k = 0; k <= 30; ++k) {
        const float sc = tqSinD(3.0f * k) + tqSinD(6.0f * k);
        KyESprScaleSet(frame, sc, sc);
        KyESprScaleSet(digit, sc, sc);
        KyESprPosSet(digit, 288.0f + 16.0f * sc, 240.0f);
        KyPrcYield();
    }
    float o = 0.0f;
    int32_t shown = 0;
    auto step = [&](float by) {
        o += by;
        while (o >= 10.0f)
            o -= 10.0f;
        const int32_t idx = std::min(static_cast<int32_t>(o), 9);
        KyESprBankSet(digit, static_cast<int16_t>(kWheelBanks[idx]));
        if (idx != shown)
            tqSePlay(1009);
        shown = idx;
        KyPrcYield();
    };
    const int32_t spin = static_cast<int32_t>(30.0f * tqev::frac() + 60.0f) + 1;
    for (int32_t i = 0; i < spin; ++i)
        step(0.3f);
    float by = 0.3f;
    for (int32_t i = 0; i < 61; ++i) {
        step(by);
        if (by > 0.02f)
            by -= 0.005f;
    }
    tqSePlay(1134);
    for (int32_t k = 0; k < 61; ++k) {
        const float sc = 1.0f + 0.5f * tqSinD(12.0f * k);
        KyESprScaleSet(frame, sc, sc);
        KyESprScaleSet(digit, sc, sc);
        KyPrcYield();
    }
    for (int32_t k = 0; k < 31; ++k) {
        const float sc = 1.0f + 7.0f * tqSinD(3.0f * k);
        const float t = 1.0f - tqSinD(3.0f * k);
        KyESprScaleSet(frame, sc, sc);
        KyESprScaleSet(digit, sc, sc);
        KyESprTPLvlSet(frame, t);
        KyESprTPLvlSet(digit, t);
        KyPrcYield();
    }
    KyESprDispOff(frame);
    KyESprDispOff(digit);
    tqModelMotionShift(static_cast<int16_t>(s.guest), 1, 0.0f, 8.0f, kLoop);
    const int32_t m = tqev::wheel_multiplier(shown);
    tqWinOpen(2, 0x3E0007, 255);
    tqev::insert_num(m, 0);
    tqWinWaitTop();
    return m;
}

void ending(CapsuleEffectWork* w) {
    const auto s = tqev::scratch_get<GuestScratch>(w);
    const int32_t p = w->user;
    const auto g = static_cast<int16_t>(s.guest);
    const Vec3 h = tree_hook(s.tree);
    tqCapsulePlayerTurnWait(p, 135.0f);
    tqSePlay(936);
    tqev::model_motion_wait(s.guest, 11, 0);
    tqev::win(0x3E000A, 255);
    tqModelMotionShift(g, 1, 0.0f, 8.0f, 0);
    KyPrcSleepTicks(20);
    tqCapsuleWorkModelSpaceSet(&w->area, s.guest, -1, nullptr);
    tqSePlay(1135);
    tqModelMotionShift(g, 4, 0.0f, 8.0f, kLoop);
    for (int32_t i = 1; i <= 30; ++i) {
        const float q = static_cast<float>(i) / 30.0f;
        const Vec3 at = add(h, 80.0f, 100.0f * tqSinD(90.0f * q) + 250.0f * tqSinD(180.0f * q),
                            -80.0f);
        const float sc = 1.0f - 0.7f * tqSinD(90.0f * q);
        tqModelPosSetV(g, &at);
        tqModelScaleSet(g, sc, sc, sc);
        KyPrcYield();
    }
    Vec3 at;
    tqModelPosGet(g, &at);
    tqFxDriftRing(w->detach[kDetachDrift], &at);
    KyPrcYield();
    tqModelDispSet(g, 0);
    tqCapsuleWorkPlayerSpaceSet(&w->area, p, -1, nullptr);
    tqPlayerMotionShift(p, 2, 0.0f, 8.0f, kLoop);
    for (int32_t i = 1; i <= 30; ++i) {
        const float b = 1.0f - static_cast<float>(i) / 30.0f;
        const Vec3 to = add(h, -80.0f * b, 0.0f, 80.0f * b);
        tqPlayerPosSetV(p, &to);
        KyPrcYield();
    }
    tqCameraViewPlayer(static_cast<int16_t>(p), 0);
    tqCapsulePlayerTurnWait(p, 0.0f);
    tqStreamOverMusic(0, 0, 1000, 1000, -1, 0);
    tqSePlay(1142);
    const auto t = static_cast<int16_t>(s.tree);
    tqModelMotionSpeedSet(t, -1.0f);
    while (tqModelWorkGet(t) && tqModelMotionTimeGet(t) > 0.0f) {
        Ky3DModelMotionExec(tqModelIdGet(t));
        const Vec3 hk = tree_hook(s.tree);
        tqPlayerPosSetV(p, &hk);
        tqModelPosSetV(static_cast<int16_t>(s.marker), &hk);
        KyPrcYield();
    }
    const Vec3 sp = space_pos(GwPlayer[p].space);
    tqPlayerPosSetV(p, &sp);
    tqPlayerObjDispSet(p, 1);
    tqCameraMoveWait();
}

} // namespace

extern "C" {
void tqEventGuestEntryObj(OMOBJECT* o) {
    auto* w = static_cast<CapsuleEffectWork*>(o->data);
    if (tqBoardClosing() || o->work[kDelete]) {
        omDelObj(tqBoardObjManGet(), o);
        return;
    }
    const auto s = tqev::scratch_get<GuestScratch>(w);
    const auto g = static_cast<int16_t>(s.guest);
    const Vec3 h = tree_hook(s.tree);
    int32_t& counter = o->work[kCounter];
    switch (o->work[kState]) {
    case 0:
        tqModelDispSet(g, 1);
        tqModelRotSet(g, 0.0f, -45.0f, 0.0f);
        tqModelMotionSet(g, 4, 0);
        o->work[kState] = 1;
        counter = 1;
        return;
    case 1: {
        const float e = std::min(1.0f, static_cast<float>(counter) / 48.0f);
        const Vec3 at = add(h, 180.0f, 1000.0f * tqCosD(90.0f * e), -180.0f);
        tqModelPosSetV(g, &at);
        if (e >= 1.0f) {
            tqModelMotionSet(g, 2, 0);
            const float pos[3] = {at.x, at.y, at.z};
            if (const int32_t c = tqev::char_of(w->user); c >= 0)
                CharDustRing2(static_cast<int16_t>(c), pos);
            o->work[kState] = 2;
            counter = 0;
            return;
        }
        break;
    }
    case 2: {
        const float g2 = std::min(1.0f, static_cast<float>(counter + 2) / 36.0f);
        const float q = std::min(1.0f, static_cast<float>(counter + 1) / 36.0f);
        const float sq = 0.33f * tqSinD(180.0f * g2);
        tqModelScaleSet(g, 1.0f + sq, 1.0f - sq, 1.0f + sq);
        const Vec3 at = add(h, 80.0f + 100.0f * tqCosD(90.0f * q), 200.0f * tqSinD(180.0f * q),
                            -80.0f - 100.0f * tqCosD(90.0f * q));
        tqModelPosSetV(g, &at);
        if (counter == 27)
            tqModelMotionSet(g, 3, 0);
        if (q >= 1.0f) {
            const float pos[3] = {at.x, at.y, at.z};
            if (const int32_t c = tqev::char_of(w->user); c >= 0)
                CharDustRing(static_cast<int16_t>(c), pos);
            o->work[kState] = 3;
            counter = 0;
            return;
        }
        break;
    }
    case 3: {
        const float g3 = std::min(1.0f, static_cast<float>(counter + 2) / 12.0f);
        const float sq = 0.1f * tqSinD(180.0f * g3);
        tqModelScaleSet(g, 1.0f + sq, 1.0f - sq, 1.0f + sq);
        const Vec3 at = add(h, 80.0f, 0.0f, -80.0f);
        tqModelPosSetV(g, &at);
        if (g3 >= 1.0f && tqev::model_ended(s.guest) &&
            (!tqModelWorkGet(g) || tqModelMotionShiftIdGet(g) < 0)) {
            tqModelMotionSet(g, 1, kLoop);
            o->work[kState] = 4;
            counter = 0;
            return;
        }
        break;
    }
    default:
        o->work[kLanded] = 1;
        break;
    }
    ++counter;
}

void tqEventGuestResult(CapsuleEffectWork* w) {
    const auto s = tqev::scratch_get<GuestScratch>(w);
    const int32_t p = w->user;
    const int32_t space = GwPlayer[p].space;
    const auto t = static_cast<int16_t>(s.tree);
    const auto g = static_cast<int16_t>(s.guest);
    const auto x = static_cast<int16_t>(s.marker);
    tqStatusDispAll(1);
    tqCapsuleWorkModelSpaceSet(&w->area, s.tree, space, nullptr);
    tqModelDispSet(t, 1);
    tqModelMotionTimeSet(t, 0.0f);
    tqModelMotionSpeedSet(t, 1.0f);
    const Vec3 sp = space_pos(space);
    tqModelPosSetV(x, &sp);
    if (tqModelWorkGet(t))
        Ky3DModelMotionExec(tqModelIdGet(t));
    KyPrcYield();
    const Vec3 h = tree_hook(s.tree);
    tqModelPosSetV(x, &h);

    tqPlayerSpaceLook(p, space, 1);
    tqPlayerRotSet(p, 0.0f, 0.0f, 0.0f);
    tqPlayerObjDispSet(p, 0);
    const float pOff[3] = {h.x - 80.0f - sp.x, h.y - sp.y, h.z + 80.0f - sp.z};
    tqCapsuleWorkPlayerSpaceSet(&w->area, p, space, pOff);
    tqModelDispSet(g, 1);
    tqModelRotSet(g, 0.0f, -45.0f, 0.0f);
    tqModelMotionSet(g, 1, kLoop);
    const Vec3 gAt = add(h, 80.0f, 0.0f, -80.0f);
    tqModelPosSetV(g, &gAt);
    const float gOff[3] = {gAt.x - sp.x, gAt.y - sp.y, gAt.z - sp.z};
    tqCapsuleWorkModelSpaceSet(&w->area, s.guest, space, gOff);

    tqCameraPosSetV(&h);
    const Vec3 off = {0.0f, 100.0f, 0.0f};
    tqCameraMoveModel(x, nullptr, &off, 1500.0f, -1.0f, 1);
    tqCameraMoveWait();
    if (w->variant & TQ_CAPSULE_VAR_GUEST_MAIN)
        tqMusicPlay(0, 30, 127);
    tqFadeIn();
    tqPauseLockSet(0);

    const int32_t m = tqEventResult[2];
    tqWinOpen(2, 0x3E0009, -1);
    tqev::insert_num(m, 0);
    tqWinWaitTop();

    int32_t left[4];
    int32_t amounts[4];
    for (int32_t i = 0; i < 4; ++i)
        left[i] = amounts[i] = static_cast<int16_t>(GwPlayer[i].screen2A) * m;
    OMOBJECT* drop = w->detach[kDetachCoinDrop];
    for (;;) {
        bool any = false;
        for (int32_t i = 0; i < 4; ++i)
            if (left[i] > 0) {
                // A full family spawns nothing this frame; the amount waits for room.
                if (coin_from_sky(drop, i, 1500.0f))
                    --left[i];
                any = true;
            }
        if (!any && tqFxCoinDropCountGet(drop) == 0)
            break;
        KyPrcYield();
    }
    tqCoinMove(amounts, amounts, 0);
    if (static_cast<int16_t>(GwPlayer[p].screen2A) < 1) {
        tqev::char_voice(p, 13, 585);
        player_motion_wait(p, 13);
    } else {
        tqev::char_voice(p, 12, 579);
        player_motion_wait(p, 12);
    }
}

void tqEventGuestProc(void) {
    CapsuleEffectWork* w = tqev::work_self();
    const int32_t p = w->user;
    tqPlayerMotionShift(p, 1, 0.0f, 8.0f, kLoop);
    tqCapsuleWorkDirWait(w);
    w->detach[kDetachDrift] = tqFxDriftCreate();
    KyPrcYield();
    w->detach[kDetachCoinDrop] = tqFxCoinDropCreate();
    KyPrcYield();

    GuestScratch s;
    s.guest = tqCapsuleWorkModelAdd(&w->area, 0xE000E, kGuestMotions, 0, 5, 0);
    tqModelDispSet(static_cast<int16_t>(s.guest), 0);
    s.tree = tqCapsuleWorkModelAdd(&w->area, 0xE0021, nullptr, 0, 5, 0);
    tqModelDispSet(static_cast<int16_t>(s.tree), 0);
    tqModelLayerSet(static_cast<int16_t>(s.tree), 3);
    tqCapsuleWorkModelSpaceSet(&w->area, s.tree, GwPlayer[p].space, nullptr);
    s.marker = tqCapsuleWorkModelAdd(&w->area, 0xC0044, nullptr, 0, 5, 0);
    tqModelDispSet(static_cast<int16_t>(s.marker), 0);
    tqev::scratch_put(w, s);
    const auto g = static_cast<int16_t>(s.guest);
    const auto t = static_cast<int16_t>(s.tree);
    const auto x = static_cast<int16_t>(s.marker);

    if (!(w->variant & TQ_CAPSULE_VAR_GUEST_MAIN)) {
        tqStreamOverMusic(0, 0, 1000, 1000, 29, 0);
        tqSePlay(1108);
        tqModelDispSet(t, 1);
        tqModelMotionTimeSet(t, 0.0f);
        tqModelMotionSpeedSet(t, 1.0f);
        const Vec3 sp = space_pos(GwPlayer[p].space);
        tqModelPosSetV(x, &sp);
        const Vec3 off = {0.0f, 100.0f, 0.0f};
        tqCameraMoveModel(x, nullptr, &off, 1500.0f, -1.0f, 60);
        tqPlayerObjDispSet(p, 0);
        tqSePlay(1109);
        omPlayerRumble(p, 20, 7, 3);
        do {
            if (tqModelWorkGet(t))
                Ky3DModelMotionExec(tqModelIdGet(t));
            const Vec3 h = tree_hook(s.tree);
            tqPlayerPosSetV(p, &h);
            tqModelPosSetV(x, &h);
            KyPrcYield();
        } while (!tqev::model_ended(s.tree));

        player_follow_here(w, p);
        tqSePlay(1110);
        OMOBJECT* entry = omAddObj(tqBoardObjManGet(), 0x8000, 0, 0, -1, tqEventGuestEntryObj);
        if (entry) {
            entry->data = tqMemAllocZero(sizeof(CapsuleEffectWork));
            if (entry->data)
                std::memcpy(entry->data, w, sizeof(CapsuleEffectWork));
            else {
                omDelObj(tqBoardObjManGet(), entry);
                entry = nullptr;
            }
        }
        while (entry && entry->work[kState] < 2)
            KyPrcYield();

        tqCapsuleWorkPlayerSpaceSet(&w->area, p, -1, nullptr);
        tqPlayerMotionShift(p, 9, 0.0f, 8.0f, 0);
        const Vec3 h = tree_hook(s.tree);
        for (int32_t i = 1; i <= 30; ++i) {
            const float f = static_cast<float>(i) / 30.0f;
            const Vec3 at = add(h, -80.0f * f, 150.0f * tqSinD(180.0f * f), 80.0f * f);
            tqPlayerPosSetV(p, &at);
            tqPlayerRotYSet(p, tqCapsuleAngleStep(135.0f, tqPlayerRotYGet(p), 10.0f));
            KyPrcYield();
        }
        while (entry && !entry->work[kLanded]) {
            const Vec3 at = add(h, -80.0f, 0.0f, 80.0f);
            tqPlayerPosSetV(p, &at);
            KyPrcYield();
        }
        if (entry)
            entry->work[kDelete] = 1;
        // The landed guest stays where it came down.
        model_follow_here(w, s.guest, GwPlayer[p].space);
        player_follow_here(w, p);
        tqPlayerMotionShift(p, 1, 0.0f, 8.0f, kLoop);

        const float r = tqev::frac();
        tqev::model_motion_wait(s.guest, 6, 0);
        tqModelMotionShift(g, 1, 0.0f, 8.0f, kLoop);
        tqev::win(0x3E0000, 255);
        tqSePlay(936);
        tqModelMotionShift(g, 10, 0.0f, 8.0f, 0);
        KyPrcSleepTicks(30);
        tqSePlay(1117);
        tqev::chance_picture(&w->area, r < 0.3f ? 1 : 0, true);
        tqModelMotionShift(g, 1, 0.0f, 8.0f, kLoop);
        if (r < 0.3f) {
            star_chance(w, s);
        } else {
            const int32_t m = multiplier_wheel(w, s);
            tqEventResult[0] = static_cast<int16_t>(p);
            tqEventResult[1] = 0;
            tqEventResult[2] = static_cast<int16_t>(m);
            tqEventResult[3] = tqEventResult[4] = 0;
            if (!KyFlagCheck(KYFLAG_NO_COIN_CHANGE)) {
                for (GWPLAYER& pl : GwPlayer)
                    pl.screen2A = 0;
                for (GWPLAYER& pl : GwPlayer)
                    pl.screen2A = static_cast<uint16_t>(tqRand(10));
            }
            tqFadeOut();
            tqEventGuestResult(w);
        }
    } else {
        tqEventGuestResult(w);
    }
    ending(w);
    KyPrcEnd();
}

void tqEventGuestClean(void) {}
}

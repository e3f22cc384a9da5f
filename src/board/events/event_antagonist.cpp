// The antagonist event: after a red warning the antagonist drops onto the current
// player's space and takes coins or a star by its own dice, or announces a penalty that
// every loser of a drawn score pays.
#include "src/board/capsules/capsule_events.h"

#include "runtime/memory/process.h"
#include "src/board/board.h"
#include "src/board/board_math.h"
#include "src/board/board_state.h"
#include "src/board/capsules/fx/capsule_fx.h"
#include "src/board/coins/coins.h"
#include "src/board/dice/dice.h"
#include "src/board/events/event_internal.h"
#include "src/board/players/players.h"
#include "src/board/players/turns.h"
#include "src/board/scene/audio.h"
#include "src/board/scene/camera.h"
#include "src/board/scene/eff.h"
#include "src/board/scene/model.h"
#include "src/board/screens/pause_panels.h"
#include "src/board/screens/windows.h"
#include "src/board/spaces/spaces.h"
#include "src/board/stars/stars.h"
#include "src/game/data.h"
#include "src/game/esprite.h"
#include "src/game/gamework.h"
#include "src/game/sysobj.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr uint32_t kLoop = 0x40000001;
constexpr int32_t kDetachDrift = 0, kDetachCoinDrop = 5;
constexpr uint8_t kVarNoCoins = 0x20;

struct AntagonistScratch {
    int32_t model;
    int32_t frozen;
    int32_t list[4];
};

constexpr uint32_t kMotions[] = {0xE0001, 0xE0005, 0xE0003, 0xE0007, 0xE0004, 0xE000A, 0xFFFFFFFF};
constexpr int8_t kFaces[] = {0, 1, 2, 3, 4, -1};
constexpr int32_t kFaceCoins[4] = {5, 10, 20, 30};
constexpr int32_t kPenaltyMes[3] = {0x3F000A, 0x3F000B, 0x3F000C};

int32_t s_diceCountdown;
int32_t s_diceModel = -1;

void win(int32_t mes) {
    tqev::win(mes, 13);
}

void win_insert(int32_t mes, int32_t insert) {
    tqWinOpen(2, mes, 13);
    tqWinInsertSetTop(insert, 0);
    tqWinWaitTop();
}

int32_t penalty_mes(int32_t d) {
    return kPenaltyMes[std::clamp(d, 0, 2)];
}

void to_slot(int32_t a, int32_t slot, uint32_t attribute = kLoop) {
    tqModelMotionShift(static_cast<int16_t>(a), static_cast<int16_t>(slot), 0.0f, 8.0f, attribute);
}

void plays(int32_t a, int32_t slot) {
    tqev::model_motion_wait(a, slot, 0);
}

void back_to_idle(int32_t a) {
    tqev::model_motion_wait(a, 1, kLoop);
}

Vec3 space_pos(int32_t space) {
    Vec3 p;
    tqMasuPosGet(space, &p);
    return p;
}

void rumble(int32_t p) {
    omPlayerRumble(p, 20, 20, 0);
}

bool nothing_to_take(int32_t p, int32_t d) {
    return d == 2 ? tqPlayerCapsuleNum(p) < 1 : tqPlayerCoinGet(p) < 1;
}

void capsules_take(const int32_t* who, int32_t n) {
    for (int32_t round = 0; round < tqPlayerCapsuleMax(); ++round) {
        for (int32_t i = 0; i < n; ++i)
            tqPlayerCapsuleDel(who[i], 0);
        KyPrcSleepTicks(10);
    }
}

// The dice chance: the antagonist hits its own block, the face takes coins or a star.
void dice_chance(int32_t p, int32_t a) {
    win(0x3F0002);
    back_to_idle(a);
    win(0x3F0003);
    s_diceCountdown = static_cast<int32_t>((tqev::frac() + 0.33f) * 60.0f);
    s_diceModel = a;
    const int32_t forced = static_cast<int32_t>(tqRand(tqev::board_no() == 3 ? 4 : 5));
    Vec3 at;
    tqModelPosGet(static_cast<int16_t>(a), &at);
    at.y += 50.0f;
    tqDiceRoll(-1, 12, kFaces, forced, 0, 0, &at, 2);
    tqDiceHook2Set(-1, tqAntagonistDiceButton);
    tqDiceHook3Set(-1, tqAntagonistDiceHit);
    while (!tqDiceDone(-1))
        KyPrcYield();
    const int32_t face = tqDiceResultGet(-1);
    KyPrcSleepTicks(30);
    if (face == 4) {
        win(0x3F0005);
        tqDiceStop(-1);
        tqev::se_delayed(973);
        if (tqPlayerStarGet(p) < 1) {
            to_slot(a, 6);
            win(0x3F0006);
        } else {
            plays(a, 5);
            KyPrcSleepTicks(12);
            tqStarChangeAtPlayer(p, -1);
            while (!tqStarFxIdle(p))
                KyPrcYield();
            tqPlayerStarAdd(p, -1);
        }
    } else {
        const int32_t n = kFaceCoins[std::clamp(face, 0, 3)];
        tqWinOpen(2, 0x3F0004, 13);
        tqev::insert_num(-n, 0);
        tqWinWaitTop();
        tqDiceStop(-1);
        tqev::se_delayed(973);
        plays(a, 5);
        const int32_t loss = std::min(n, std::max(tqPlayerCoinGet(p), 0));
        tqCoinChangeTeam(p, -loss, -loss, 0);
    }
    back_to_idle(a);
}

void ending(CapsuleEffectWork* w) {
    const int32_t p = w->user;
    const int32_t space = GwPlayer[p].space;
    const auto s = tqev::scratch_get<AntagonistScratch>(w);
    const int32_t a = s.model;
    const auto m = static_cast<int16_t>(a);
    tqev::se_delayed(971);
    plays(a, 3);
    to_slot(a, 1);
    win(0x3F0014);
    tqMusicFadeOut(0, 1000);
    while (tqMusicActive(0))
        KyPrcYield();
    tqev::se_delayed(974);
    to_slot(a, 2, 0);
    while (tqModelWorkGet(m) &&
           (tqModelMotionShiftIdGet(m) >= 0 || tqModelMotionTimeGet(m) <= 25.0f) &&
           !tqModelMotionEndCheck(m))
        KyPrcYield();
    tqCapsuleWorkModelSpaceSet(&w->area, a, -1, nullptr);
    const Vec3 sp = space_pos(space);
    for (int32_t i = 1; i <= 24; ++i) {
        tqModelPosSet(m, sp.x, sp.y + 600.0f * tqSinD(90.0f * static_cast<float>(i) / 24.0f), sp.z);
        KyPrcYield();
    }
    tqModelDispSet(m, 0);
    tqMusicPlayBoard();
    const int32_t n = std::clamp(s.frozen, 0, 4);
    tqSpacePlayersRelease(s.list, n, 0);
    KyPrcSleepTicks(60);
    for (int32_t i = 0; i < n; ++i)
        tqPlayerMotionShift(s.list[i], 1, 0.0f, 8.0f, kLoop);
    if (w->variant & kVarNoCoins)
        tqCoinChangeTeam(p, 10, 1, 0);
}

} // namespace

extern "C" {
uint16_t tqAntagonistDiceButton(int32_t) {
    return --s_diceCountdown <= 0 ? 0x100 : 0;
}

void tqAntagonistDiceHit(int32_t) {
    if (s_diceModel == -1)
        return;
    const auto m = static_cast<int16_t>(s_diceModel);
    tqModelMotionSet(m, 4, 0);
    bool hit = false;
    for (int32_t f = 1; !tqev::model_ended(s_diceModel); ++f) {
        if (f > 27 && !hit) {
            tqDiceHit(-1);
            hit = true;
        }
        KyPrcYield();
    }
    if (!hit)
        tqDiceHit(-1);
    tqModelMotionSet(m, 1, kLoop);
}

void tqEventAntagonistResult(CapsuleEffectWork* w) {
    const int32_t p = w->user;
    const int32_t space = GwPlayer[p].space;
    auto s = tqev::scratch_get<AntagonistScratch>(w);
    const int32_t a = s.model;
    const auto m = static_cast<int16_t>(a);
    tqPlayerSpaceLook(p, space, 1);
    s.frozen = tqSpacePlayersFreezeEx(s.list, space, 1);
    tqev::scratch_put(w, s);

    const Vec3 sp = space_pos(space);
    tqModelPosSetV(m, &sp);
    tqModelDispSet(m, 1);
    tqModelMotionSet(m, 1, kLoop);
    tqCapsuleWorkModelSpaceSet(&w->area, a, space, nullptr);
    tqStatusDispAll(1);
    tqCameraPosSetV(&sp);
    tqCameraViewPlayerNoFocus(static_cast<int16_t>(p), 0);
    tqCameraMoveWait();
    if (w->variant & TQ_CAPSULE_VAR_ANTAGONIST_MAIN)
        tqMusicPlay(0, 27, 127);
    tqFadeIn();
    tqPauseLockSet(0);

    const int32_t d = std::clamp<int32_t>(tqEventResult[4], 0, 2);
    const bool team = tq_team();
    auto score = [](int32_t i) { return static_cast<int16_t>(GwPlayer[i].screen2A); };
    // Losing players, or the first members of losing teams.
    int32_t losers[4];
    int32_t nLosers = 0;
    int32_t mates[4][2] = {};
    if (team) {
        for (int32_t t = 0; t < 2; ++t) {
            int32_t member[2] = {-1, -1};
            int32_t k = 0;
            for (int32_t i = 0; i < 4 && k < 2; ++i)
                if ((GwPlayer[i].flag2 & 1) == t)
                    member[k++] = i;
            if (k == 2 && score(member[0]) < 1 && score(member[1]) < 1) {
                mates[nLosers][0] = member[0];
                mates[nLosers][1] = member[1];
                losers[nLosers++] = member[0];
            }
        }
    } else {
        for (int32_t i = 0; i < 4; ++i)
            if (score(i) < 1)
                losers[nLosers++] = i;
    }
    bool nothing = true;
    for (int32_t i = 0; i < nLosers; ++i)
        nothing = nothing && nothing_to_take(losers[i], d);

    tqev::se_delayed(971);
    to_slot(a, 3);
    win_insert(team ? 0x3F000F : 0x3F000E, penalty_mes(d));
    tqev::se_delayed(973);
    plays(a, 5);
    tqSePlay(1063);
    if (nLosers == 0) {
        KyPrcSleepTicks(30);
        tqSePlay(972);
        to_slot(a, 6);
        win(team ? 0x3F0013 : 0x3F0012);
    } else if (nothing) {
        KyPrcSleepTicks(30);
        tqSePlay(972);
        to_slot(a, 6);
        win(d == 2 ? 0x3F0011 : 0x3F0010);
    } else if (team) {
        if (d == 2) {
            for (int32_t i = 0; i < nLosers; ++i) {
                rumble(mates[i][0]);
                rumble(mates[i][1]);
            }
            capsules_take(losers, nLosers);
        } else {
            for (int32_t i = 0; i < nLosers; ++i) {
                const int32_t coins = std::max(tqPlayerCoinGet(losers[i]), 0);
                tqCoinChange(losers[i], d == 0 ? -(coins / 2) : -coins, 0, 0);
                rumble(mates[i][0]);
                rumble(mates[i][1]);
            }
        }
    } else if (d == 2) {
        for (int32_t i = 0; i < nLosers; ++i)
            rumble(losers[i]);
        capsules_take(losers, nLosers);
    } else {
        int32_t amounts[4] = {};
        for (int32_t i = 0; i < nLosers; ++i) {
            const int32_t coins = std::max(tqPlayerCoinGet(losers[i]), 0);
            amounts[losers[i]] = d == 0 ? -((coins + 1) / 2) : -coins;
            rumble(losers[i]);
        }
        tqCoinMove(amounts, amounts, 0);
    }
    back_to_idle(a);
}

void tqEventAntagonistProc(void) {
    CapsuleEffectWork* w = tqev::work_self();
    const int32_t p = w->user;
    tqPlayerMotionShift(p, 1, 0.0f, 8.0f, kLoop);
    tqCapsuleWorkDirWait(w);
    w->detach[kDetachDrift] = tqFxDriftCreate();
    KyPrcYield();
    w->detach[kDetachCoinDrop] = tqFxCoinDropCreate();
    KyPrcYield();
    AntagonistScratch s = {};
    s.model = tqCapsuleWorkModelAdd(&w->area, 0xE0000, kMotions, 0, 5, 0);
    const int32_t a = s.model;
    const auto m = static_cast<int16_t>(a);
    tqModelDispSet(m, 0);
    tqPlayerObjDispSet(p, 1);
    tqev::scratch_put(w, s);

    if (w->variant & TQ_CAPSULE_VAR_ANTAGONIST_MAIN) {
        tqEventAntagonistResult(w);
        ending(w);
        KyPrcEnd();
        return;
    }

    const int32_t space = GwPlayer[p].space;
    tqPlayerTurnTo(p, 0.0f, 15);
    const uint16_t m1 = tqCapsuleWorkMotionAdd(&w->area, p, 0x930017, 0);
    const uint16_t m2 = tqCapsuleWorkMotionAdd(&w->area, p, 0x930019, 0);
    const int16_t warn = tqCapsuleWorkSprAdd(&w->area, 0xE0024, 100, 0);
    KyESprPosSet(warn, 288.0f, 240.0f);
    KyESprScaleSet(warn, 4.0f, 4.0f);
    KyESprTPLvlSet(warn, 0.0f);
    KyESprColorSet(warn, 255, 0, 0);
    KyESprAttrSet(warn, 8);
    KyESprLayerSet(warn, 0);
    KyESprDispOff(warn);

    tqMusicFadeOut(0, 1000);
    while (tqMusicActive(0))
        KyPrcYield();
    while (!tqPlayerTurnDone(p))
        KyPrcYield();
    tqPlayerMotionShift(p, static_cast<int16_t>(m1), 0.0f, 8.0f, 0);
    tqCameraViewPlayer(static_cast<int16_t>(p), 0);
    tqScreenDimStart(30, 160);
    tqMusicPlay(0, 27, 127);
    KyESprDispOn(warn);
    for (int32_t i = 0; i < 360; i += 2) {
        if (i == 60)
            tqSePlay(1107);
        if (i == 90 || i == 270)
            omPlayerRumble(p, 20, 7, 3);
        KyESprTPLvlSet(warn, std::fabs(tqSinD(tqAngleNorm180(static_cast<float>(i)))));
        KyPrcYield();
    }
    KyESprDispOff(warn);

    tqPlayerMotionShift(p, static_cast<int16_t>(m2), 0.0f, 8.0f, 0);
    tqModelDispSet(m, 1);
    tqModelMotionSet(m, 2, 0);
    tqModelMotionTimeSet(m, 30.0f);
    tqModelMotionSpeedSet(m, 1.0f);
    const Vec3 sp = space_pos(space);
    Vec3 last = sp;
    while (tqModelWorkGet(m) && tqModelMotionTimeGet(m) < 60.0f && !tqModelMotionEndCheck(m)) {
        const float t = tqModelMotionTimeGet(m);
        last = {sp.x, sp.y + 600.0f * tqCosD((t - 30.0f) / 30.0f * 90.0f), sp.z};
        tqModelPosSetV(m, &last);
        KyPrcYield();
    }
    tqModelPosSetV(m, &sp);
    tqFxDriftRing3(w->detach[kDetachDrift], &last);
    tqCapsuleWorkModelSpaceSet(&w->area, a, space, nullptr);
    tqSePlay(1119);
    tqCapsuleRumbleAll(1);
    s.frozen = tqSpacePlayersFreezeEx(s.list, space, 0);
    tqev::scratch_put(w, s);

    while (!tqev::model_ended(a))
        KyPrcYield();
    KyPrcYield();
    to_slot(a, 1);
    KyPrcSleepTicks(30);
    tqScreenDimEnd(30);
    KyPrcSleepTicks(30);

    const float r = tqev::frac();
    KyDataClose(0xE0000);
    tqev::se_delayed(971);
    plays(a, 3);
    to_slot(a, 1);
    win(0x3F0000);
    if (tqPlayerCoinGet(p) < 1) {
        to_slot(a, 6);
        win(0x3F0001);
        back_to_idle(a);
        w->variant |= kVarNoCoins;
    } else {
        tqev::se_delayed(973);
        to_slot(a, 5, 0);
        KyPrcSleepTicks(30);
        tqSePlay(1117);
        tqev::chance_picture(&w->area, r < 0.3f ? 1 : 0, false);
        tqev::se_delayed(971);
        to_slot(a, 3);
        if (r < 0.3f) {
            dice_chance(p, a);
        } else {
            win(0x3F0007);
            const auto d = static_cast<int32_t>(tqRand(3));
            tqev::se_delayed(973);
            to_slot(a, 5, 0);
            win_insert(tq_team() ? 0x3F0009 : 0x3F0008, penalty_mes(d));
            back_to_idle(a);
            for (int32_t i = 0; i < 4; ++i)
                tqEventResult[i] = 0;
            tqEventResult[4] = static_cast<int16_t>(d);
            if (!KyFlagCheck(KYFLAG_NO_COIN_CHANGE))
                for (GWPLAYER& pl : GwPlayer)
                    pl.screen2A = 0;
            if (!KyFlagCheck(KYFLAG_NO_COIN_CHANGE))
                for (GWPLAYER& pl : GwPlayer)
                    pl.screen2A = static_cast<uint16_t>(tqRand(2));
            tqFadeOut();
            tqEventAntagonistResult(w);
        }
    }
    ending(w);
    KyPrcEnd();
}

void tqEventAntagonistClean(void) {}
}

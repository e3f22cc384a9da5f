// The players' turns: the round loops and one player's whole turn, a resumable state
// machine whose stage is kept in the game state's turn phase, so that a board re-entered
// after an event runs again the stage it left.
#include "src/board/players/turns.h"

#include "characters/character.h"

#include "src/board/board_math.h"
#include "src/board/board_state.h"
#include "src/board/capsules/capsule.h"
#include "src/board/capsules/capsule_ring.h"
#include "src/board/dice/dice.h"
#include "src/board/events/events.h"
#include "src/board/host/host_scripts.h"
#include "src/board/players/players.h"
#include "src/board/scene/audio.h"
#include "src/board/scene/camera.h"
#include "src/board/scene/drawing.h"
#include "src/board/screens/banner.h"
#include "src/board/screens/pause_panels.h"
#include "src/board/spaces/spaces.h"
#include "src/game/sysobj.h"

namespace {
constexpr uint32_t kLoop = 0x40000001;
constexpr int32_t kRingClosed = -7, kDiceBack = -6, kSeBack = 3, kRideSelector = 5;
constexpr uint16_t kSecondTurnBit = 0x02, kShockBit = 0x10, kMetalBit = 0x20;

tqPlayerTurnHook s_startHook;
tqPlayerTurnHook s_endHook;
int32_t s_resume;

void idle_start(int32_t p) {
    if (tqPlayerMotionGet(p) != 1)
        tqPlayerMotionSet(p, 1, kLoop);
}

void walk_end(void) {
    if (auto* w = static_cast<TQPLAYERWORK*>(KyPrcSelf()->user))
        w->walkProc = nullptr;
}

void set_phase(uint8_t phase) {
    GwSystem.turnPhase = phase;
}

// Phases 5-7 pick the camera up again after a reload or behind a covering wipe.
void camera_back(int32_t p, bool wait) {
    if (!s_resume && !tqBoardWipeHeld())
        return;
    if (tqBoardWipeHeld()) {
        tqCameraViewPlayerNoFocus(static_cast<int16_t>(p), 0);
        if (wait)
            tqCameraMoveWait();
        tqFadeIn();
    } else {
        tqCameraViewPlayer(static_cast<int16_t>(p), 0);
        if (wait)
            tqCameraMoveWait();
    }
}

void opening(int32_t p) {
    tqCameraViewPlayerNoFocus(static_cast<int16_t>(p), 0);
    tqCameraFollowSet(0);
    tqCameraMoveWait();
    idle_start(p);
    tqPlayerRotYSet(p, 0.0f);
    if (s_startHook)
        s_startHook(p);
    tqStatusDispAll(1);
    const bool gauge = tq_party() && GwSystem.phaseTurns != 0 && p == 0;
    if (gauge)
        tqPhaseGaugeShow();
    if (tqBoardWipeHeld()) {
        if (p != 0)
            tqBoardWipeOut(5, 42);
        else
            tqDissolveIn();
    }
    GwPlayer[p].capsuleUsed = -1;
    tqPlayerGet(p)->comTarget = 0;
    if (gauge)
        KyPrcSleepTicks(100);
    TQPLAYERWORK* w = tqPlayerGet(p);
    if (w->turnStartFunc && w->turnStartFunc())
        w->turnStartFunc = nullptr;
    omPlayerRumble(p, 20, 20, 0);
    tqPauseLockSet(0);
    tqScriptSync(3);
    if (tq_party() || GwSystem.turn == 1)
        tqBannerCharShow(p);
    GwPlayer[p].steps = static_cast<int8_t>(0xFF);
    GwPlayer[p].flag2 &= static_cast<uint16_t>(~kSecondTurnBit);
    set_phase(TQ_TURN_ROLL);
}

int32_t dice_roll(int32_t p) {
    const int32_t kind = tqDiceSelectorKindGet((GwPlayer[p].flag1 >> 10) & 0x3F);
    if (tq_scripted()) {
        const int32_t n = tqDiceCountGet(kind);
        int32_t values[TQ_DICE_MAX + 1];
        for (int32_t i = 0; i < n && i < TQ_DICE_MAX; ++i) {
            const int32_t v = tqScriptSync(5);
            values[i] = v >= 0 ? v
                               : static_cast<int32_t>(
                                     tqRand(static_cast<uint32_t>(tqDiceFacesGet(kind))));
        }
        values[n < TQ_DICE_MAX ? (n > 0 ? n : 0) : TQ_DICE_MAX] = -1;
        const int32_t r = n <= 1 ? tqDiceRoll(p, kind, nullptr, n > 0 ? values[0] : -1, 0, 1,
                                              nullptr, 0)
                                 : tqDiceRollMulti(p, kind, nullptr, values, 0, 1, nullptr, 0);
        tqScriptSync(6);
        return r;
    }
    int32_t forced = -1;
    if (tq_party()) {
        if ((GwPlayer[p].flag1 & 4) && kind == 14)
            forced = tqMasuComTarget(p, GwPlayer[p].space);
    } else {
        forced = tqSoloEventNotify(0, -1);
    }
    return tqDiceRoll(p, kind, nullptr, forced, 1, 1, nullptr, 0);
}

// The roll stage: the ring or the dice block until a roll; the dice selector it used.
int32_t roll(int32_t p) {
    KyFlagReset(TQ_FLAG_TAUNTS_OFF);
    GwPlayer[p].diceCount = 1;
    bool ringClosed = false;
    int32_t r = 0;
    do {
        const bool ringAllowed =
            tq_party() ? tqPlayerCapsuleNum(p) >= 1 : GwSystem.turn >= 2;
        if (GwPlayer[p].capsuleUsed == -1 && !ringClosed && ringAllowed) {
            set_phase(TQ_TURN_ROLL);
            r = tqCapsuleRingExec();
            if (GwPlayer[p].capsuleUsed != -1)
                ++GwPlayer[p].capsulesUsed;
        } else {
            tqStatusMoveAll(1);
            while (!tqStatusIdleAll())
                KyPrcYield();
            set_phase(TQ_TURN_ROLL_DICE);
            r = dice_roll(p);
        }
        const bool notify = !tq_party() && !tq_scripted();
        switch (r) {
        case kRingClosed:
            tqDiceCancel(p);
            ringClosed = true;
            break;
        case kDiceBack:
            if (notify)
                tqSoloEventNotify(1, -1);
            tqDiceCancel(p);
            tqSePlay(kSeBack);
            ringClosed = false;
            break;
        case TQ_DICE_MAP_ALL:
        case TQ_DICE_MAP:
            if (notify)
                tqSoloEventNotify(1, -1);
            tqDiceCancel(p);
            tqMapViewExec(p, r == TQ_DICE_MAP_ALL ? 1 : 0);
            break;
        default:
            break;
        }
    } while (r < 1);
    const int32_t selector = (GwPlayer[p].flag1 >> 10) & 0x3F;
    GwPlayer[p].flag1 &= 0x3FF;
    GwPlayer[p].steps = static_cast<int8_t>(static_cast<uint8_t>(r));
    tqPlayerRingCreate2(p, 1);
    tqDiceEffKill(p);
    if (!tq_party())
        tqSoloEventNotify(3, r);
    if (GwPlayer[p].steps != 0)
        set_phase(TQ_TURN_WALK);
    return selector;
}

void walk(int32_t p) {
    tqPlayerDispAll(1);
    if (GwPlayer[p].steps != 0) {
        KyFlagReset(TQ_FLAG_TAUNTS_OFF);
        const bool held = tqBoardWipeHeld() != 0;
        if (held)
            tqCameraViewPlayerNoFocus(static_cast<int16_t>(p), 2);
        else
            tqCameraViewPlayer(static_cast<int16_t>(p), 2);
        tqCameraMoveWait();
        if (GwPlayer[p].steps != 0)
            tqPlayerRingCreate2(p, 1);
        if (held)
            tqFadeIn();
        s_resume = 0;
        tqCameraFollowSet(1);
    }
    if (GwPlayer[p].steps != 0) {
        tqPlayerDispAll(1);
        TQPLAYERWORK* w = tqPlayerGet(p);
        KYPROCESS* proc =
            KyPrcChildCreate(tqPlayerStepExec, 0x200D, 0x6000, 0, tqBoardMainProcGet());
        if (proc) {
            proc->user = w;
            KyPrcSetDestructorOf(proc, walk_end);
            w->walkProc = proc;
            while (w->walkProc)
                KyPrcYield();
        }
        KyFlagSet(TQ_FLAG_TAUNTS_OFF);
    }
    GwPlayer[p].flag2 &= static_cast<uint16_t>(~kMetalBit);
    CharStepSoundSet(static_cast<int16_t>(tqPlayerCharGet(p)), 0);
    GwPlayer[p].flag2 &= static_cast<uint16_t>(~kShockBit);
}

void duel_check(int32_t p) {
    set_phase(TQ_TURN_LAND_COUNT);
    if (!KyFlagCheck(TQ_FLAG_LAST_FIVE))
        return;
    const int32_t space = GwPlayer[p].space;
    for (int32_t i = 0; i < 4; ++i)
        if (i != p && GwPlayer[i].space == space) {
            tqEventDuelStart(p, space, 0);
            return;
        }
}

void turn_end(int32_t p) {
    TQPLAYERWORK* w = tqPlayerGet(p);
    if (w->turnEndFunc && w->turnEndFunc())
        w->turnEndFunc = nullptr;
    tqScriptSync(4);
    if (tq_party()) {
        if (p == 3)
            tqFadeOut();
        else
            tqBoardWipeIn(5, 1);
    }
    tqPlayerObjDispSet(p, 1);
    if (s_endHook)
        s_endHook(p);
}
} // namespace

extern "C" {
void tqPlayerStepHookSet(tqPlayerTurnHook hook) {
    s_startHook = hook;
}
void tqPlayerMoveHookSet(tqPlayerTurnHook hook) {
    s_endHook = hook;
}
int32_t tqPlayerResumeGet(void) {
    return s_resume;
}

void tqPlayerTurnAll(int32_t resumed) {
    s_resume = resumed;
    tqPlayerRingFadeSet(0);
    for (int32_t i = GwSystem.curPlayer; i >= 0 && i <= 3; ++i) {
        GwPlayer[i].queueSlot = 0;
        GwSystem.curPlayer = static_cast<uint8_t>(i);
        uint16_t q = 1;
        for (int32_t j = 0; j < 4; ++j)
            if (j != i)
                GwPlayer[j].queueSlot = q++ & 3;
        for (int32_t j = 0; j < 4; ++j) {
            idle_start(j);
            GwPlayer[j].stepDest = GwPlayer[j].space;
        }
        tqPlayerTurn(i);
        s_resume = 0;
    }
}

void tqPlayerTurnSolo(int32_t resumed) {
    s_resume = resumed;
    tqPlayerRingFadeSet(0);
    GwPlayer[0].queueSlot = 0;
    GwSystem.curPlayer = 0;
    idle_start(0);
    GwPlayer[0].stepDest = GwPlayer[0].space;
    tqPlayerTurn(0);
    s_resume = 0;
}

void tqPlayerTurn(int32_t p) {
    if (p < 0 || p > 3)
        return;
    GwSystem.curPlayer = static_cast<uint8_t>(p);
    const int32_t space = GwPlayer[p].space;
    Vec3 at;
    tqMasuPosGet(space, &at);
    tqPlayerPosSetV(p, &at);
    tqPlayerSlotSet(p, space, 0);
    tqPlayerDispAll(1);
    int16_t spaces[4] = {-1, -1, -1, -1};
    spaces[p] = static_cast<int16_t>(space);
    tqPlayerSlotUpdate(spaces, 1);
    tqStarObjDispAll(1);
    tqStarObjDispBySpace(space, 0);
    if (!s_resume)
        opening(p);
    uint8_t phase = GwSystem.turnPhase;
    if (phase > TQ_TURN_FACE)
        phase = TQ_TURN_END;
    switch (phase) {
    case TQ_TURN_ROLL:
    case TQ_TURN_ROLL_DICE:
        if (roll(p) == kRideSelector) {
            tqEvent40Start(p);
            set_phase(TQ_TURN_DUEL);
            goto duel;
        }
        [[fallthrough]];
    case TQ_TURN_WALK:
        walk(p);
        [[fallthrough]];
    case TQ_TURN_DUEL:
    duel:
        duel_check(p);
        [[fallthrough]];
    case TQ_TURN_LAND_COUNT:
        camera_back(p, true);
        s_resume = 0;
        set_phase(TQ_TURN_LAND);
        tqMasuStatAdd(p);
        if (tqMasuLandCount(p, GwPlayer[p].space) == 0)
            goto face;
        [[fallthrough]];
    case TQ_TURN_LAND:
        camera_back(p, false);
        s_resume = 0;
        set_phase(TQ_TURN_FACE);
        tqCameraMoveWait();
        if (tqMasuLandExec(p, GwPlayer[p].space) == 0)
            break;
        [[fallthrough]];
    case TQ_TURN_FACE:
    face:
        camera_back(p, false);
        s_resume = 0;
        tqPlayerTurnTo(p, 0.0f, 15);
        KyPrcSleepTicks(15);
        tqCameraMoveWait();
        if (tqPlayerMotionGet(p) != 1)
            tqPlayerMotionShift(p, 1, 0.0f, 8.0f, kLoop);
        break;
    default:
        break;
    }
    turn_end(p);
}
}

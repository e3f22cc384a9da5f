// The walk process of a turn: the player steps space by space, choosing at junctions and
// paying at gates, with the passing events on the way, until the steps run out.
#include "src/board/players/turns.h"

#include "src/board/board_state.h"
#include "src/board/capsules/capsule.h"
#include "src/board/capsules/capsule_use.h"
#include "src/board/host/host_scripts.h"
#include "src/board/players/players.h"
#include "src/board/scene/audio.h"
#include "src/board/spaces/spaces.h"

#include <cstdio>

namespace {
constexpr int32_t kSeStep = 1006;
constexpr uint32_t kLoop = 0x40000001;
constexpr uint16_t kShockBit = 0x10;
constexpr int32_t kShockRestart = 4;

void idle_blend(int32_t p) {
    tqPlayerMotionShift(p, 1, 0.0f, 8.0f, kLoop);
}
} // namespace

extern "C" {
void tqPlayerStepExec(void) {
    auto* w = static_cast<TQPLAYERWORK*>(KyPrcSelf()->user);
    const int32_t p = (w->flags & TQ_PLAYER_INDEX_MASK) >> 1;
    GWPLAYER& g = GwPlayer[p];
    w->walkState = TQ_WALK_NONE;
    w->flags |= TQ_PLAYER_SETTLED;
    w->stepFunc = nullptr;
    const int32_t mode = KyFlagCheck(TQ_FLAG_ORDER_DONE) && !tq_scripted() ? 1 : 0;
    for (;;) {
        const int32_t from = g.space;
        g.stepStart = static_cast<int16_t>(from);
        int16_t chosen = 0;
        if (tqJunctionChoose(p, &chosen, mode) != 0 || (mode && chosen < 0))
            break;
        // A way on that leaves the layer would put the player on the sentinel record.
        if (chosen <= 0 || chosen >= tqMasuNumGet()) {
            printf("[BOARD] walk: space %d has no way on -- walk ended\n", from);
            fflush(stdout);
            g.steps = 0;
            break;
        }
        const int32_t next = tqGateCheck(p, from, chosen);
        w->nextSpace = static_cast<int16_t>(next);
        g.stepDest = static_cast<int16_t>(next);
        w->stepLeft = -1;
        if (w->flags & TQ_PLAYER_STEP_STOP)
            KyPrcSleepTicks(-1);
        tqCapsuleSpaceTrigger(p, from, next);
        tqMasuStepHookExec(next);
        if (tqPlayerStepFunc f = w->stepFunc) {
            w->walkState = TQ_WALK_CUSTOM;
            f(p);
            w->stepFunc = nullptr;
        } else {
            w->stepReport = 1;
            tqPlayerStep(p, 1);
        }
        w->flags |= TQ_PLAYER_SETTLED;
        w->stepReport = 0;
        w->walkState = TQ_WALK_NONE;
        g.space = static_cast<int16_t>(next);
        tqScriptSync(8);
        const bool counts = tqMasuTypeFlagsGet(next) != 0;
        if (counts && (g.flag2 & kShockBit)) {
            if (w->shockObj)
                w->shockObj->work[0] |= kShockRestart;
            tqCapsule21Exec(p);
        }
        if (tqMasuPassHookExec(p) == 0 && tqMasuPassExec(p, next) == 0 && counts) {
            tqSePlay(kSeStep);
            const int32_t left = g.steps - 1;
            g.steps = static_cast<int8_t>(left > 0 ? left : 0);
            if (left <= 0)
                tqPlayerRingKill(p);
        }
        if (w->flags & TQ_PLAYER_STEP_STOP) {
            w->flags |= TQ_PLAYER_STOPPED;
            KyPrcSleepTicks(-1);
        }
        tqScriptSync(9);
        if (g.steps == 0)
            break;
    }
    w->stepFunc = nullptr;
    tqPlayerRingKill(p);
    w->walkState = TQ_WALK_NONE;
    w->flags |= TQ_PLAYER_SETTLED;
    if (w->flags & TQ_PLAYER_STEP_STOP) {
        tqPlayerTurnTo(p, 0.0f, 15);
        while (!tqPlayerTurnDone(p))
            KyPrcYield();
        idle_blend(p);
        tqPlayerQueueSort();
    } else if (tqPlayerMotionGet(p) != 1) {
        idle_blend(p);
    }
    KyPrcEnd();
}
}

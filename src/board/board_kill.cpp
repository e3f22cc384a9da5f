// The board's teardown, run when the end watcher kills the board's object manager, and
// the next screen: the requested overlay, the same board again, or the party result.
#include "src/board/board_state.h"

#include "runtime/memory/game_heaps.h"
#include "src/board/board_math.h"
#include "src/board/capsules/capsule.h"
#include "src/board/coins/coins.h"
#include "src/board/dice/dice.h"
#include "src/board/events/events.h"
#include "src/board/players/players.h"
#include "src/board/players/turns.h"
#include "src/board/scene/camera.h"
#include "src/board/scene/drawing.h"
#include "src/board/scene/eff.h"
#include "src/board/scene/model.h"
#include "src/board/screens/pause_panels.h"
#include "src/board/screens/windows.h"
#include "src/board/spaces/spaces.h"
#include "src/game/block_allocator.h"
#include "src/game/kyaud.h"
#include "src/game/overlay.h"

extern "C" {
void tqBoardKill(void) {
    KyMemHeapDump(jbx_heap_handle(HEAP_DVD), -1);
    if (KyFlagCheck(TQ_FLAG_INITIALISED)) {
        if (!tq_party())
            tqSoloKill();
        tqTauntKill();
        tqAudioKill();
        KyAudMusicAllStop();
        tqDiceKillAll();
        tqStatusKill();
        tqMasuKill();
        tqStarObjKill();
        tqGateKillAll();
        tqCapsuleRingNop();
        tqMapViewKill();
        tqPlayerKill();
        if (tqBoard.killHook)
            tqBoard.killHook();
        tqCoinKill();
        tqEffExit();
        tqModelKillAll();
        tqWinKill();
        // The capture wipe holds references on its sprite animations until it is killed.
        tqBoardWipeKill();
        tqBoardDataCloseAll();
        tqBoard.killHook = nullptr;
        tqBoard.createHook = nullptr;
        tqBoard.turnHook = nullptr;
        tqBoard.turnEndHook = nullptr;
        tqBoard.scriptHook = nullptr;
        tqBoard.phaseHook = nullptr;
        KyFlagSet(TQ_FLAG_MUSIC_HOLD);
        KyFlagSet(TQ_FLAG_TAUNTS_OFF);
        KyFlagSet(TQ_FLAG_KILLED);
    } else {
        tqBoardDataCloseAll();
    }
    tqSinTblKill();
}

void tqBoardObjKill(void) {
    // The manager's own end first, then the board's.
    omDestroyObjMan();
    tqBoardKill();
    tqBoard.objMan = nullptr;
    tqBoard.mainProc = nullptr;
    // A watcher that did not close this board would act on the next one.
    KYPROCESS* watcher = tqBoardEndWatchGet();
    if (watcher && watcher != KyPrcSelf())
        KyPrcTerminate(watcher);
    if (tqBoard.nextOvl != -1) {
        omOvlCallEx(tqBoard.nextOvl, 1, 0, 0);
    } else if (KyFlagCheck(TQ_FLAG_RELOAD)) {
        KyFlagReset(TQ_FLAG_RELOAD);
        omOvlJumpEx(omCurrentOvlGet(), 1, 0, 0);
    } else {
        KyFlagReset(TQ_FLAG_BOARD_RUNS);
        if (KyFlagCheck(TQ_FLAG_RETURN_BACK) || !tq_party() || tq_scripted())
            omOvlReturnEx(1, 1);
        else
            omOvlJumpEx(TQ_OVL_RESULT, 1, 0, 0);
    }
}
}

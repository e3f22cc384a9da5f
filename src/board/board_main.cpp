// The board's main process: it builds the board, starts a new game, shows a phase change
// and runs the turn loop until the board must close (the last turn is over, or a phase
// change reloads the overlay).
#include "src/board/board_state.h"

#include "characters/character.h"
#include "characters/minigame.h"
#include "src/board/capsules/capsule.h"
#include "src/board/coins/coins.h"
#include "src/board/dice/dice.h"
#include "src/board/events/events.h"
#include "src/board/host/host_scripts.h"
#include "src/board/players/players.h"
#include "src/board/players/turns.h"
#include "src/board/scene/camera.h"
#include "src/board/scene/drawing.h"
#include "src/board/scene/eff.h"
#include "src/board/scene/model.h"
#include "src/board/screens/pause_panels.h"
#include "src/board/screens/windows.h"
#include "src/game/data.h"
#include "src/game/save.h"
#include "src/game/scene3d/scene_state.h"
#include "src/game/sprite.h"

namespace {
constexpr uint32_t kRestartFlags[] = {TQ_FLAG_RESTART_PHASE, TQ_FLAG_RESTART_DUEL,
                                      TQ_FLAG_RESTART_ANTAGONIST, TQ_FLAG_RESTART_GUEST,
                                      TQ_FLAG_RESTART_SCRIPT, TQ_FLAG_RELOAD};

// The board music starts; the hold that create raised for it ends there.
void music_start(void) {
    tqMusicPlayBoard();
    KyFlagReset(TQ_FLAG_MUSIC_HOLD);
}

[[noreturn]] void end_and_sleep(void) {
    tqBoardEndRequest();
    tq_sleep_forever();
}

void starting_coins(void) {
    if (!tq_party()) {
        for (int32_t i = 0; i < 4; ++i)
            tqPlayerCoinSet(i, 0);
    } else if (tq_team()) {
        tqTeamCoinSet(0, 20);
        tqTeamCoinSet(1, 20);
    } else {
        for (int32_t i = 0; i < 4; ++i)
            tqPlayerCoinSet(i, 10);
    }
}

void game_start(void) {
    GwSystem.curPlayer = 255;
    if (!KyFlagCheck(TQ_FLAG_ORDER_DONE) || tq_scripted()) {
        if (tq_scripted()) {
            music_start();
            tqScriptSync(0);
        } else {
            tqGameStart();
        }
    }
    starting_coins();
    GwSystem.curPlayer = 0;
    KyFlagSet(TQ_FLAG_GAME_STARTED);
}

uint8_t phase_bit(void) {
    return (GwSystem.phase & TQ_PHASE_NIGHT) ? 1 : 0;
}

void phase_show(void) {
    if ((GwSystem.phase & TQ_PHASE_SHOWN) != phase_bit()) {
        GwSystem.phaseTurns = 0;
        tqPhaseCopy = phase_bit();
        if (tqBoard.phaseHook) {
            music_start();
            tqBoard.phaseHook();
            tqTurnBannerClose();
            tqCameraMoveFinish();
        }
        GwSystem.phase = static_cast<uint8_t>((GwSystem.phase & ~TQ_PHASE_SHOWN) | phase_bit());
    }
    tqPhaseCopy = phase_bit();
}

// Where a reloaded board picks up; 1 when the interrupted turn resumes.
int32_t restart_entry(void) {
    if (!tqBoardResumeCheck())
        return 0;
    if (!tq_party())
        return tqSoloTurnExec(0);
    int32_t resumed = 0;
    const int32_t player = GwSystem.curPlayer;
    if (KyFlagCheck(TQ_FLAG_RESTART_PHASE)) {
        KyFlagReset(TQ_FLAG_RESTART_PHASE);
    } else if (KyFlagCheck(TQ_FLAG_RESTART_DUEL)) {
        tqEventDuelStartV(player);
        KyFlagReset(TQ_FLAG_RESTART_DUEL);
        resumed = 1;
    } else if (KyFlagCheck(TQ_FLAG_RESTART_GUEST)) {
        tqEventGuestStartV(player);
        KyFlagReset(TQ_FLAG_RESTART_GUEST);
        resumed = 1;
    } else if (KyFlagCheck(TQ_FLAG_RESTART_ANTAGONIST)) {
        tqEventAntagonistStartV(player);
        KyFlagReset(TQ_FLAG_RESTART_ANTAGONIST);
        resumed = 1;
    } else if (KyFlagCheck(TQ_FLAG_RESTART_SCRIPT)) {
        if (tqBoard.scriptHook)
            tqBoard.scriptHook();
        KyFlagReset(TQ_FLAG_RESTART_SCRIPT);
        resumed = 1;
    }
    KyFlagReset(TQ_FLAG_RELOAD);
    return resumed;
}

// The last five turns: the host's event once per party game, then the turn counter.
void turn_opening(void) {
    if (tqBoard.turnHook)
        tqBoard.turnHook();
    if (GwSystem.curPlayer != 0 ||
        static_cast<int32_t>(GwSystem.lastTurn) - static_cast<int32_t>(GwSystem.turn) > 4)
        return;
    if (tq_party() && !KyFlagCheck(TQ_FLAG_LAST_FIVE)) {
        tqLastFiveEvent();
        KyFlagSet(TQ_FLAG_LAST_FIVE);
        return;
    }
    tqTurnCountShow();
    if (!tq_party() && !KyFlagCheck(TQ_FLAG_LAST_FIVE)) {
        tqSoloEventNotify(12, 0);
        KyFlagSet(TQ_FLAG_LAST_FIVE);
    }
}

void party_round(int32_t resumed) {
    tqPlayerTurnAll(resumed);
    if (tqBoard.turnEndHook)
        tqBoard.turnEndHook();
    ++GwSystem.turn;
    ++GwSystem.phaseTurns;
    GwSystem.curPlayer = 0;
    if (tq_scripted()) {
        tqScriptSync(2);
        tqStatusSpaceKindReset();
        tqBoardTurnEnd();
    } else if (!KyFlagCheck(TQ_FLAG_NO_TURN_END_MG)) {
        GwSystem.curPlayer = 255;
        int32_t over = jbx_minigame_skip_turn_end();
        tqStatusSpaceKindReset();
        if (over == 1) {
            GwSystem.curPlayer = 0;
            tqBoardTurnEnd();
        } else {
            // The minigame takes the board over.
            if (GwSystem.phaseTurns >= GwSystem.phaseLen)
                tqBoardPhaseToggle();
            tq_sleep_forever();
        }
    } else {
        tqStatusSpaceKindReset();
        tqBoardTurnEnd();
    }
}

void solo_round(int32_t resumed) {
    tqStatusSlide(1);
    tqPlayerTurnSolo(resumed);
    if (tqBoard.turnEndHook)
        tqBoard.turnEndHook();
    ++GwSystem.turn;
    if (GwSystem.turn > GwSystem.lastTurn) {
        tqSoloGameOver();
        tq_sleep_forever();
    }
    GwSystem.curPlayer = 0;
    if (!KyFlagCheck(TQ_FLAG_NO_TURN_END_MG) && !tq_scripted()) {
        GwSystem.curPlayer = 255;
        tqStatusSpaceKindReset();
        GwSystem.curPlayer = 0;
    } else {
        tqStatusSpaceKindReset();
    }
}
} // namespace

void tq_sleep_forever(void) {
    for (;;)
        KyPrcSleepTicks(-1);
}

extern "C" {
void tqBoardInit(void) {
    if (!KySaveEnableGet())
        GwSystem.settings = static_cast<uint16_t>((GwSystem.settings & ~0x300u) | 0x100u);
    if (GwSystem.settings & 2)
        KyFlagSet(TQ_FLAG_SETTING_1);
    else
        KyFlagReset(TQ_FLAG_SETTING_1);
    const bool restarting = tqBoardResumeCheck() != 0;
    if (restarting) {
        jbx_minigame_hook_turn();
    } else {
        for (uint32_t f : {TQ_FLAG_RESTART_PHASE, TQ_FLAG_RESTART_DUEL, TQ_FLAG_RESTART_ANTAGONIST,
                           TQ_FLAG_RESTART_GUEST, TQ_FLAG_RESTART_CLEARED, TQ_FLAG_RESTART_SCRIPT,
                           TQ_FLAG_RELOAD})
            KyFlagReset(f);
    }
    KySprDispLayerHookSet(32, 2, 7);
    KySprDispLayerHookSet(64, 4, 3);
    tqCameraInit();
    tqAudioInit();
    tqModelInit();
    tqPauseInit();
    tqWinInit();
    tqEffInit();
    tqBoardWipeInit();
    tqGateInit();
    tqCapsuleModelInit();
    tqCoinInit();
    tqJunctionInit();
    tqStarObjInit();
    tqPlayerStepHookSet(nullptr);
    tqPlayerMoveHookSet(nullptr);
    if (tqBoard.createHook)
        tqBoard.createHook(0);
    tqPlayerInit(restarting ? 0 : 1);
    tqStatusCreate();
    tqDiceInit();
    tqBoardLightReset();
    CharDataReleaseAll(-1);
    tqTauntCreate();
    Ky3DTexIndexSet(0);
    tqCapsuleDispenserInit();
    if (!tq_party())
        tqSoloCreate();
    if (tq_scripted())
        tqScriptStart();
    KyFlagSet(TQ_FLAG_INITIALISED);
}

void tqBoardMainProc(void) {
    tqWipeWait();
    if (GwSystem.turn > GwSystem.lastTurn && !tq_scripted()) {
        // A game resumed after its last turn.
        KyFlagReset(TQ_FLAG_RELOAD);
        end_and_sleep();
    }
    tqBoardInit();
    if (!KyFlagCheck(TQ_FLAG_GAME_STARTED))
        game_start();
    phase_show();
    int32_t resumed = restart_entry();
    for (;;) {
        if (!resumed)
            turn_opening();
        music_start();
        if (tq_scripted()) {
            tqScriptSync(1);
            if (tqScriptSkipped())
                tq_sleep_forever();
        }
        tqStatusDispAll(1);
        if (tq_party())
            party_round(resumed);
        else
            solo_round(resumed);
        if (!tq_scripted())
            resumed = 0;
    }
}

void tqBoardMainProcEnd(void) {
    tqBoard.mainProc = nullptr;
}

void tqBoardTurnEnd(void) {
    if (tq_party() && GwSystem.turn > GwSystem.lastTurn && !tq_scripted()) {
        KyFlagReset(TQ_FLAG_RELOAD);
        end_and_sleep();
    }
    if (GwSystem.phaseTurns >= GwSystem.phaseLen) {
        tqBoardPhaseToggle();
        tqBoard.nextOvl = -1;
        KyFlagSet(TQ_FLAG_RELOAD);
        KyFlagSet(TQ_FLAG_RESTART_PHASE);
        end_and_sleep();
    }
}

void tqBoardPhaseToggle(void) {
    uint8_t night = phase_bit();
    GwSystem.phase =
        static_cast<uint8_t>((GwSystem.phase & ~(TQ_PHASE_SHOWN | TQ_PHASE_NIGHT)) | night |
                             (night ? 0 : TQ_PHASE_NIGHT));
}

int32_t tqBoardPhaseCheck(void) {
    if (GwSystem.phaseTurns < GwSystem.phaseLen)
        return 0;
    tqBoardPhaseToggle();
    return 1;
}

void tqBoardPhaseRestart(void) {
    tqBoard.nextOvl = -1;
    KyFlagSet(TQ_FLAG_RELOAD);
    KyFlagSet(TQ_FLAG_RESTART_SCRIPT);
    tqBoardPhaseToggle();
    end_and_sleep();
}

int32_t tqBoardResumeCheck(void) {
    for (uint32_t f : kRestartFlags)
        if (KyFlagCheck(f))
            return 1;
    return 0;
}

void tqBoardOvlSet(int32_t overlay) {
    tqBoard.nextOvl = overlay;
    tqBoardEndRequest();
}

void tqBoardPhaseHookDefault(void) {
    tqCameraZoomSet(10000.0f);
    tqCameraRotSet(-45.0f, 0.0f);
    tqCameraTargetSet(0.0f, 0.0f, 0.0f);
    tqCameraFollowSet(0);
    tqFadeIn();
    tqTurnBannerCreate();
    while (tqTurnBannerActive())
        KyPrcYield();
    tqWhiteOut();
}

void tqBoardStopSet(void) {
    KyFlagSet(TQ_FLAG_STOPPED);
}
void tqBoardStopClear(void) {
    KyFlagReset(TQ_FLAG_STOPPED);
}
int32_t tqBoardStopCheck(void) {
    return KyFlagCheck(TQ_FLAG_STOPPED) ? 1 : 0;
}

int32_t tqDataDirReadAsync(uint32_t dir) {
    return KyDataDirReadAsync(dir);
}

void tqDataDirReadWait(int32_t handle) {
    if (handle == -1)
        return;
    while (!KyDataAsyncCheck(handle))
        KyPrcYield();
}

void tqBoardDataCloseAll(void) {
    KyDataCloseAll();
}
}

// The board's life: create and the new-game set-up, the main process with the turn loop
// and the day and night phases, the kill, the end watcher that closes a board, and the
// board's allocation shortcuts.
#pragma once

#include "runtime/memory/process.h"
#include "src/game/gamework.h"
#include "src/game/objman.h"

#include <cstdint>

// The board map module's hooks.
typedef void (*tqBoardCreateHook)(int32_t restart);
typedef void (*tqBoardHook)(void);
typedef void (*tqBoardLightHook)(int32_t a, int32_t b, int32_t c);

// Game flags the board keeps across reloads of its overlay.
enum : uint32_t {
    TQ_FLAG_LAST_FIVE = 3,
    TQ_FLAG_SETTING_1 = 5,
    TQ_FLAG_BOARD_RUNS = 0x10000,
    TQ_FLAG_GAME_STARTED = 0x10001,
    TQ_FLAG_RESTART_PHASE = 0x10002,
    TQ_FLAG_RESTART_ANTAGONIST = 0x10003,
    TQ_FLAG_RESTART_CLEARED = 0x10004,
    TQ_FLAG_RESTART_DUEL = 0x10005,
    TQ_FLAG_RESTART_GUEST = 0x10006,
    TQ_FLAG_SCRIPTED = 0x1000E,
    TQ_FLAG_TAUNTS_OFF = 0x10010,
    TQ_FLAG_RELOAD = 0x10012,
    TQ_FLAG_RESTART_SCRIPT = 0x10013,
    TQ_FLAG_INITIALISED = 0x10015,
    TQ_FLAG_KILLED = 0x10016,
    TQ_FLAG_STOPPED = 0x10017,
    TQ_FLAG_CAMERA_MOVE = 0x1001A,
    TQ_FLAG_STAR_BUY = 0x1001C,
    TQ_FLAG_RETURN_BACK = 0x10021,
    TQ_FLAG_MUSIC_HOLD = 0x10022,
    TQ_FLAG_FROM_SAVE = 0x10023,
    TQ_FLAG_NO_TURN_END_MG = 0x20000,
    TQ_FLAG_ORDER_DONE = 0x20001,
};

enum : uint32_t { TQ_MEM_TAG = 0x10000000u };

// Game-mode bits of GwSystem.mode, the phase byte's bits.
enum : uint8_t {
    TQ_MODE_PARTY = 0x01,
    TQ_MODE_TEAM = 0x02,
    TQ_PHASE_SHOWN = 0x01,
    TQ_PHASE_NIGHT = 0x02,
};

enum : int32_t { TQ_OVL_RESULT = 92 };

extern "C" {
// The phase bit, kept beside the game-wide state.
extern int16_t tqPhaseCopy;

GWSYSTEM* tqBoardCreate(int32_t board, tqBoardCreateHook createHook, tqBoardHook killHook);
void tqBoardStartNew(int32_t board);
void tqBoardStartSolo(int32_t team, int32_t settingsBit0, int32_t settingsBits3to5,
                      int32_t lastTurn, int32_t handicap0, int32_t handicap1, int32_t handicap2,
                      int32_t handicap3);
void tqBoardSoloNew(int32_t a, int32_t b, int32_t c);
void tqBoardInit(void);
void tqBoardMainProc(void);
void tqBoardMainProcEnd(void);
void tqBoardTurnEnd(void);
void tqBoardPhaseToggle(void);
int32_t tqBoardPhaseCheck(void);
[[noreturn]] void tqBoardPhaseRestart(void);
int32_t tqBoardResumeCheck(void);
void tqBoardOvlSet(int32_t overlay);
void tqBoardPhaseHookDefault(void);
void tqBoardKill(void);
void tqBoardObjKill(void);

void tqBoardPhaseHookSet(tqBoardHook hook);
void tqBoardLightHookSet(tqBoardLightHook hook, tqBoardLightHook hook2);
void tqBoardScriptHookSet(tqBoardHook hook);
void tqBoardTurnHookSet(tqBoardHook hook);
void tqBoardTurnEndHookSet(tqBoardHook hook);
void tqBoardParamASet(int32_t value);
void tqBoardParamBSet(int32_t value);
int32_t tqBoardParamAGet(void);
int32_t tqBoardParamBGet(void);
void tqBoardLightReset(void);
void tqBoardLightHookRun(int32_t a, int32_t b, int32_t c);
void tqBoardNop(void);
void tqBoardNop2(void);

// The board's object manager and main process (null while no board runs), the requested
// next overlay (-1 none), and the markers create leaves.
KYPROCESS* tqBoardObjManGet(void);
KYPROCESS* tqBoardMainProcGet(void);
int32_t tqBoardNextOvlGet(void);
int32_t tqBoardNewGameGet(void);
int32_t tqBoardFromSaveGet(void);

// Board objects stopped (game flag 0x10017).
void tqBoardStopSet(void);
void tqBoardStopClear(void);
int32_t tqBoardStopCheck(void);

int32_t tqDataDirReadAsync(uint32_t dir);
void tqDataDirReadWait(int32_t handle);
void tqBoardDataCloseAll(void);

// The end watcher. A caller of tqBoardEndRequest then sleeps until it is killed.
void tqBoardEndWatchCreate(void);
void tqBoardEndWatchProc(void);
void tqBoardEndWatchEnd(void);
void tqBoardEndRequest(void);
int32_t tqBoardClosing(void);
KYPROCESS* tqBoardEndWatchGet(void);

// Zeroed or cache-flushed blocks; a block that cannot be had is fatal.
void* tqMemAllocZero(uint32_t size);
void* tqMemAllocZeroH2(uint32_t size, uint32_t tag);
void* tqMemAllocFlush(uint32_t size);
void* tqMemAllocFlushH2(uint32_t size);
void* tqMemAllocFlushH2Tag(uint32_t size, uint32_t tag);
}

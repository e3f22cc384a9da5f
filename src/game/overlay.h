// The overlay system: every game screen is a numbered overlay, switched by call, jump
// and return through a 16-deep history and started by the overlay process.
#pragma once

#include "runtime/memory/process.h"

#include <cstdint>

extern "C" {
// One row of the overlay table: the module file and a reserved word.
struct OMOVLTBL {
    const char* path;
    uint64_t reserved;
};

struct OMOVLHIS {
    int32_t overlay;
    int32_t event;
    uint32_t status;
};

enum { OM_OVL_HISTORY = 16, OM_OVL_COUNT = 131 };

// The 131 rows, then a row with a null path.
extern const OMOVLTBL omOvlTbl[];

// Raised when the player quits a minigame pause; the overlay kill clears it.
extern int16_t omSysExitReq;
// While non-zero the overlay process starts no pending overlay; the sound start-up
// clears it.
extern uint8_t omOvlStartHold;

void omOvlSysInit(int16_t priority, const OMOVLTBL* table, int32_t count, int32_t first);
void omOvlCallEx(int32_t overlay, int16_t unload, int32_t event, uint32_t status);
void omOvlJumpEx(int32_t overlay, int16_t unload, int32_t event, uint32_t status);
void omOvlReturnEx(int16_t levels, int16_t unload);
void omOvlHisChg(int32_t levels, int32_t overlay, int32_t event, uint32_t status);
OMOVLHIS* omOvlHisGet(int32_t levels);
int32_t omCurrentOvlGet(void);
void omOvlKill(int16_t unload);

// The history's top index (-1 when empty), and its replacement.
int32_t omOvlHisDepthGet(void);
void omOvlHisDepthSet(int32_t depth);
// The overlay a switch is pending for, -1 when none.
int32_t omOvlPendingGet(void);
// The event number and status word the current overlay was entered with.
int32_t omOvlEventGet(void);
uint32_t omOvlStatGet(void);
// The overlay process: every overlay's processes are its children.
KYPROCESS* omOvlProcGet(void);

// The overlay process and one round of it.
void omOvlProc(void);
void omOvlProcRound(void);
// What the next round does: wait for the overlay's processes, wait one frame, or start
// the pending overlay (after one frame).
enum { OM_OVL_WAIT_CHILDREN, OM_OVL_IDLE, OM_OVL_START };
int32_t omOvlProcNext(void);
// Starts the pending overlay: the part of a round after its frame's wait.
void omOvlStartPending(void);
}

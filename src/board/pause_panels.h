// The board's pause screen and the status panels, as the rest of the board calls them.
#pragma once

#include <cstdint>

// Told when the pause screen opens (0) and closes (1).
typedef void (*tqPauseHook)(int32_t flag);

enum { TQ_PAUSE_HOOKS = 32 };

extern "C" {
// Appends a hook and answers its index; removes the first entry equal to the hook and
// answers the new count (the unchanged count when it is not listed).
int32_t tqPauseHookAdd(tqPauseHook hook);
int32_t tqPauseHookDel(tqPauseHook hook);
void tqPauseLockSet(int32_t on);
void tqPauseInit(void);
// The player who may open the pause screen now, -1 none.
int32_t tqPauseCheck(void);
void tqPauseOpen(int32_t player);
// True while the pause screen is open.
int32_t tqPauseActive(void);
void tqStatusCreate(void);
void tqStatusKill(void);
void tqStatusDispAll(int32_t on);
void tqStatusSlide(int32_t on);
void tqStatusSpaceKindReset(void);
// The status panel's colour for the kind of space the player landed on.
void tqStatusSpaceKindSet(int32_t player, int32_t kind);
}

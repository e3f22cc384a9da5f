// The board's pause screen and the status panels, as the rest of the board calls them.
#pragma once

#include <cstdint>

extern "C" {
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
}

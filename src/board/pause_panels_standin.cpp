// Stand-in for the board's pause screen and status panels until they are built: nobody
// may open the pause screen, no panel shows.
#include "src/board/pause_panels.h"

extern "C" {
void tqPauseLockSet(int32_t) {}
void tqPauseInit(void) {}
int32_t tqPauseCheck(void) {
    return -1;
}
void tqPauseOpen(int32_t) {}
int32_t tqPauseActive(void) {
    return 0;
}
void tqStatusCreate(void) {}
void tqStatusKill(void) {}
void tqStatusDispAll(int32_t) {}
void tqStatusSlide(int32_t) {}
void tqStatusSpaceKindReset(void) {}
}

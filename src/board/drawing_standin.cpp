// Stand-in for the board's drawing until it is built: no capture wipe, and the space,
// glow and coin hooks draw nothing.
#include "src/board/drawing.h"

extern "C" {
void tqBoardWipeInit(void) {}
void tqBoardWipeKill(void) {}
int32_t tqBoardWipeBusy(void) {
    return 0;
}
void tqMasuDrawHook(KY3DMODEL*, Mtx34) {}
void tqMasuGlowDrawHook(KY3DMODEL*, Mtx34) {}
void tqCoinEffDraw(KY3DMODEL*, Mtx34) {}
}

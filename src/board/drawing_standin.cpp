// Stand-in for the board's drawing until it is built: no capture wipe, and the coin
// hooks draw nothing.
#include "src/board/drawing.h"

extern "C" {
void tqBoardWipeInit(void) {}
void tqBoardWipeKill(void) {}
int32_t tqBoardWipeBusy(void) {
    return 0;
}
void tqCoinEffDraw(KY3DMODEL*, Mtx34) {}
}

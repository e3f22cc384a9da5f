// Stand-in for the board's drawing until it is built: no capture wipe, no space draws.
#include "src/board/drawing.h"

extern "C" {
void tqBoardWipeInit(void) {}
void tqBoardWipeKill(void) {}
void tqMasuDrawHook(KY3DMODEL*, Mtx34) {}
void tqMasuGlowDrawHook(KY3DMODEL*, Mtx34) {}
}

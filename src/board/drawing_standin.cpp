// Stand-in for the board's drawing until it is built: no capture wipe.
#include "src/board/drawing.h"

extern "C" {
void tqBoardWipeInit(void) {}
void tqBoardWipeKill(void) {}
}

// Stand-in for the board's drawing until it is built: no capture wipe, and the dice
// blocks' hit effects neither move nor draw, and the effect layers send nothing to GX.
#include "src/board/drawing.h"

extern "C" {
void tqBoardWipeInit(void) {}
void tqBoardWipeKill(void) {}
void tqDiceBurstPrepare(tqDiceWork*) {}
void tqDiceBurstDraw(KY3DMODEL*, Mtx34) {}
void tqDiceConfettiHook(KY3DMODEL*, tqEffWork*, Mtx34, int32_t) {}
void tqDiceSparkHook(KY3DMODEL*, tqEffWork*, Mtx34, int32_t) {}
void tqEffGxDraw(KY3DMODEL*, const tqEffWork*, Mtx34) {}
void tqScreenDimDraw(KY3DMODEL*, Mtx34) {}
void tqGridBurstDraw(KY3DMODEL*, Mtx34) {}
}

// Stand-in for the board's drawing until it is built: no capture wipe (only the engine
// wipe is busy or held), the dice blocks' hit effects neither move nor draw, the effect
// layers send nothing to GX, and the space, glow and coin hooks draw nothing.
#include "src/board/drawing.h"
#include "src/game/wipe.h"

extern "C" {
void tqBoardWipeInit(void) {}
void tqBoardWipeKill(void) {}
int32_t tqBoardWipeBusy(void) {
    return KyWipeStatGet() != 0;
}
int32_t tqBoardWipeHeld(void) {
    return KyWipeCheck() != 0;
}
void tqBoardWipeIn(int32_t, int32_t) {}
void tqBoardWipeOut(int32_t, int32_t) {}
void tqDiceBurstPrepare(tqDiceWork*) {}
void tqDiceBurstDraw(KY3DMODEL*, Mtx34) {}
void tqDiceConfettiHook(KY3DMODEL*, tqEffWork*, Mtx34, int32_t) {}
void tqDiceSparkHook(KY3DMODEL*, tqEffWork*, Mtx34, int32_t) {}
void tqEffGxDraw(KY3DMODEL*, const tqEffWork*, Mtx34) {}
void tqScreenDimDraw(KY3DMODEL*, Mtx34) {}
void tqGridBurstDraw(KY3DMODEL*, Mtx34) {}
void tqMasuDrawHook(KY3DMODEL*, Mtx34) {}
void tqMasuGlowDrawHook(KY3DMODEL*, Mtx34) {}
void tqCoinEffDraw(KY3DMODEL*, Mtx34) {}
}

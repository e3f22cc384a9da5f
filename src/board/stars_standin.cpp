// Stand-in for the stars until they are built: no star objects or star spaces. The star
// bits and the star slot are game-wide fields and are kept.
#include "src/board/events.h"

#include "src/game/gamework.h"

extern "C" {
void tqStarObjInit(void) {}
void tqStarObjKill(void) {}
void tqStarBitsClear(void) {
    GwSystem.starBits = 0;
}
void tqMapByteLowSet(int32_t n) {
    GwSystem.board = static_cast<uint8_t>((GwSystem.board & ~7) | (n & 7));
}
int32_t tqStarSlotGet(void) {
    return GwSystem.board & 7;
}
int32_t tqStarSpaceSet(int32_t) {
    return 0;
}
void tqStarBuyHookSet(tqStarHook) {}
void tqStarSpaceExec(int32_t, int32_t) {}
void tqStarObjDispAll(int32_t) {}
void tqStarObjDispBySpace(int32_t, int32_t) {}
void tqStarRelocate(void) {}
}

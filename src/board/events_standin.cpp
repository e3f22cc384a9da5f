// Stand-in for the board events until they are built: no stars, host, map view, shops,
// taunts, phase banner or single-player mode. The star bits and the star slot are
// game-wide fields and are kept.
#include "src/board/events.h"

#include "src/game/gamework.h"

extern "C" {
void tqMenuFirstRowEnable(int32_t) {}
void tqStarHostInit(void) {}
void tqStarHostNop(void) {}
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
void tqMapViewCreate(int32_t) {}
void tqMapViewKill(void) {}
void tqShopCreate(uint32_t) {}
void tqTauntCreate(void*, int32_t) {}
void tqTauntKill(void) {}
void tqTurnBannerCreate(void) {}
int32_t tqTurnBannerActive(void) {
    return 0;
}
void tqTurnBannerClose(void) {}
void tqSoloSetup(int32_t, int32_t, int32_t) {}
void tqSoloCreate(void) {}
void tqSoloKill(void) {}
int32_t tqSoloTurnExec(int32_t) {
    return 1;
}
// Nothing suggested.
int32_t tqSoloEventNotify(int32_t, int32_t) {
    return -1;
}
void tqModelFxTv02Create(int16_t) {}
void tqModelFxTv02ParamSet(int16_t, int32_t, float, int32_t) {}
void tqSoloSpaceEvent(int32_t, int32_t) {}
void tqShopExec(int32_t, int32_t) {}
void tqStarSpaceExec(int32_t, int32_t) {}
void tqSoloGameOver(void) {}
int32_t tqSoloCharGet(void) {
    return -1;
}
int32_t tqMenuOpen(int32_t, int32_t) {
    return 0;
}
int32_t tqSoloMgCheck(int32_t) {
    return 0;
}
int32_t tqSoloMgCount(void) {
    return 0;
}
}

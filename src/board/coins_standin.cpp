// Stand-in for the coins on the board until they are built: entries hold nothing, and
// adding coins changes the player's count at once.
#include "src/board/coins.h"
#include "src/board/players.h"

extern "C" {
void tqCoinInit(void) {}
void tqCoinKill(void) {}
uint16_t tqCoinEffAlloc(void) {
    return 0;
}
uint16_t tqCoinEffAllocNum(uint32_t, uint8_t) {
    return 0;
}
void tqCoinEffFree(uint16_t) {}
void tqCoinEffBurstFree(uint16_t) {}
void tqCoinEffPosSet(uint16_t, float, float, float) {}
void tqCoinEffPosSetV(uint16_t, const Vec3*) {}
void tqCoinEffVelSet(uint16_t, float, float, float) {}
void tqCoinEffVelSetV(uint16_t, const Vec3*) {}
void tqCoinEffAccelSet(uint16_t, float, float, float) {}
void tqCoinEffAccelSetV(uint16_t, const Vec3*) {}
void tqCoinEffDispSet(uint16_t, int32_t) {}
void tqCoinEffCameraSet(uint16_t, int16_t) {}
int32_t tqCoinAdd(int32_t player, int32_t amount) {
    tqPlayerCoinAdd(player, amount);
    return amount;
}
}

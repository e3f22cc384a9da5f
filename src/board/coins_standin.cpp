// Stand-in for the coins on the board until they are built: entries hold nothing.
#include "src/board/coins.h"

extern "C" {
void tqCoinInit(void) {}
void tqCoinKill(void) {}
uint16_t tqCoinEffAllocNum(uint32_t, uint8_t) {
    return 0;
}
void tqCoinEffFree(uint16_t) {}
void tqCoinEffPosSetV(uint16_t, const Vec3*) {}
void tqCoinEffVelSetV(uint16_t, const Vec3*) {}
void tqCoinEffAccelSetV(uint16_t, const Vec3*) {}
void tqCoinEffDispSet(uint16_t, int32_t) {}
void tqCoinEffCameraSet(uint16_t, int16_t) {}
}

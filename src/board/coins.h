// Coins on the board, as the rest of the board calls them.
#pragma once

#include "graphics/gx_front/gxmath.h"

#include <cstdint>

extern "C" {
void tqCoinInit(void);
void tqCoinKill(void);

// Coin effect entries by handle.
uint16_t tqCoinEffAllocNum(uint32_t picture, uint8_t style);
void tqCoinEffFree(uint16_t handle);
void tqCoinEffPosSetV(uint16_t handle, const Vec3* pos);
void tqCoinEffVelSetV(uint16_t handle, const Vec3* rot);
void tqCoinEffAccelSetV(uint16_t handle, const Vec3* scale);
void tqCoinEffDispSet(uint16_t handle, int32_t on);
void tqCoinEffCameraSet(uint16_t handle, int16_t mask);
}

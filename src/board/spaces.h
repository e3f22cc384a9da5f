// The board's spaces, as the rest of the board calls them.
#pragma once

#include "graphics/gx_front/gxmath.h"

#include <cstdint>

extern "C" {
void tqMasuInit(uint32_t dataNum);
void tqMasuKill(void);
// Every game-wide per-space capsule entry to -1.
void tqMasuCapsuleClear(void);
void tqMasuLandCountClear(int32_t player);
void tqMasuPosGet(int32_t space, Vec3* out);
}

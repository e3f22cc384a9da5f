// The game's two random generators.
#pragma once

#include <cstdint>

extern "C" {
uint32_t KyRand(void);
// In [0, 1).
float KyRandF(void);
// 0 when n is 0.
uint32_t KyRandMod(uint32_t n);
uint8_t KyRandByte(void);

extern uint32_t KyRandState;
extern uint32_t KyRandByteSeed;
}

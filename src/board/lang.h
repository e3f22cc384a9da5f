// The board's language: data numbers of directories 5 and 8 redirected to the language's
// directory, the banner directory kept in ARAM, sprite reads and the analog sticks.
#pragma once

#include "src/game/anm_native.h"

#include <cstdint>

extern "C" {
int32_t tqLangIndexGet(void);
int32_t tqLangIndexSet(int32_t lang);
uint32_t tqDataNumMap(uint32_t num);
uint32_t tqDataNumMap8(uint32_t num);
uint32_t tqMapDirGet(int32_t lang);
void tqLangDataLoad(void);
int16_t tqSprAnimRead(uint32_t num, int16_t pri, KYANM** animOut, int16_t* sprOut);
int8_t tqStickXGet(int32_t port);
int8_t tqStickYGet(int32_t port);
}

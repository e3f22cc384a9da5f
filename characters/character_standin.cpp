// Stand-in for the character manager until it is built: no character has a model.
#include "characters/character.h"

extern "C" void CharModelKill(int32_t) {}

extern "C" void CharDataReleaseAll(int16_t) {}

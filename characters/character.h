// The character manager's calls that the overlays make.
#pragma once

#include <cstdint>

extern "C" {
// Kills a character's model, motions, process and effect models; -1: every character and
// the shared effect models.
void CharModelKill(int32_t character);
// Prepares the character records once, when the boot screen sets up.
void CharManInit(void);
}

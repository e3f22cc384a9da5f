// Effect sprites.
#pragma once

extern "C" {
// Creates the effect group for the starting overlay.
void KyESprInit(void);
}

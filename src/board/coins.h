// Coins on the board, as the rest of the board calls them.
#pragma once

#include <cstdint>

extern "C" {
void tqCoinInit(void);
void tqCoinKill(void);
// Landing rewards: blue +3, red -3, an own capsule +5 (tripled while the coin byte is 1).
void tqMasuBlueExec(int32_t player);
void tqMasuRedExec(int32_t player);
void tqMasuOwnCapsuleExec(int32_t player);
}

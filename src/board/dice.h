// The dice and the board effect objects, as the rest of the board calls them.
#pragma once

#include <cstdint>

extern "C" {
void tqDiceInit(void);
void tqDiceKillAll(void);
void tqEffInit(void);
void tqEffExit(void);
// The hit on a player's dice block (-1 the block of no player).
void tqDiceHit(int32_t player);
// Kills the dice effect object of a player's dice slot.
void tqDiceEffKill(int32_t player);
}

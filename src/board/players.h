// The board players, as the rest of the board calls them.
#pragma once

#include "graphics/gx_front/gxmath.h"

#include <cstdint>

extern "C" {
void tqPlayerInit(int32_t newGame);
void tqPlayerKill(void);
// Coins of the player (its team's pool in a team game), and of a team's pool.
void tqPlayerCoinSet(int32_t player, int32_t coins);
int32_t tqPlayerCoinGet(int32_t player);
void tqTeamCoinSet(int32_t team, int32_t coins);
// The player's board model (-1 none) and its position.
uint16_t tqPlayerModelGet(int32_t player);
void tqPlayerPosGet(int32_t player, Vec3* out);
}

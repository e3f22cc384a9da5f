// What the coin files share: the pool table's kept cells, the models behind the entries
// and the number display slots.
#pragma once

#include "src/board/coins/coins.h"

namespace tqcoin {
// Entry of a valid handle with its pool and index; null for anything else.
tqCoinEff* entry_of(uint16_t handle, tqCoinPool** pool = nullptr, int32_t* index = nullptr);
uint16_t alloc(uint32_t slot, uint8_t style);
// A new zeroed pool in the first empty cell, -1 with the table full.
int32_t pool_make();
// Frees every pool; the next board logs a full table again.
void pools_free_all();
// The pools that stay for the whole board (tqCoinProc makes them), -1 before.
void pools_keep_set(int32_t a, int32_t b);
void pools_free_unused();
void fly_reset();
void fly_kill_all();
void fly_idle_free();
void num_reset();
} // namespace tqcoin

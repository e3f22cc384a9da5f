// Which host addresses belong to the game: the arena, the coroutine pool and
// the image's writable data.
#pragma once

#include <cstdint>

extern "C" {
// True when [addr, addr + len) lies wholly inside memory the game owns.
bool jbx_game_memory_owns(uint64_t addr, uint64_t len);
}

// The CARD interface the game and the port call (memory-card back ends).
#pragma once

#include <cstdint>

extern "C" {
void CARDSetBasePath(const char* folder, int32_t slot);
void CARDInit(const char* game_code, const char* maker_code);
int32_t CARDProbeCard(int32_t slot, int32_t* mem_size, int32_t* sector_size);
}

// Converters between the game-wide records in memory (native numbers, bit-fields from the
// least significant bit) and their card form (big-endian, bit-fields from the most
// significant bit). Each fills the whole destination, given first; the source is not changed.
#pragma once

#include <cstdint>

#include "src/game/gamework.h"

extern "C" {
enum : uint32_t {
    SAVE_COMMON_SIZE = 1488,
    SAVE_SYSTEM_SIZE = 704,
    SAVE_PLAYER_SIZE = 264,
};

void save_common_load(GWCOMMON* record, const uint8_t* card);
void save_common_store(uint8_t* card, const GWCOMMON* record);
void save_system_load(GWSYSTEM* record, const uint8_t* card);
void save_system_store(uint8_t* card, const GWSYSTEM* record);
void save_player_load(GWPLAYER* record, const uint8_t* card);
void save_player_store(uint8_t* card, const GWPLAYER* record);
}

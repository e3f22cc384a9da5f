// The models of the players' turns: the junction arrow and the toll gate with its two
// motions in the board directory (the host of the game start is the host's content).
#pragma once

#include "tools/archive/archive_encode.h"

#include <cstdint>
#include <map>

namespace jbx::contentpack {

enum : int { GATE_MOTION_FRAMES = 40 };

// Board directory files 0 (arrow), 8 (gate), 9 and 10 (its standing and walking motions).
void board_turn_files_add(std::map<uint16_t, archive::StoredFile>& files);

} // namespace jbx::contentpack

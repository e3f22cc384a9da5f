// The models of the players' turns: the junction arrow and the toll gate with its two
// motions in the board directory, and the host of the game start with its motions.
#pragma once

#include "tools/archive/archive_encode.h"

#include <cstdint>
#include <map>

namespace jbx::contentpack {

enum : int { HOST_DIR = 0x11, GATE_MOTION_FRAMES = 40, HOST_MOTION_FRAMES = 30 };

// Board directory files 0 (arrow), 8 (gate), 9 and 10 (its standing and walking motions).
void board_turn_files_add(std::map<uint16_t, archive::StoredFile>& files);
// The host directory: file 0 the host, files 1-23 its motions.
std::map<uint16_t, archive::StoredFile> host_files();

} // namespace jbx::contentpack

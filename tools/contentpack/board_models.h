// The board's coin models and the sparkle of the flying coins, in the board directory
// (and the same in the language-1 one, beside the board's screen pictures).
#pragma once

#include "tools/archive/archive_encode.h"

#include <array>
#include <cstdint>
#include <map>

namespace jbx::contentpack {

// Material colour of a coin model slot (0-13) at a style frame: (16 s + 8, 100 f + 20,
// 200), so every slot and style reads back as its own colour.
std::array<uint8_t, 3> board_coin_color(int slot, int frame);

// The board directory's coin files by file index.
std::map<uint16_t, archive::StoredFile> board_files();

} // namespace jbx::contentpack

// The board's own models and pictures: the coin, coin sign models and the sparkle of
// the flying coins, in the English board directory and the same in the other one.
#pragma once

#include "tools/archive/archive_encode.h"

#include <array>
#include <cstdint>
#include <map>

namespace jbx::contentpack {

enum : uint32_t { BOARD_DIR = 0x05, BOARD_US_DIR = 0x06 };

// Material colour of a coin model slot (0-13) at a style frame: (16 s + 8, 100 f + 20,
// 200), so every slot and style reads back as its own colour.
std::array<uint8_t, 3> board_coin_color(int slot, int frame);

// The board directory's files by file index.
std::map<uint16_t, archive::StoredFile> board_files();

// The two board directories by directory index.
std::map<int, archive::Bytes> board_archives();

} // namespace jbx::contentpack

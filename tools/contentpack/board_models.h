// The board's coin and star models and the sparkle of the flying coins, in the board
// directory (and the same in the language-1 one, beside the board's screen pictures).
#pragma once

#include "tools/archive/archive_encode.h"
#include "tools/contentpack/vxm_writer.h"

#include <array>
#include <cstdint>
#include <map>

namespace jbx::contentpack {

// Material colour of a coin model slot (0-13) at a style frame: (16 s + 8, 100 f + 20,
// 200), so every slot and style reads back as its own colour.
std::array<uint8_t, 3> board_coin_color(int slot, int frame);

// The star models: a lit 100 x 100 quad facing +z in the colour, ambient 0.
constexpr std::array<uint8_t, 3> BOARD_STAR_COLOR{200, 180, 40};
constexpr std::array<uint8_t, 3> NIGHT_STAR_COLOR{90, 60, 200};
enum : uint16_t { NIGHT_STAR_DIR = 0x0E, NIGHT_STAR_FILE = 0x20 };
Vxm star_model(std::array<uint8_t, 3> color);

// The model effects' textures (files 0x67-0x69): the ramp's upper half is (0, 120, 0),
// its lower half black; the highlight is clear; the sphere map is opaque (0, 200, 0).
enum : uint16_t { FX_RAMP_FILE = 0x67, FX_HILITE_FILE = 0x68, FX_SPHERE_FILE = 0x69 };
constexpr uint8_t FX_RAMP_GREEN = 120;
constexpr std::array<uint8_t, 3> FX_SPHERE_COLOR{0, 200, 0};

// The board directory's coin and star files by file index.
std::map<uint16_t, archive::StoredFile> board_files();

} // namespace jbx::contentpack

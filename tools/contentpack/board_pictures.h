// The board archive's screen pictures (directory 5, and the same in the language-1
// directory 6): the banners, the phase gauge and the turn counter, each one 64 x 32
// picture of a solid colour of its own so a picture of the screen tells them apart.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <vector>

namespace jbx::contentpack {

enum : uint32_t {
    BOARD_DIR = 5,
    BOARD_LANG1_DIR = 6,
    BOARD_PICTURE_W = 64,
    BOARD_PICTURE_H = 32,
};

// File index -> ANM bytes of the directory's pictures.
std::map<uint16_t, std::vector<uint8_t>> board_pictures(uint32_t dir);
// The colour of a picture: (directory x 40, file, 200 - 40 x bank).
std::array<uint8_t, 3> board_picture_color(uint32_t dir, uint16_t file, int bank);
// How many banks the file's animation has (0 for files that are not pictures here).
int board_picture_banks(uint16_t file);

} // namespace jbx::contentpack

// The board archive's screen pictures (directory 5, and the same in the language-1
// directory 6): the status panels, the banners, the phase gauge and the turn counter,
// each one 64 x 32 picture of a solid colour of its own so a picture of the screen tells
// them apart; the panels' faces are 16 x 16 in a colour of their character. The pause
// screen's pictures live in directory 8 (language 1: 9) the same way. The roulette's
// pictures (0x75-0x82) and the map view's icons (0xA6-0xAF) are 8 x 8, the roulette's
// pointer (0x76) 8 x 32, the coin (0x26, the status panels' and the shop's) 16 x 16.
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
    PAUSE_DIR = 8,
    PAUSE_LANG1_DIR = 9,
    STATUS_FACE_FIRST = 0x36,
    STATUS_FACES = 14,
    BOARD_COIN_FILE = 0x26,
};

// File index -> ANM bytes of the directory's pictures.
std::map<uint16_t, std::vector<uint8_t>> board_pictures(uint32_t dir);
// The colour of a picture: (directory x 40, file, 200 - 40 x bank).
std::array<uint8_t, 3> board_picture_color(uint32_t dir, uint16_t file, int bank);
// How many banks the file's animation has (0 for files that are not pictures here).
int board_picture_banks(uint16_t file);
// The colour of character c's status-panel face.
std::array<uint8_t, 3> status_face_color(int character);
// File index -> ANM bytes of the pause screen's pictures, and their bank counts.
std::map<uint16_t, std::vector<uint8_t>> pause_pictures(uint32_t dir);
int pause_picture_banks(uint16_t file);

} // namespace jbx::contentpack

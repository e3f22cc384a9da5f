// The letter and digit sprites of the minigame shows (directory 0x24, "data/gamemes.bin"):
// the countdown's ring and digit animation, one glyph per letter, digit and mark the text
// builders read, and small placeholders for the other files.
#pragma once

#include "tools/contentpack/anm_writer.h"

#include <array>
#include <cstdint>
#include <vector>

namespace jbx::contentpack {

enum : uint32_t {
    LETTER_DIR = 0x24,
    LETTER_FILES = 0x7D,
    LETTER_RING = 0x02,
    LETTER_DIGITS = 0x03, // banks 0-9, one digit cell each
    LETTER_RECORD_DIGITS = 0x07, // banks 0-9, then the two separators
    LETTER_GLYPH = 16,    // glyph side
    LETTER_DIGIT_CELL = 16,
};

// The marker colour of a glyph file (RGBA): red is the file index, so a sprite tells which
// file it shows.
std::array<uint8_t, 4> letter_color(uint32_t index);
// The colour of the digit animation's cell d.
std::array<uint8_t, 4> letter_digit_color(int digit);
// True for the files the builders and the countdown read (the others are placeholders).
bool letter_is_glyph(uint32_t index);
std::vector<std::vector<uint8_t>> letter_archive_files();
std::vector<uint8_t> letter_archive();

} // namespace jbx::contentpack

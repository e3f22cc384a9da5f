// The message-file writer: directories of zero-terminated texts, with knobs for the
// offsets the loader checks, and the pack's six language files.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace jbx::contentpack {

using MesText = std::vector<uint8_t>; // without its terminator

struct MesDir {
    std::vector<MesText> messages;
    std::optional<uint32_t> count;                        // knob: the stored count
    std::vector<std::pair<size_t, uint32_t>> offset_over; // knob: message index, stored offset
};

struct MesFile {
    std::vector<MesDir> dirs;
    std::optional<uint32_t> count;                        // knob: the stored directory count
    std::vector<std::pair<size_t, uint32_t>> offset_over; // knob: directory index, stored offset
};

std::vector<uint8_t> write_mes(const MesFile& file);
MesText mes_text(const std::string& s);

// Message ids of the pack that tests and the save flows use.
enum : uint32_t {
    MES_DICE_DIR = 0x26, // 0x260000-0x26000F (the map view's from 0x260005)
    MES_GATE_DIR = 0x29, // 0x290000 the toll question, 0x290001-0x290003 its outcomes
    MES_HOST_START_DIR = 0x2C, // 0x2C0000-0x2C0010, the game start
    MES_STAR_DIR = 0x27, // 0x270000-0x270010
    MES_STAR_HOST_DIR = 0x2D, // 0x2D0000-0x2D0016, 0x2D0000 a two-answer choice
    MES_PAUSE_MENU_DIR = 0x28, // 0x280000-0x28002B
    MES_CAPSULE_DESC_DIR = 0x36, // "Capsule %d", kinds 0-0x34
    MES_CAPSULE_KIND_DIR = 0x35, // 0x350000-0x350005 the swap's and the star carry's lines
    MES_CAPSULE_FX_DIR = 0x37, // 0x370039 the coin shower's line
    MES_SHOP_DIR = 0x39, // 0x390000-0x39001D, day from 0, night from 0x0E
    MES_CAPSULE_NAME_DIR = 0x38, // "Capsule %d name"
    MES_DISPENSER_DIR = 0x3A,    // 0x3A0000-0x3A0004, insert 0 a description
    MES_TEST_DIR = 0x4B,
    MES_DIR_COUNT = 0x4C,
};
// The pack's message file of a language (0..5): directories 0..0x4A of the game, then
// the test directory 0x4B whose messages use every text code.
MesFile pack_messages(int lang);
// The test directory's messages, by index.
enum : uint32_t {
    MES_TEST_EVERY_CODE = 0, // every code once
    MES_TEST_TWO_PAGES = 1,  // two pages of plain text
    MES_TEST_CHOICES = 2,    // two entries on one row and one below
    MES_TEST_PLURAL = 3,     // "You have <insert 1> coin."
    MES_TEST_PLAIN = 4,      // "ab"
    MES_TEST_THREE_PAGES = 5, // "One", page, "Two", page, "Three"
};
std::vector<uint8_t> pack_message_file(int lang);
const char* mes_file_name(int lang);

// Seed inputs of the parser's fuzz target and the text walker's, as {name, bytes}.
std::vector<std::pair<std::string, std::vector<uint8_t>>> mes_seed_files();
std::vector<std::pair<std::string, std::vector<uint8_t>>> mes_text_seeds();

} // namespace jbx::contentpack

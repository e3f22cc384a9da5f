// The single-player board mode's content: the marker pictures (directory 0xA), the
// sparkle, burst, firework and box sheets of the board directories, the guide's motions
// and the alarm (directory 0xE), the players' short scene motions and the mode's
// message directories (0x2B, and the board names of directory 2).
#pragma once

#include "tools/archive/archive_encode.h"
#include "tools/contentpack/mes_writer.h"

#include <array>
#include <cstdint>
#include <map>
#include <vector>

namespace jbx::contentpack {

enum : uint32_t {
    SOLO_DIR = 0x0A,
    SOLO_MARKER_BANKS = 12,
    SOLO_MES_DIR = 0x2B,
    SOLO_MES_COUNT = 0x2E,
    SOLO_MOTION_FRAMES = 30,
};

// The colour of bank b of the marker pictures.
std::array<uint8_t, 3> solo_marker_color(int bank);
// Adds the mode's pictures and models to the screen archives' directories.
void solo_files_add(std::map<int, std::map<uint16_t, archive::StoredFile>>& dirs);
// The players' scene motions (data number -> file), short and finite, in the character
// archives.
std::map<uint32_t, std::vector<uint8_t>> solo_motion_files();
// Message directory 2 or 0x2B; false for any other.
bool solo_mes_dir(uint32_t d, MesDir* out);

} // namespace jbx::contentpack

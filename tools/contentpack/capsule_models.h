// The capsule directory's models: a capsule (file 0) with a 30-frame turn as its own
// motion, the small display model (file 1) of the shop and the effects, the effects'
// shared sprites and the debug tools' marker; the capsule character directory's
// placeholder and the warp tool's cursor in the board directories.
#pragma once

#include "tools/archive/archive_encode.h"

#include <cstdint>
#include <map>
#include <vector>

namespace jbx::contentpack {

enum : uint32_t {
    CAPSULE_DIR = 0x0C,
    CAPSULE_MOTION_FRAMES = 30,
    CAPSULE_DISP_HALF = 10, // the display model's quad stands from -10 to 10
    CAPSULE_CHAR2_DIR = 0x0F,
    CAPSULE_ANIM_31 = 0x31, // 4 banks
    CAPSULE_ANIM_35 = 0x35,
    CAPSULE_ANIM_37 = 0x37,
    CAPSULE_ANIM_38 = 0x38, // 4 banks
    CAPSULE_MARKER = 0x44,
    CAPSULE_MARKER_HALF = 5,
    CAPSULE_SPRITE_SIZE = 8,
    CAPSULE_CURSOR_FILE = 1, // in both board directories
};

// Adds the capsule models to the capsule directory's files.
void capsule_files_add(std::map<uint16_t, archive::StoredFile>& files);
void capsule_char_files_add(std::map<uint16_t, archive::StoredFile>& files);
// The warp cursor, an 8 x 8 opaque white picture.
std::vector<uint8_t> capsule_cursor_picture();

} // namespace jbx::contentpack

// The capsule directory's models: a capsule (file 0) with a 30-frame turn as its own
// motion, the small display model (file 1) of the shop and the effects, the effects'
// shared sprites and the families' own (8 x 8 opaque white; 0x39 8 x 32), the debug
// tools' marker, the dispenser (0x21) with a 60-frame turn and the ring's 16 x 16 arrow
// picture (0x26); the capsule character directory's placeholder and the warp tool's cursor
// in the board directories; the dice capsules' fly-in models (0x45-0x48); the first
// capsule character directory's vehicle, carrier (with its hook 100 below the root) and its
// two looping motions, and the platform.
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
    CAPSULE_CHAR0_DIR = 0x0D,
    CAPSULE_CHAR2_DIR = 0x0F,
    CAPSULE_ANIM_29 = 0x29,
    CAPSULE_ANIM_2E = 0x2E,
    CAPSULE_ANIM_2F = 0x2F,
    CAPSULE_FLY_FIRST = 0x45, // the fly-in models 0x45-0x48
    CAPSULE_FLY_LAST = 0x48,
    CAPSULE_VEHICLE_FILE = 0,
    CAPSULE_CARRIER_FILE = 1,
    CAPSULE_CARRIER_MOTION_FIRST = 2, // 2 and 3
    CAPSULE_CARRIER_FRAMES = 30,
    CAPSULE_CARRIER_HOOK_DROP = 100,
    CAPSULE_PLATFORM_FILE = 4,
    CAPSULE_ANIM_31 = 0x31, // 4 banks
    CAPSULE_ANIM_32 = 0x32,
    CAPSULE_ANIM_33 = 0x33,
    CAPSULE_ANIM_35 = 0x35,
    CAPSULE_ANIM_37 = 0x37,
    CAPSULE_ANIM_38 = 0x38, // 4 banks
    CAPSULE_ANIM_39 = 0x39, // 8 x 32: four quarters stacked
    CAPSULE_MARKER = 0x44,
    CAPSULE_MARKER_HALF = 5,
    CAPSULE_DISPENSER_FILE = 0x21,
    CAPSULE_DISPENSER_FRAMES = 60,
    CAPSULE_ARROW_FILE = 0x26,
    CAPSULE_ARROW_SIZE = 16,
    CAPSULE_SPRITE_SIZE = 8,
    CAPSULE_CURSOR_FILE = 1, // in both board directories
};

// Adds the capsule models to the capsule directory's files.
void capsule_files_add(std::map<uint16_t, archive::StoredFile>& files);
void capsule_char_files_add(std::map<uint16_t, archive::StoredFile>& files);
void capsule_char0_files_add(std::map<uint16_t, archive::StoredFile>& files);
// The warp cursor, an 8 x 8 opaque white picture.
std::vector<uint8_t> capsule_cursor_picture();

} // namespace jbx::contentpack

// The capsule shop's content: the first board's shop building (file 5 of its day and
// night directories) with its 40-frame opening as its own motion, and the shop directory
// (0x13): the night and day shopkeepers with their 30-frame motions and markers, the
// offer screen's banner and cursor pictures.
#pragma once

#include "tools/archive/archive_encode.h"
#include "tools/contentpack/vxm_writer.h"

#include <array>
#include <cstdint>
#include <map>

namespace jbx::contentpack {

enum : uint32_t {
    SHOP_DIR = 0x13,
    SHOP_BUILDING_FILE = 5,
    SHOP_KEEPER_NIGHT_FILE = 0x00,
    SHOP_KEEPER_DAY_FILE = 0x05,
    SHOP_DOOR_FRAMES = 40,
    SHOP_KEEPER_FRAMES = 30,
    SHOP_BANNER_FILE = 0x0C,
    SHOP_CURSOR_FILE = 0x0D,
    // A keeper's marker: flat, its edge long, at this height over the keeper's feet: over
    // the first board's ground, which covers the shop's spaces 300 below it.
    SHOP_KEEPER_MARKER_Y = 330,
    SHOP_KEEPER_MARKER_EDGE = 60,
};

// The building: one mesh turning once over the door's opening.
Vxm shop_building();
// The colour of the banner (64 x 32) and of the cursor (16 x 16).
std::array<uint8_t, 3> shop_picture_color(uint16_t file);
// Adds the shop directory's files.
void shop_files_add(std::map<uint16_t, archive::StoredFile>& files);

} // namespace jbx::contentpack

// The effect archive (directory 0x21): the characters' effect animations first, then the
// water surface's pictures, each an ANM of one bitmap, stored in mixed compression types.
#pragma once

#include "tools/archive/archive_encode.h"

#include <cstdint>
#include <map>
#include <vector>

namespace jbx::contentpack {

enum {
    EFFECT_DIR = 0x21,
    EFFECT_WATER_BUMP = 0x0A,    // an I8 warp pattern
    EFFECT_WATER_REFLECT = 0x0B, // an RGBA8 sky
    EFFECT_WATER_HILITE = 0x0C,  // I4 glints
    EFFECT_WATER_RIPPLE = 0x0D,  // an IA8 ring
};

// The water's ANM images by file index.
std::map<uint16_t, std::vector<uint8_t>> water_anm_files();
archive::Bytes effect_archive();

} // namespace jbx::contentpack

// The capsule directory's models: a capsule (file 0) with a 30-frame turn as its own
// motion, the small display model (file 1) of the shop and the effects, the dispenser
// (0x21) with a 60-frame turn and the ring's arrow picture (0x26).
#pragma once

#include "tools/archive/archive_encode.h"

#include <cstdint>
#include <map>

namespace jbx::contentpack {

enum : uint32_t {
    CAPSULE_DIR = 0x0C,
    CAPSULE_MOTION_FRAMES = 30,
    CAPSULE_DISP_HALF = 10, // the display model's quad stands from -10 to 10
    CAPSULE_DISPENSER_FILE = 0x21,
    CAPSULE_DISPENSER_FRAMES = 60,
    CAPSULE_ARROW_FILE = 0x26,
};

// Adds the capsule models to the capsule directory's files.
void capsule_files_add(std::map<uint16_t, archive::StoredFile>& files);

} // namespace jbx::contentpack

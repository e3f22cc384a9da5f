// The capsule events' content: the thief (file 8 of the shop directory) with its three
// 30-frame motions, the hand (0x49 of the capsule directory), the guest (0x0E), the tree
// with its hook and 60-frame growth (0x21), the multiplier wheel's frame and digit
// (0x22, 0x23, three banks) of the visitor directory, the miracle's machine, wheels,
// glow and icons (0x36-0x40 of the host directory), the chance pictures (0x8C, 0x8D of
// both board directories, two banks) and the events' message directories.
#pragma once

#include "tools/archive/archive_encode.h"
#include "tools/contentpack/mes_writer.h"

#include <cstdint>
#include <map>

namespace jbx::contentpack {

enum : uint32_t {
    EVENT_THIEF_FILE = 0x08,
    EVENT_HAND_FILE = 0x49,
    EVENT_GUEST_FILE = 0x0E,
    EVENT_TREE_FILE = 0x21,
    EVENT_TREE_FRAMES = 60,
    EVENT_MOTION_FRAMES = 30,
    EVENT_PLAYER_WHEEL_FRAMES = 14,
    EVENT_EFFECT_WHEEL_FRAMES = 6,
    // The guest's marker: flat, its edge long, at this height over the guest's feet
    // (above the guest's quad, which stands from -50 to 50).
    EVENT_GUEST_MARKER_Y = 60,
    EVENT_GUEST_MARKER_EDGE = 48,
};

// Adds the events' files (dir -> file -> stored); after the host's and the shop's.
void capsule_event_files_add(std::map<int, std::map<uint16_t, archive::StoredFile>>& dirs);
// The events' message directory d (0x3B, 0x3C, 0x3E or 0x3F); false for any other.
bool capsule_event_mes_dir(uint32_t d, MesDir* out);

} // namespace jbx::contentpack

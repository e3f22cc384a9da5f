// The board host's content: the day and night host models with their motions, the
// bonus wheel, the visitor, the metal and spark sheets, the roulette's pictures, and
// the host's message directories.
#pragma once

#include "tools/archive/archive_encode.h"
#include "tools/contentpack/mes_writer.h"

#include <cstdint>
#include <map>

namespace jbx::contentpack {

enum : uint32_t {
    HOST_DIR = 0x11,
    HOST_VISITOR_DIR = 0x0E,
    HOST_MOTION_FRAMES = 30,
    HOST_VISITOR_FRAMES = 60,
    HOST_MESH_HEIGHT = 150, // the host body's mesh stands from y 0 to this
};

// Adds the host's files to the screen archives' directories (dir -> file -> stored).
void host_files_add(std::map<int, std::map<uint16_t, archive::StoredFile>>& dirs);
// The host's message directory d (0x2A, 0x2C or 0x2E); false for any other.
bool host_mes_dir(uint32_t d, MesDir* out);

} // namespace jbx::contentpack

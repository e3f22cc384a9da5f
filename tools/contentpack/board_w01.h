// The first board map module's archives, day and night, file for file: the space file,
// the main board model, the noted model (root "b01_m240") and the map model. Every model's
// root has the marker quad as its first child, in the colour of its data number.
#pragma once

#include "tools/archive/archive_encode.h"
#include "tools/contentpack/vxm_writer.h"

#include <array>
#include <cstdint>
#include <map>

namespace jbx::contentpack {
enum { W01_DIR = 0xD7, W01_NIGHT_DIR = 0xD8 };

// The ground quad's colour by day and by night.
std::array<uint8_t, 3> w01_ground_color(bool night);
// The model of file 1, 2 or 3 of a phase's directory.
Vxm w01_model(uint32_t number);
// Both directories' archives.
std::map<int, archive::Bytes> w01_archives();
} // namespace jbx::contentpack

// The first board map module's archives, day and night, file for file: the space file,
// the main board model, the noted model (root "b01_m240"), the map model, the map view's
// terrain and the shop building (file 5, shop_content.h). Every model's root but the
// terrain's and the building's has the marker quad as its first child, in the colour of
// its data number.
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
// The map view's terrain (file 4 of both directories): a root mesh of two triangles
// covering x and z from -1500 to 1500 at height 0, face normals up.
Vxm w01_terrain();
// The files of one directory's archive (W01_DIR or W01_NIGHT_DIR) by file number.
std::map<uint16_t, archive::StoredFile> w01_files(int dir);
// Both directories' archives.
std::map<int, archive::Bytes> w01_archives();
} // namespace jbx::contentpack

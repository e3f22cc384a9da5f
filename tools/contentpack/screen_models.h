// The models of the boot, title, file-select, mode-select and select-menu screens: VXM
// files with the object, bitmap and motion names those screens look up, each with a plain
// marker quad where it stands so a picture of a screen can be checked at exact pixels.
#pragma once

#include "tools/archive/archive_encode.h"
#include "tools/contentpack/vxm_writer.h"

#include <cstdint>
#include <map>
#include <vector>

namespace jbx::contentpack {

struct ScreenModel {
    uint32_t number; // data number: directory << 16 | file
    Vxm vxm;
    uint32_t type = archive::STORED; // the archive's compression of the file
};

// Every screen model and motion file, by data number.
std::vector<ScreenModel> screen_models();

// The marker's colour of a data number: (directory, file, 128).
std::array<uint8_t, 3> screen_marker_color(uint32_t number);

// The archive of a directory: the given files by file index, a small placeholder for
// every index below the highest that nothing fills.
archive::Bytes screen_archive(const std::map<uint16_t, archive::StoredFile>& files);

// The screens' archives by directory index, with their models.
std::map<int, archive::Bytes> screen_archives();

enum : uint16_t { PAUSE_MARKER_FILE = 0x24, PAUSE_PANEL_FILE = 0x25 };
// The pause directory's (8, language 1: 9) option panel models.
std::map<uint16_t, archive::StoredFile> pause_model_files(uint32_t dir);

} // namespace jbx::contentpack

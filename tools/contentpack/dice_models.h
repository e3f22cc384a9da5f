// The dice's models and pictures: the blocks of the dice kinds, the digit models of the
// number displays, the scatter's piece and the particle sheets, by file index of the
// board directories, and the bomb block of the other board directory.
#pragma once

#include "tools/archive/archive_encode.h"

#include <cstdint>
#include <map>

namespace jbx::contentpack {

enum : uint32_t {
    DICE_BLAST_DIR = 0x03,
    DICE_DIGIT_HEIGHT = 120, // the digits' meshes stand from y 0 to this
    DICE_BLOCK_FRAMES = 12,  // frames of a block's face motion
    DICE_MESHLESS_DIGIT_FILE = 0xF0, // a digit 0 whose number object is no mesh
};

// Adds the dice's files to a board directory's files.
void dice_files_add(std::map<uint16_t, archive::StoredFile>& files);
// Adds the bomb block to its directory's files.
void dice_blast_files_add(std::map<uint16_t, archive::StoredFile>& files);

} // namespace jbx::contentpack

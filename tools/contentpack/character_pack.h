// The characters' archives: for each of the fourteen characters the four model variants,
// the shared motion archives and disc directories, and the shared effect archive. Models
// carry the hook, head, sparkle and marker objects and the variant's eye textures the
// character manager looks up; every motion plays 120 frames or more and raises the
// model's marker on frames 60 and 61. Objects are named by the keys the game looks
// them up by.
#pragma once

#include "tools/archive/archive_encode.h"
#include "tools/contentpack/vxm_writer.h"

#include <cstdint>
#include <map>
#include <string>

namespace jbx::contentpack {

// The model of a character's variant column (0..3).
Vxm character_model(int character, int column);
// The motion file of a data number: its motion is named "m%06X" after the number and
// lasts 120 + file frames.
Vxm character_motion(uint32_t number);
// The effect archive's animation files 0..9 (file 8 holds two banks).
std::vector<std::vector<uint8_t>> effect_anm_files();

// Every character archive and the effect archive, by directory index.
std::map<int, archive::Bytes> character_archives();

} // namespace jbx::contentpack

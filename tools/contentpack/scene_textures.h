// The 3D manager's built-in textures: ten plain pictures as ANM files, and the C++
// source that holds them in the program.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace jbx::contentpack {

// The five reflection pictures (4672, 4352, 8320, 8320, 8320 bytes), then one of 2176
// and four of 1152 bytes.
std::vector<std::vector<uint8_t>> scene_builtin_textures();

// A source defining `Ky3DBuiltinImage[10]` (bytes and sizes) over those files.
std::string scene_builtin_textures_source();

} // namespace jbx::contentpack

// Encodings kept in a file for the program file that made them. The test cases of one
// binary each run in a process of their own, and the content pack's sounds take seconds
// to encode: the first case keeps them, the binary's other cases read them back.
#pragma once

#include "tools/sound/be_bytes.h"

#include <functional>
#include <string>
#include <vector>

namespace jbx::sound_tools {

// The blobs `name` from the folder JBX_CONTENT_PACK_CACHE names when it holds them as made
// by this very program file (its path, size, time and inode), else made by `make` and kept
// there. Without the variable, or on any fault of the file, they are made.
std::vector<Bytes> kept_encodings(const std::string& name,
                                  const std::function<std::vector<Bytes>()>& make);

} // namespace jbx::sound_tools

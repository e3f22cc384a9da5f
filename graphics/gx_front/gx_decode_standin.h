// Test view of the command-processor stand-in.
#pragma once

#include "graphics/gx_front/gx_types.h"

#include <vector>

namespace prism::gx::decode_standin {
// The bytes of the last stream the command processor was given, and how many it got.
const std::vector<u8>& last_stream();
int streams_decoded();
} // namespace prism::gx::decode_standin

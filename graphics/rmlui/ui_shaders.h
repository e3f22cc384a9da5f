// The WGSL texts of the UI pipelines: three vertex stages and ten fragment stages, each
// with entry point "main".
#pragma once

#include <cstdint>

namespace prism::rmlui {

// Vertex kind 0 geometry, 2 the blur's taps, every other the full-screen triangle.
const char* vertex_shader_source(uint32_t vertex_kind);
// Fragment variants 0-9; any other value is the copy.
const char* fragment_shader_source(uint32_t shader);

} // namespace prism::rmlui

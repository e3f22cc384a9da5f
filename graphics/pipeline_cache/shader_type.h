// The three kinds of pipeline configuration; the value is also the draw kind of a
// frame's draw commands and the `type` column of the pipeline cache database.
#pragma once

#include <cstdint>

namespace prism::gfx {

enum class ShaderType : uint8_t { Clear = 0, GX = 1, RmlUi = 2 };

} // namespace prism::gfx

// GPU textures of the GX back end as the copy path creates them.
#pragma once

#include "graphics/gx_back/texture_objects.h"

#include <cstdint>

namespace prism::gfx {

namespace tex_copy_conv {
// Whether copies of this GX format convert on the GPU.
bool has_pipeline(uint32_t gx_format);
} // namespace tex_copy_conv

} // namespace prism::gfx

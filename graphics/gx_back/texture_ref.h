// GPU textures of the GX back end as the copy path creates them.
#pragma once

#include "graphics/frame/frame_packet.h"

#include <cstdint>
#include <string>

namespace prism::gfx {

// What a texture was made with; the GPU object arrives with the texture objects.
struct TextureRef {
    uint32_t width = 0, height = 0, format = 0, mip_count = 1;
    std::string label;
    bool has_generated_mips = false;
};

TextureHandle new_render_texture(uint32_t width, uint32_t height, uint32_t gx_format,
                                 const char* label, uint32_t mip_count);
TextureHandle new_dynamic_texture_2d(uint32_t width, uint32_t height, uint32_t gx_format,
                                     const char* label, uint32_t mip_count);

namespace tex_copy_conv {
// Whether copies of this GX format convert on the GPU.
bool has_pipeline(uint32_t gx_format);
} // namespace tex_copy_conv

} // namespace prism::gfx

// Stand-in for the shader generator and the uniform writer until they are built: no
// module is made; the shader information marks the maps the TEV stages name; a uniform
// block holds only the vertex and array starts.
#include "graphics/gx_back/gx_backend.h"

#include <cstring>

namespace prism::gfx::gx {

prism::gx::ShaderInfo build_shader_info(const prism::gx::ShaderConfig& sc) {
    prism::gx::ShaderInfo info;
    for (uint32_t i = 0; i < sc.num_tev_stages && i < 16; ++i)
        if (sc.tev_stages[i].tex_map < 8)
            info.sampled_textures |= uint64_t{1} << sc.tev_stages[i].tex_map;
    info.uniform_size = 256;
    info.flags = static_cast<uint8_t>((sc.flags & 3) << 3);
    return info;
}

wgpu::ShaderModule build_shader(const prism::gx::ShaderConfig&) {
    return {};
}

Range build_uniform(const prism::gx::ShaderInfo& info, uint32_t vtx_start, const Range arrays[12]) {
    // Merging depends on this: a written block makes the state clean again.
    prism::gx::draw_state.dirty = false;
    UniformWriter w = begin_uniform(info.uniform_size);
    if (!w.data)
        return {};
    std::memcpy(w.data, &vtx_start, 4);
    for (int i = 0; i < 12; ++i) {
        const uint32_t start = arrays[i].offset();
        std::memcpy(w.data + 32 + 4 * i, &start, 4);
    }
    return Range(w.offset, info.uniform_size);
}

} // namespace prism::gfx::gx

// Stand-in for the pipeline cache and GX pipeline construction until they are built:
// an id is the key's hash, and no pipeline is made.
#include "graphics/gx_back/gx_backend.h"

#include <cstring>
#include <xxhash.h>

namespace prism::gx {

u64 find_pipeline(const PipelineConfig& config, ShaderInfo& info) {
    ++backend_counts().pipeline_requests;
    std::memcpy(static_cast<void*>(&backend_counts().last_config), &config, sizeof config);
    info = ShaderInfo{};
    const ShaderConfig& sc = config.shader_config;
    for (u32 i = 0; i < sc.num_tev_stages && i < 16; ++i)
        if (sc.tev_stages[i].tex_map < 8)
            info.sampled_textures |= u64{1} << sc.tev_stages[i].tex_map;
    info.uniform_size = 256;
    info.flags = static_cast<u8>((sc.flags & 3) << 3);
    return XXH3_64bits(&config, sizeof config);
}

wgpu::RenderPipeline build_pipeline(const PipelineConfig&, wgpu::ShaderModule, const char*) {
    return {};
}

} // namespace prism::gx

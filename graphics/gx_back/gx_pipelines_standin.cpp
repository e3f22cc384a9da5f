// Stand-in for GX pipeline construction until it is built: no pipeline is made, every
// stored key is accepted, and the key of each build is kept for tests.
#include "graphics/gx_back/gx_backend.h"

#include <cstring>

namespace prism::gx {

wgpu::RenderPipeline build_pipeline(const PipelineConfig& config, wgpu::ShaderModule, const char*) {
    ++backend_counts().pipeline_requests;
    std::memcpy(static_cast<void*>(&backend_counts().last_config), &config, sizeof config);
    return {};
}

bool validate_pipeline_config(const PipelineConfig&) {
    return true;
}

} // namespace prism::gx

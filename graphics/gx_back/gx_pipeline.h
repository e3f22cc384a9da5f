// GX render pipelines: the descriptor a key fills (no device), the shared layout's
// objects, and the key checks stored keys pass before they are built.
#pragma once

#include "graphics/gx_back/pipeline_config.h"
#include "graphics/webgpu/wgpu.h"

#include <string>

namespace prism::gx {

// What the pipelines draw into and whether the device has the full feature set.
struct PipelineTargets {
    WGPUTextureFormat color = WGPUTextureFormat_RGBA8Unorm;
    WGPUTextureFormat depth = WGPUTextureFormat_Depth32Float;
    bool core_features = false;
};
PipelineTargets& pipeline_targets();

// A filled render pipeline descriptor and the records it points into; filled in place.
struct PipelineDescriptor {
    WGPURenderPipelineDescriptor desc;
    WGPUDepthStencilState depth;
    WGPUFragmentState fragment;
    WGPUColorTargetState target;
    WGPUBlendState blend;

    PipelineDescriptor() = default;
    PipelineDescriptor(const PipelineDescriptor&) = delete;
    PipelineDescriptor& operator=(const PipelineDescriptor&) = delete;
};
// Everything but the layout and the module, which the caller sets.
void fill_pipeline_descriptor(const PipelineConfig& config, const PipelineTargets& targets,
                              PipelineDescriptor& out);

// "GX Pipeline {:x} shader {:x}".
std::string pipeline_label(const PipelineConfig& config);

} // namespace prism::gx

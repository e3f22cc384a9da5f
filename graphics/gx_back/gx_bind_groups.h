// GX texture bind groups (group 2), their samplers, the empty texture that fills unused
// slots, and the one pipeline layout of all GX pipelines.
#pragma once

#include "graphics/gx_back/draw_state.h"
#include "graphics/gx_back/shader_info.h"
#include "graphics/webgpu/wgpu.h"

namespace prism::gx {

// Made once the frame pipeline's storage and uniform layouts exist.
void initialize();
void release_resources();

WGPUPipelineLayout pipeline_layout();
WGPUBindGroupLayout texture_layout();
WGPUBindGroup empty_bind_group();
WGPUTextureView empty_view();
WGPUSampler empty_sampler();

// The sampler of one bound texture map, with the configured maximum anisotropy.
WGPUSamplerDescriptor sampler_descriptor(const TextureBind& bind);
// The draw's group 2 id (0 when the shader samples no texture). A map keeps its sampler
// while its mode words, the configured anisotropy and its texture's flags stay; a group
// already asked for this frame is not hashed again.
u64 build_texture_bind_group(const ShaderInfo& info);
// Samplers made since start (cache misses), for tests.
u64 samplers_built();

} // namespace prism::gx

// The shape the GX back end's GPU conversions share: a shader module, a pipeline that
// draws one triangle covering its colour target with one bind group, and the pass that
// draws the triangle and ends; and compute pipelines over one bind group.
#pragma once

#include "graphics/webgpu/wgpu.h"

#include <string_view>

namespace prism::gfx {

// WGSL of `VertexOut` {position, uv} and `vs_main`: the triangle (-1, 1), (-1, -3), (3, 1)
// with texture coordinates (0, 0), (0, 2), (2, 0), each passed through `map_uv (uv)`,
// which the module defines; the target's pixel centres fall inside [0, 1).
extern const char kCoveringVertexWgsl[];

// A reference of the frame pipeline's device; empty without one (headless).
wgpu::Device hold_frame_device();

wgpu::ShaderModule make_shader_module(WGPUDevice device, std::string_view label,
                                      std::string_view code);

// Vertex entry `vs_main` without vertex buffers, fragment entry `fs_main`, triangle list,
// no culling, no depth, one sample, the channels of `mask` written without blending; the
// layout is group 0, or there are no groups when it is null.
wgpu::RenderPipeline make_covering_pipeline(WGPUDevice device, std::string_view label,
                                            WGPUBindGroupLayout layout, WGPUShaderModule module,
                                            WGPUTextureFormat target,
                                            WGPUColorWriteMask mask = WGPUColorWriteMask_All);

wgpu::BindGroupLayout make_bind_group_layout(WGPUDevice device, std::string_view label,
                                             const WGPUBindGroupLayoutEntry* entries, size_t count);

// Whether small targets may be written by compute passes (the default). Off, every
// conversion takes a render pass; both write the same bytes, which the tests compare.
void use_compute_passes(bool on);
bool compute_passes_allowed();
// Whether a conversion that keeps the colour as it is may start from a plain copy of the
// rectangle (the default). Off, it samples every texel in a render pass; both write the
// same bytes, which the tests compare.
void use_copy_passes(bool on);
bool copy_passes_allowed();

// Compute entry `cs_main`; the layout is group 0.
wgpu::ComputePipeline make_compute_pipeline(WGPUDevice device, std::string_view label,
                                            WGPUBindGroupLayout layout, WGPUShaderModule module);

// Layout entries of one binding, seen by the fragment stage unless told otherwise.
WGPUBindGroupLayoutEntry sampler_entry(uint32_t binding, WGPUSamplerBindingType type,
                                       WGPUShaderStage visibility = WGPUShaderStage_Fragment);
WGPUBindGroupLayoutEntry texture_entry(uint32_t binding, WGPUTextureSampleType type,
                                       bool multisampled = false,
                                       WGPUShaderStage visibility = WGPUShaderStage_Fragment);
WGPUBindGroupLayoutEntry uniform_entry(uint32_t binding, WGPUShaderStage visibility);
// A write-only 2D storage texture, for compute passes.
WGPUBindGroupLayoutEntry storage_entry(uint32_t binding, WGPUTextureFormat format);

// A compute pass of one dispatch covering a W x H target with 8 x 8 workgroups.
void dispatch_covering_pass(WGPUCommandEncoder encoder, std::string_view label,
                            WGPUComputePipeline pipeline, WGPUBindGroup group, uint32_t width,
                            uint32_t height);

// Draws the covering triangle over the target's old contents, which it replaces whole
// (where the pipeline writes every channel), and ends the pass; without a group none is
// bound.
void draw_covering_pass(WGPUCommandEncoder encoder, std::string_view label, WGPUTextureView target,
                        const WGPUPassTimestampWrites* timestamps, WGPURenderPipeline pipeline,
                        WGPUBindGroup group);

} // namespace prism::gfx

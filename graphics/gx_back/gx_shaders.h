// GX shader generation and modules, for the pipeline builder, the probe and tests.
#pragma once

#include "graphics/gx_back/shader_info.h"
#include "graphics/webgpu/wgpu.h"

#include <string>

namespace prism::gfx::gx {

std::string generate_shader_source(const prism::gx::ShaderConfig& config);
// The module of a configuration on the frame pipeline's device, made once and shared
// by every key with the same shader configuration (any thread).
wgpu::ShaderModule build_shader(const prism::gx::ShaderConfig& config);
// A new module on the given device, not cached.
wgpu::ShaderModule create_shader_module(WGPUDevice device, const prism::gx::ShaderConfig& config);
// Where build_shader makes modules (null: the frame pipeline's device).
void set_shader_device(WGPUDevice (*device)());
uint64_t shader_modules_created();
void clear_shader_cache();

} // namespace prism::gfx::gx

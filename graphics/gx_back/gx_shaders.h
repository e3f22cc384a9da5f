// GX shader generation and modules, for the pipeline builder, the probe and tests.
#pragma once

#include "graphics/gx_back/shader_info.h"
#include "graphics/webgpu/wgpu.h"

#include <string>

namespace prism::gfx::gx {

std::string generate_shader_source(const prism::gx::ShaderConfig& config);
// A new module of a configuration on the frame pipeline's device, owned by the caller
// (any thread); null without a device.
wgpu::ShaderModule build_shader(const prism::gx::ShaderConfig& config);
// A new module on the given device.
wgpu::ShaderModule create_shader_module(WGPUDevice device, const prism::gx::ShaderConfig& config);
// Modules build_shader has made since the process started.
uint64_t shader_modules_created();

} // namespace prism::gfx::gx

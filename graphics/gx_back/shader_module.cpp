// Shader modules of GX pipelines. A module is made for each pipeline build and released
// by the builder once the pipeline exists: the pipeline cache keeps the pipelines, and
// a module kept alive would keep the WebGPU library's parsed program of its source too
// (some hundred KB each, tens of MB over a party's pipelines).
#include "graphics/gx_back/gx_shaders.h"
#include "graphics/gx_back/shader_gen.h"

#include "graphics/frame/frame_device.h"

#include <atomic>
#include <xxhash.h>

namespace prism::gfx::gx {
using namespace prism::gx;

namespace {
std::atomic<u64> g_created{0};
} // namespace

wgpu::ShaderModule create_shader_module(WGPUDevice device, const ShaderConfig& config) {
    const std::string text = generate_shader_source(config);
    const std::string label = fmt::format("GX Shader {:x}", XXH3_64bits(&config, sizeof config));
    WGPUShaderSourceWGSL source = WGPU_SHADER_SOURCE_WGSL_INIT;
    source.code = {text.c_str(), text.size()};
    WGPUShaderModuleDescriptor desc = WGPU_SHADER_MODULE_DESCRIPTOR_INIT;
    desc.nextInChain = &source.chain;
    desc.label = {label.c_str(), label.size()};
    return wgpu::ShaderModule::Acquire(wgpuDeviceCreateShaderModule(device, &desc));
}

wgpu::ShaderModule build_shader(const ShaderConfig& config) {
    const WGPUDevice device = frame_device().device.Get();
    if (!device)
        return {};
    g_created.fetch_add(1, std::memory_order_relaxed);
    return create_shader_module(device, config);
}

u64 shader_modules_created() {
    return g_created.load(std::memory_order_relaxed);
}

} // namespace prism::gfx::gx

// Shader modules of GX pipelines, one per shader configuration: keys that differ only in
// fixed-function state share a module.
#include "graphics/gx_back/gx_shaders.h"
#include "graphics/gx_back/shader_gen.h"

#include "graphics/frame/frame_device.h"

#include <cstring>
#include <mutex>
#include <unordered_map>
#include <vector>
#include <xxhash.h>

namespace prism::gfx::gx {
using namespace prism::gx;

namespace {
struct Entry {
    ShaderConfig config;
    wgpu::ShaderModule module;
};

struct ModuleCache {
    std::mutex mutex;
    std::unordered_map<u64, std::vector<Entry>> by_hash;
    WGPUDevice device = nullptr;
    u64 created = 0;
};

ModuleCache& cache() {
    static ModuleCache* c = new ModuleCache;
    return *c;
}

WGPUDevice default_device() {
    return frame_device().device.Get();
}
WGPUDevice (*g_device)() = default_device;
} // namespace

void set_shader_device(WGPUDevice (*device)()) {
    g_device = device ? device : default_device;
}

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
    ModuleCache& c = cache();
    const u64 hash = XXH3_64bits(&config, sizeof config);
    const WGPUDevice device = g_device();
    std::lock_guard lock(c.mutex);
    if (device != c.device) {
        // Modules belong to the device that made them.
        c.by_hash.clear();
        c.device = device;
    }
    std::vector<Entry>& bucket = c.by_hash[hash];
    for (const Entry& e : bucket)
        if (std::memcmp(&e.config, &config, sizeof config) == 0)
            return e.module;
    if (!device)
        return {};
    wgpu::ShaderModule module = create_shader_module(device, config);
    ++c.created;
    bucket.push_back(Entry{config, module});
    return module;
}

u64 shader_modules_created() {
    std::lock_guard lock(cache().mutex);
    return cache().created;
}

void clear_shader_cache() {
    std::lock_guard lock(cache().mutex);
    cache().by_hash.clear();
    cache().device = nullptr;
}

} // namespace prism::gfx::gx

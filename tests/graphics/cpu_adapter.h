// The CPU adapters the device tests run on, and a headless device over one of them.
#pragma once

#include "graphics/webgpu/wgpu.h"

#include <string>
#include <vector>

namespace jbx_test {

enum class CpuAdapter { Vulkan, OpenGLES };

const char* cpu_adapter_name(CpuAdapter adapter);
// "sv" or "gl": how the probe's --adapter and the device suites' instances name it.
const char* cpu_adapter_short_name(CpuAdapter adapter);
WGPUBackendType cpu_adapter_backend(CpuAdapter adapter);
// Points the process at the adapter's driver: SwiftShader for Vulkan (VK_ICD_FILENAMES
// at the fetched manifest), Mesa through surfaceless EGL for OpenGL ES when there is no
// display. Call before the first WebGPU instance is made.
void select_cpu_adapter(CpuAdapter adapter);

// An instance, adapter and device with the uncaptured errors collected.
struct HeadlessDevice {
    wgpu::Instance instance;
    wgpu::Adapter adapter;
    wgpu::Device device;
    wgpu::Queue queue;
    std::vector<std::string> errors;
    // Features the device is asked for.
    std::vector<WGPUFeatureName> required_features;

    // Whether the device has the core feature set (not compatibility mode).
    bool core = false;
    // Whether the device is asked to lock itself when the adapter offers it.
    bool locking = true;

    // Chain is the device descriptor's nextInChain; limits may be null. With
    // `core_features` the device gets the core feature set when the adapter offers it,
    // as the graphics device does.
    bool create(CpuAdapter which, const WGPUChainedStruct* chain = nullptr,
                const WGPULimits* limits = nullptr, bool core_features = false);
    // Waits for a future with a time-out of 5 s; true when it completed.
    bool wait(WGPUFuture future);
    // Lets the library deliver pending callbacks.
    void flush();
};

} // namespace jbx_test

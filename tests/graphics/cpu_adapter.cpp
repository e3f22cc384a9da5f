#include "tests/graphics/cpu_adapter.h"

#include <algorithm>
#include <cstdlib>

namespace jbx_test {
namespace {
std::string text(WGPUStringView s) {
    if (!s.data)
        return {};
    return s.length == WGPU_STRLEN ? std::string(s.data) : std::string(s.data, s.length);
}
} // namespace

const char* cpu_adapter_name(CpuAdapter adapter) {
    return adapter == CpuAdapter::Vulkan ? "SwiftShader" : "llvmpipe";
}

const char* cpu_adapter_short_name(CpuAdapter adapter) {
    return adapter == CpuAdapter::Vulkan ? "sv" : "gl";
}

WGPUBackendType cpu_adapter_backend(CpuAdapter adapter) {
    return adapter == CpuAdapter::Vulkan ? WGPUBackendType_Vulkan : WGPUBackendType_OpenGLES;
}

void select_cpu_adapter(CpuAdapter adapter) {
    if (adapter == CpuAdapter::Vulkan) {
        setenv("VK_ICD_FILENAMES", JBX_SWIFTSHADER_ICD, 1);
    } else if (!getenv("DISPLAY") && !getenv("WAYLAND_DISPLAY")) {
        setenv("EGL_PLATFORM", "surfaceless", 1);
    }
}

bool HeadlessDevice::wait(WGPUFuture future) {
    WGPUFutureWaitInfo info{future, false};
    return wgpuInstanceWaitAny(instance.Get(), 1, &info, 5'000'000'000ull) ==
               WGPUWaitStatus_Success &&
           info.completed;
}

void HeadlessDevice::flush() {
    wgpuInstanceProcessEvents(instance.Get());
}

bool HeadlessDevice::create(CpuAdapter which, const WGPUChainedStruct* chain,
                            const WGPULimits* limits, bool core_features) {
    select_cpu_adapter(which);
    WGPUInstanceDescriptor id = WGPU_INSTANCE_DESCRIPTOR_INIT;
    id.capabilities.timedWaitAnyEnable = true;
    instance = wgpu::Instance::Acquire(wgpuCreateInstance(&id));
    if (!instance)
        return false;

    WGPURequestAdapterOptions options = WGPU_REQUEST_ADAPTER_OPTIONS_INIT;
    options.featureLevel = WGPUFeatureLevel_Compatibility;
    options.backendType = cpu_adapter_backend(which);
    WGPURequestAdapterCallbackInfo ac = WGPU_REQUEST_ADAPTER_CALLBACK_INFO_INIT;
    ac.mode = WGPUCallbackMode_WaitAnyOnly;
    ac.callback = [](WGPURequestAdapterStatus status, WGPUAdapter a, WGPUStringView, void* u1,
                     void*) {
        if (status == WGPURequestAdapterStatus_Success)
            *static_cast<wgpu::Adapter*>(u1) = wgpu::Adapter::Acquire(a);
        else if (a)
            wgpuAdapterRelease(a);
    };
    ac.userdata1 = &adapter;
    if (!wait(wgpuInstanceRequestAdapter(instance.Get(), &options, ac)) || !adapter)
        return false;

    WGPUDeviceDescriptor dd = WGPU_DEVICE_DESCRIPTOR_INIT;
    dd.nextInChain = const_cast<WGPUChainedStruct*>(chain);
    dd.requiredLimits = limits;
    std::vector<WGPUFeatureName> features = required_features;
    // The frame pipeline calls the device from its render worker and from the thread
    // that records at once: like the graphics device, this one must lock itself.
    const WGPUFeatureName locking = WGPUFeatureName_ImplicitDeviceSynchronization;
    if (this->locking && wgpuAdapterHasFeature(adapter.Get(), locking) &&
        std::find(features.begin(), features.end(), locking) == features.end())
        features.push_back(locking);
    const WGPUFeatureName core_feature = WGPUFeatureName_CoreFeaturesAndLimits;
    if (core_features && wgpuAdapterHasFeature(adapter.Get(), core_feature))
        features.push_back(core_feature);
    dd.requiredFeatureCount = features.size();
    dd.requiredFeatures = features.data();
    dd.uncapturedErrorCallbackInfo.callback = [](WGPUDevice const*, WGPUErrorType,
                                                 WGPUStringView message, void* u1, void*) {
        static_cast<std::vector<std::string>*>(u1)->push_back(text(message));
    };
    dd.uncapturedErrorCallbackInfo.userdata1 = &errors;
    WGPURequestDeviceCallbackInfo dc = WGPU_REQUEST_DEVICE_CALLBACK_INFO_INIT;
    dc.mode = WGPUCallbackMode_WaitAnyOnly;
    dc.callback = [](WGPURequestDeviceStatus status, WGPUDevice d, WGPUStringView, void* u1,
                     void*) {
        if (status == WGPURequestDeviceStatus_Success)
            *static_cast<wgpu::Device*>(u1) = wgpu::Device::Acquire(d);
    };
    dc.userdata1 = &device;
    if (!wait(wgpuAdapterRequestDevice(adapter.Get(), &dd, dc)) || !device)
        return false;
    queue = wgpu::Queue::Acquire(wgpuDeviceGetQueue(device.Get()));
    core = wgpuDeviceHasFeature(device.Get(), core_feature);
    return true;
}

} // namespace jbx_test

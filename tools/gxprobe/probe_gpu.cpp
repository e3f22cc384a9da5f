#include "tools/gxprobe/probe_gpu.h"

#include "graphics/frame/frame_device.h"
#include "graphics/frame/frame_lifecycle.h"

#include <cstring>

namespace gxprobe {

bool parse_adapter(const std::string& name, jbx_test::CpuAdapter& out) {
    for (jbx_test::CpuAdapter a : {jbx_test::CpuAdapter::Vulkan, jbx_test::CpuAdapter::OpenGLES})
        if (name == jbx_test::cpu_adapter_short_name(a)) {
            out = a;
            return true;
        }
    return false;
}

bool ProbeGpu::open(jbx_test::CpuAdapter adapter) {
    WGPUCompatibilityModeLimits compat = WGPU_COMPATIBILITY_MODE_LIMITS_INIT;
    compat.maxStorageBuffersInVertexStage = 2;
    compat.maxStorageBuffersInFragmentStage = 2;
    WGPULimits limits = WGPU_LIMITS_INIT;
    limits.nextInChain = &compat.chain;
    limits.maxStorageBuffersPerShaderStage = 2;
    backend = jbx_test::cpu_adapter_backend(adapter);
    return create(adapter, nullptr, &limits);
}

std::string ProbeGpu::scoped(const std::function<void()>& make) {
    wgpuDevicePushErrorScope(device.Get(), WGPUErrorFilter_Validation);
    make();
    std::string message;
    WGPUPopErrorScopeCallbackInfo info = WGPU_POP_ERROR_SCOPE_CALLBACK_INFO_INIT;
    info.mode = WGPUCallbackMode_WaitAnyOnly;
    info.callback = [](WGPUPopErrorScopeStatus, WGPUErrorType type, WGPUStringView text, void* out,
                       void*) {
        if (type == WGPUErrorType_NoError)
            return;
        std::string s = text.data
                            ? (text.length == WGPU_STRLEN ? std::string(text.data)
                                                          : std::string(text.data, text.length))
                            : std::string("error");
        while (!s.empty() && (s.front() == '\n' || s.front() == ' '))
            s.erase(s.begin());
        *static_cast<std::string*>(out) = s.substr(0, s.find('\n'));
    };
    info.userdata1 = &message;
    if (!wait(wgpuDevicePopErrorScope(device.Get(), info)))
        return "error scope did not complete";
    return message;
}

wgpu::Buffer ProbeGpu::buffer(const void* data, uint64_t size, WGPUBufferUsage usage) {
    const uint64_t padded = (size + 3) & ~uint64_t{3};
    WGPUBufferDescriptor bd = WGPU_BUFFER_DESCRIPTOR_INIT;
    bd.size = padded ? padded : 4;
    bd.usage = usage | WGPUBufferUsage_CopyDst;
    bd.mappedAtCreation = true;
    auto b = wgpu::Buffer::Acquire(wgpuDeviceCreateBuffer(device.Get(), &bd));
    void* mapped = wgpuBufferGetMappedRange(b.Get(), 0, bd.size);
    std::memset(mapped, 0, bd.size);
    if (size)
        std::memcpy(mapped, data, size);
    wgpuBufferUnmap(b.Get());
    return b;
}

std::vector<uint8_t> ProbeGpu::read_rgba8(const wgpu::Texture& texture, uint32_t width,
                                          uint32_t height) {
    return gxprobe::read_rgba8(*this, texture, width, height);
}

std::vector<uint8_t> read_rgba8(jbx_test::HeadlessDevice& gpu, const wgpu::Texture& texture,
                                uint32_t width, uint32_t height) {
    // The frame's passes were submitted by the render worker: the copy waits until they
    // are done, since llvmpipe could copy a target whose tiles were not all rasterised yet.
    WGPUQueueWorkDoneCallbackInfo done = WGPU_QUEUE_WORK_DONE_CALLBACK_INFO_INIT;
    done.mode = WGPUCallbackMode_WaitAnyOnly;
    done.callback = [](WGPUQueueWorkDoneStatus, WGPUStringView, void*, void*) {};
    if (!gpu.wait(wgpuQueueOnSubmittedWorkDone(gpu.queue.Get(), done)))
        return {};
    const WGPUDevice device_handle = gpu.device.Get();
    const uint32_t row = width * 4, pitch = (row + 255) & ~255u;
    WGPUBufferDescriptor bd = WGPU_BUFFER_DESCRIPTOR_INIT;
    bd.size = uint64_t{pitch} * height;
    bd.usage = WGPUBufferUsage_CopyDst | WGPUBufferUsage_MapRead;
    auto out_buffer = wgpu::Buffer::Acquire(wgpuDeviceCreateBuffer(device_handle, &bd));
    auto encoder =
        wgpu::CommandEncoder::Acquire(wgpuDeviceCreateCommandEncoder(device_handle, nullptr));
    WGPUTexelCopyTextureInfo src{texture.Get(), 0, {0, 0, 0}, WGPUTextureAspect_All};
    WGPUTexelCopyBufferInfo dst{{0, pitch, height}, out_buffer.Get()};
    WGPUExtent3D size{width, height, 1};
    wgpuCommandEncoderCopyTextureToBuffer(encoder.Get(), &src, &dst, &size);
    auto commands = wgpu::CommandBuffer::Acquire(wgpuCommandEncoderFinish(encoder.Get(), nullptr));
    WGPUCommandBuffer list = commands.Get();
    wgpuQueueSubmit(gpu.queue.Get(), 1, &list);
    WGPUBufferMapCallbackInfo info = WGPU_BUFFER_MAP_CALLBACK_INFO_INIT;
    info.mode = WGPUCallbackMode_WaitAnyOnly;
    info.callback = [](WGPUMapAsyncStatus, WGPUStringView, void*, void*) {};
    std::vector<uint8_t> out;
    if (!gpu.wait(wgpuBufferMapAsync(out_buffer.Get(), WGPUMapMode_Read, 0, bd.size, info)))
        return out;
    const auto* mapped =
        static_cast<const uint8_t*>(wgpuBufferGetConstMappedRange(out_buffer.Get(), 0, bd.size));
    for (uint32_t y = 0; mapped && y < height; ++y)
        out.insert(out.end(), mapped + size_t{y} * pitch, mapped + size_t{y} * pitch + row);
    wgpuBufferUnmap(out_buffer.Get());
    return out;
}

void start_gx_pipelines(ProbeGpu& gpu) {
    prism::gfx::FrameDevice device;
    device.instance = gpu.instance;
    device.device = gpu.device;
    device.queue = gpu.queue;
    device.backend_type = gpu.backend;
    prism::gfx::initialize_with(device);
}

void stop_gx_pipelines() {
    prism::gfx::shutdown();
}

} // namespace gxprobe

#include "graphics/frame/staging_ring.h"

#include "graphics/frame/frame_device.h"
#include "graphics/frame/render_worker.h"
#include "graphics/log.h"
#include "graphics/webgpu/webgpu_names.h"

#include <array>
#include <atomic>

namespace prism::gfx::staging {
namespace {

constexpr LogModule Log("prism::gfx");

struct Ring {
    std::array<wgpu::Buffer, kStagingBufferCount> buffers;
    std::array<std::atomic<uint32_t>, kStagingBufferCount> states{};
    SlotPool pool{kStagingBufferCount};
};

Ring& ring() {
    static Ring* r = new Ring;
    return *r;
}

const char* map_status_name(WGPUMapAsyncStatus status) {
    switch (status) {
    case WGPUMapAsyncStatus_Success:
        return "Success";
    case WGPUMapAsyncStatus_CallbackCancelled:
        return "CallbackCancelled";
    case WGPUMapAsyncStatus_Error:
        return "Error";
    case WGPUMapAsyncStatus_Aborted:
        return "Aborted";
    default:
        return "Unknown";
    }
}

// The callback data: which buffer, and whether the callback frees its index.
uintptr_t pack(uint32_t index, bool release_when_done) {
    return (uintptr_t{index} << 1) | (release_when_done ? 1 : 0);
}

void map_callback(WGPUMapAsyncStatus status, WGPUStringView message, void* userdata1, void*) {
    const auto data = reinterpret_cast<uintptr_t>(userdata1);
    on_mapped(static_cast<uint32_t>(data >> 1), status, message, (data & 1) != 0);
}

} // namespace

void on_mapped(uint32_t index, WGPUMapAsyncStatus status, WGPUStringView message,
               bool release_when_done) {
    Ring& r = ring();
    if (index >= kStagingBufferCount)
        return;
    if (status == WGPUMapAsyncStatus_Success) {
        r.states[index].store(MAP_MAPPED);
    } else if (status == WGPUMapAsyncStatus_CallbackCancelled ||
               status == WGPUMapAsyncStatus_Aborted) {
        Log.warn("Buffer mapping {}: {}", map_status_name(status), message);
        r.states[index].store(MAP_UNMAPPED);
    } else {
        Log.fatal("Buffer mapping failed: {} {}", map_status_name(status), message);
    }
    if (release_when_done)
        r.pool.release(index);
    render_worker::notify_progress();
}

void create() {
    Ring& r = ring();
    WGPUDevice device = frame_device().device.Get();
    for (uint32_t i = 0; i < kStagingBufferCount; ++i) {
        const std::string label = fmt::format("Staging Buffer {}", i);
        WGPUBufferDescriptor desc = WGPU_BUFFER_DESCRIPTOR_INIT;
        desc.label = {label.data(), label.size()};
        desc.usage = WGPUBufferUsage_MapWrite | WGPUBufferUsage_CopySrc;
        desc.size = kStagingBufferSize;
        // Mapped from the start rather than by a first map request: a first mapping
        // of a fresh buffer makes the library zero it through a second buffer of the
        // same size (on OpenGL ES, 310 MiB more memory touched at every start).
        desc.mappedAtCreation = true;
        r.buffers[i] = wgpu::Buffer::Acquire(wgpuDeviceCreateBuffer(device, &desc));
        r.states[i].store(MAP_UNMAPPED);
    }
    r.pool.release_all();
    for (uint32_t i = 0; i < kStagingBufferCount; ++i) {
        uint32_t expected = MAP_UNMAPPED;
        if (!r.buffers[i] || !r.states[i].compare_exchange_strong(expected, MAP_REQUESTED))
            continue;
        if (wgpuBufferGetMappedRange(r.buffers[i].Get(), 0, kStagingBufferSize)) {
            r.states[i].store(MAP_MAPPED);
            continue;
        }
        // Not mapped after all: unmapped, so the frame that takes it asks for a mapping.
        wgpuBufferUnmap(r.buffers[i].Get());
        r.states[i].store(MAP_UNMAPPED);
    }
}

void release() {
    Ring& r = ring();
    for (uint32_t i = 0; i < kStagingBufferCount; ++i) {
        r.buffers[i] = nullptr;
        r.states[i].store(MAP_UNMAPPED);
    }
    r.pool.release_all();
}

SlotPool& pool() {
    return ring().pool;
}

WGPUBuffer buffer(uint32_t index) {
    return index < kStagingBufferCount ? ring().buffers[index].Get() : nullptr;
}

uint32_t map_state(uint32_t index) {
    return index < kStagingBufferCount ? ring().states[index].load() : MAP_UNMAPPED;
}

bool request_mapping(uint32_t index, bool release_when_done) {
    Ring& r = ring();
    if (index >= kStagingBufferCount || !r.buffers[index])
        return false;
    uint32_t expected = MAP_UNMAPPED;
    if (!r.states[index].compare_exchange_strong(expected, MAP_REQUESTED))
        return false;
    WGPUBufferMapCallbackInfo info = WGPU_BUFFER_MAP_CALLBACK_INFO_INIT;
    info.mode = WGPUCallbackMode_AllowSpontaneous;
    info.callback = map_callback;
    info.userdata1 = reinterpret_cast<void*>(pack(index, release_when_done));
    wgpuBufferMapAsync(r.buffers[index].Get(), WGPUMapMode_Write, 0, kStagingBufferSize, info);
    return true;
}

void unmap(uint32_t index) {
    Ring& r = ring();
    if (index >= kStagingBufferCount || !r.buffers[index])
        return;
    wgpuBufferUnmap(r.buffers[index].Get());
    r.states[index].store(MAP_UNMAPPED);
}

uint8_t* region(uint32_t index, StagingRegionIndex which) {
    WGPUBuffer b = buffer(index);
    if (!b)
        return nullptr;
    const StagingRegion& reg = kStagingRegions[which];
    return static_cast<uint8_t*>(wgpuBufferGetMappedRange(b, reg.offset, reg.size));
}

} // namespace prism::gfx::staging

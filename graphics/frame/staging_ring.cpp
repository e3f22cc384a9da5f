#include "graphics/frame/staging_ring.h"

#include "graphics/frame/frame_device.h"
#include "graphics/frame/render_worker.h"
#include "graphics/log.h"
#include "graphics/webgpu/webgpu_names.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>

namespace prism::gfx {

StagingLayout staging_layout(const uint64_t (&sizes)[kStagingRegionCount]) {
    StagingLayout l;
    for (uint32_t i = 0; i < kStagingRegionCount; ++i) {
        l.offset[i] = l.total;
        l.size[i] = sizes[i];
        l.total += (sizes[i] + 255) & ~uint64_t{255};
    }
    return l;
}

uint64_t staging_growth(StagingRegionIndex region, uint64_t capacity, uint64_t end) {
    const uint64_t limit = kStagingRegions[region].size;
    if (end >= limit)
        return limit;
    return std::min(limit, std::bit_ceil(std::max(end, 2 * capacity)));
}

namespace staging {
namespace {

constexpr LogModule Log("prism::gfx");

struct Ring {
    std::array<wgpu::Buffer, kStagingBufferCount> buffers;
    std::array<StagingLayout, kStagingBufferCount> layouts;
    std::array<std::atomic<uint32_t>, kStagingBufferCount> states{};
    std::array<std::atomic<uint64_t>, kStagingRegionCount> wanted{};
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

// Makes buffer `index` at the wanted sizes, mapped from the start rather than by a first
// map request: a first mapping of a fresh buffer makes the library zero it through a
// second buffer of the same size (on OpenGL ES). Mapped, or unmapped when the mapping
// did not come, so that the frame that takes it asks for one.
void make_mapped(uint32_t index) {
    Ring& r = ring();
    uint64_t sizes[kStagingRegionCount];
    for (uint32_t i = 0; i < kStagingRegionCount; ++i)
        sizes[i] = r.wanted[i].load();
    r.layouts[index] = staging_layout(sizes);
    const std::string label = fmt::format("Staging Buffer {}", index);
    WGPUBufferDescriptor desc = WGPU_BUFFER_DESCRIPTOR_INIT;
    desc.label = {label.data(), label.size()};
    desc.usage = WGPUBufferUsage_MapWrite | WGPUBufferUsage_CopySrc;
    desc.size = r.layouts[index].total;
    desc.mappedAtCreation = true;
    r.buffers[index] =
        wgpu::Buffer::Acquire(wgpuDeviceCreateBuffer(frame_device().device.Get(), &desc));
    if (r.buffers[index] && wgpuBufferGetMappedRange(r.buffers[index].Get(), 0, desc.size)) {
        r.states[index].store(MAP_MAPPED);
        return;
    }
    if (r.buffers[index])
        wgpuBufferUnmap(r.buffers[index].Get());
    r.states[index].store(MAP_UNMAPPED);
}

void reset_wanted() {
    for (uint32_t i = 0; i < kStagingRegionCount; ++i)
        ring().wanted[i].store(kStagingRegions[i].initial);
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
    reset_wanted();
    for (uint32_t i = 0; i < kStagingBufferCount; ++i)
        make_mapped(i);
    r.pool.release_all();
}

void release() {
    Ring& r = ring();
    for (uint32_t i = 0; i < kStagingBufferCount; ++i) {
        r.buffers[i] = nullptr;
        r.layouts[i] = StagingLayout();
        r.states[i].store(MAP_UNMAPPED);
    }
    reset_wanted();
    r.pool.release_all();
}

SlotPool& pool() {
    return ring().pool;
}

WGPUBuffer buffer(uint32_t index) {
    return index < kStagingBufferCount ? ring().buffers[index].Get() : nullptr;
}

const StagingLayout& layout(uint32_t index) {
    static const StagingLayout none;
    return index < kStagingBufferCount ? ring().layouts[index] : none;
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
    wgpuBufferMapAsync(r.buffers[index].Get(), WGPUMapMode_Write, 0, r.layouts[index].total, info);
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
    const StagingLayout& l = ring().layouts[index];
    return static_cast<uint8_t*>(wgpuBufferGetMappedRange(b, l.offset[which], l.size[which]));
}

void note_need(StagingRegionIndex region, uint64_t bytes) {
    std::atomic<uint64_t>& wanted = ring().wanted[region];
    const uint64_t size = staging_growth(region, 0, bytes);
    uint64_t now = wanted.load();
    while (now < size && !wanted.compare_exchange_weak(now, size)) {
    }
}

uint64_t wanted(StagingRegionIndex region) {
    return ring().wanted[region].load();
}

bool fit(uint32_t index) {
    Ring& r = ring();
    if (index >= kStagingBufferCount || !r.buffers[index] || r.states[index] != MAP_MAPPED)
        return false;
    bool small = false;
    for (uint32_t i = 0; i < kStagingRegionCount; ++i)
        small = small || r.layouts[index].size[i] < r.wanted[i].load();
    if (!small)
        return false;
    make_mapped(index);
    return true;
}

wgpu::Buffer make_growth_buffer(uint64_t size) {
    static constexpr char kLabel[] = "Staging Growth Buffer";
    WGPUBufferDescriptor desc = WGPU_BUFFER_DESCRIPTOR_INIT;
    desc.label = {kLabel, sizeof kLabel - 1};
    desc.usage = WGPUBufferUsage_MapWrite | WGPUBufferUsage_CopySrc;
    desc.size = size;
    desc.mappedAtCreation = true;
    return wgpu::Buffer::Acquire(wgpuDeviceCreateBuffer(frame_device().device.Get(), &desc));
}

} // namespace staging
} // namespace prism::gfx

#include "graphics/frame/shared_buffers.h"

#include "graphics/frame/frame_device.h"
#include "graphics/frame/frame_pushes.h"
#include "graphics/frame/frame_resources.h"

#include <algorithm>

namespace prism::gfx {
namespace {

struct SharedBuffer {
    const char* label;
    WGPUBufferUsage usage;
};

// CopySrc: a buffer that grows keeps what the frame copied there so far.
constexpr SharedBuffer kShared[4] = {
    {"Shared Vertex Buffer", WGPUBufferUsage_Vertex | WGPUBufferUsage_Storage |
                                 WGPUBufferUsage_CopyDst | WGPUBufferUsage_CopySrc},
    {"Shared Uniform Buffer",
     WGPUBufferUsage_Uniform | WGPUBufferUsage_CopyDst | WGPUBufferUsage_CopySrc},
    {"Shared Index Buffer",
     WGPUBufferUsage_Index | WGPUBufferUsage_CopyDst | WGPUBufferUsage_CopySrc},
    {"Shared Storage Buffer",
     WGPUBufferUsage_Storage | WGPUBufferUsage_CopyDst | WGPUBufferUsage_CopySrc},
};

wgpu::Buffer& shared(StagingRegionIndex region) {
    FrameResources& res = frame_resources();
    switch (region) {
    case REGION_VERTEX:
        return res.vertex;
    case REGION_UNIFORM:
        return res.uniform;
    case REGION_INDEX:
        return res.index;
    default:
        return res.storage;
    }
}

wgpu::Buffer make_buffer(StagingRegionIndex region, uint64_t size) {
    WGPUBufferDescriptor desc = WGPU_BUFFER_DESCRIPTOR_INIT;
    desc.label = {kShared[region].label, WGPU_STRLEN};
    desc.usage = kShared[region].usage;
    desc.size = size;
    return wgpu::Buffer::Acquire(wgpuDeviceCreateBuffer(frame_device().device.Get(), &desc));
}

void make_static_group() {
    FrameResources& res = frame_resources();
    WGPUBindGroupEntry se[2] = {WGPU_BIND_GROUP_ENTRY_INIT, WGPU_BIND_GROUP_ENTRY_INIT};
    se[0].binding = 0;
    se[0].buffer = res.vertex.Get();
    se[0].size = wgpuBufferGetSize(res.vertex.Get());
    se[1].binding = 1;
    se[1].buffer = res.storage.Get();
    se[1].size = wgpuBufferGetSize(res.storage.Get());
    WGPUBindGroupDescriptor sg = WGPU_BIND_GROUP_DESCRIPTOR_INIT;
    static constexpr char kStaticGroup[] = "Static bind group";
    sg.label = {kStaticGroup, sizeof kStaticGroup - 1};
    sg.layout = res.static_layout.Get();
    sg.entryCount = 2;
    sg.entries = se;
    res.static_group =
        wgpu::BindGroup::Acquire(wgpuDeviceCreateBindGroup(frame_device().device.Get(), &sg));
}

void make_uniform_group() {
    FrameResources& res = frame_resources();
    WGPUBindGroupEntry ue = WGPU_BIND_GROUP_ENTRY_INIT;
    ue.binding = 0;
    ue.buffer = res.uniform.Get();
    ue.size = kUniformWindow;
    WGPUBindGroupDescriptor ug = WGPU_BIND_GROUP_DESCRIPTOR_INIT;
    static constexpr char kUniformGroup[] = "Uniform bind group";
    ug.label = {kUniformGroup, sizeof kUniformGroup - 1};
    ug.layout = res.uniform_layout.Get();
    ug.entryCount = 1;
    ug.entries = &ue;
    res.uniform_group =
        wgpu::BindGroup::Acquire(wgpuDeviceCreateBindGroup(frame_device().device.Get(), &ug));
}

} // namespace

void create_shared_resources() {
    FrameResources& res = frame_resources();
    WGPUDevice device = frame_device().device.Get();
    for (uint32_t r = 0; r < 4; ++r) {
        const auto region = static_cast<StagingRegionIndex>(r);
        shared(region) = make_buffer(region, kStagingRegions[r].initial);
    }

    WGPUBindGroupLayoutEntry storage[2] = {WGPU_BIND_GROUP_LAYOUT_ENTRY_INIT,
                                           WGPU_BIND_GROUP_LAYOUT_ENTRY_INIT};
    for (uint32_t i = 0; i < 2; ++i) {
        storage[i].binding = i;
        storage[i].visibility = WGPUShaderStage_Vertex;
        storage[i].buffer.type = WGPUBufferBindingType_ReadOnlyStorage;
    }
    WGPUBindGroupLayoutDescriptor sl = WGPU_BIND_GROUP_LAYOUT_DESCRIPTOR_INIT;
    static constexpr char kStaticLayout[] = "Static bind group layout";
    sl.label = {kStaticLayout, sizeof kStaticLayout - 1};
    sl.entryCount = 2;
    sl.entries = storage;
    res.static_layout =
        wgpu::BindGroupLayout::Acquire(wgpuDeviceCreateBindGroupLayout(device, &sl));

    WGPUBindGroupLayoutEntry uniform = WGPU_BIND_GROUP_LAYOUT_ENTRY_INIT;
    uniform.binding = 0;
    uniform.visibility = WGPUShaderStage_Vertex | WGPUShaderStage_Fragment;
    uniform.buffer.type = WGPUBufferBindingType_Uniform;
    uniform.buffer.hasDynamicOffset = true;
    WGPUBindGroupLayoutDescriptor ul = WGPU_BIND_GROUP_LAYOUT_DESCRIPTOR_INIT;
    static constexpr char kUniformLayout[] = "Uniform bind group layout";
    ul.label = {kUniformLayout, sizeof kUniformLayout - 1};
    ul.entryCount = 1;
    ul.entries = &uniform;
    res.uniform_layout =
        wgpu::BindGroupLayout::Acquire(wgpuDeviceCreateBindGroupLayout(device, &ul));

    make_static_group();
    make_uniform_group();
}

void grow_shared_buffer(WGPUCommandEncoder encoder, StagingRegionIndex region, uint64_t need,
                        uint64_t keep) {
    wgpu::Buffer& buffer = shared(region);
    if (!buffer)
        return;
    const uint64_t size = wgpuBufferGetSize(buffer.Get());
    if (need <= size)
        return;
    wgpu::Buffer grown = make_buffer(region, staging_growth(region, size, need));
    keep = std::min((keep + 3) & ~uint64_t{3}, size);
    if (keep)
        wgpuCommandEncoderCopyBufferToBuffer(encoder, buffer.Get(), 0, grown.Get(), 0, keep);
    buffer = std::move(grown);
    if (region == REGION_UNIFORM)
        make_uniform_group();
    else if (region != REGION_INDEX)
        make_static_group();
}

} // namespace prism::gfx

#include "graphics/rmlui/draw_resources.h"

#include "graphics/frame/bind_group_cache.h"
#include "graphics/frame/frame_device.h"
#include "graphics/frame/frame_resources.h"
#include "graphics/rmlui/draw_command.h"

#include <atomic>
#include <cstdlib>

namespace prism::rmlui {
namespace {

DrawResources g_resources;
std::atomic<uint32_t> g_ui_sampling{0};

// The ids of the two uniform-window groups, fixed when the resources are made, and the
// groups the worker binds for them over the buffer it holds now.
std::atomic<uint64_t> g_common_id{0}, g_block_id{0};
struct WorkerGroups {
    WGPUBuffer buffer = nullptr;
    wgpu::BindGroup common, block;
};
WorkerGroups g_worker;

WGPUBindGroupDescriptor window_descriptor(WGPUBindGroupEntry (&entries)[2], bool common,
                                          WGPUBuffer buffer) {
    entries[0] = WGPU_BIND_GROUP_ENTRY_INIT;
    entries[0].binding = 0;
    entries[0].buffer = buffer;
    entries[0].offset = 0;
    entries[0].size = common ? kCommonWindow : kBlockWindow;
    entries[1] = WGPU_BIND_GROUP_ENTRY_INIT;
    entries[1].binding = 1;
    entries[1].sampler = g_resources.sampler.Get();
    WGPUBindGroupDescriptor d = WGPU_BIND_GROUP_DESCRIPTOR_INIT;
    d.layout = common ? g_resources.common_layout.Get() : g_resources.block_layout.Get();
    d.entryCount = common ? 2 : 1;
    d.entries = entries;
    return d;
}

// Only the id: the worker makes the group over the buffer it holds when a draw needs it.
uint64_t window_group_id(bool common) {
    WGPUBindGroupEntry entries[2];
    const WGPUBindGroupDescriptor d =
        window_descriptor(entries, common, gfx::frame_resources().uniform.Get());
    return gfx::bind_group_key(d);
}

wgpu::BindGroupLayout make_layout(const WGPUBindGroupLayoutEntry* entries, size_t count) {
    WGPUBindGroupLayoutDescriptor d = WGPU_BIND_GROUP_LAYOUT_DESCRIPTOR_INIT;
    d.entryCount = count;
    d.entries = entries;
    return wgpu::BindGroupLayout::Acquire(
        wgpuDeviceCreateBindGroupLayout(gfx::frame_device().device.Get(), &d));
}

WGPUBindGroupLayoutEntry uniform_entry(uint32_t binding) {
    WGPUBindGroupLayoutEntry e = WGPU_BIND_GROUP_LAYOUT_ENTRY_INIT;
    e.binding = binding;
    e.visibility = WGPUShaderStage_Vertex | WGPUShaderStage_Fragment;
    e.buffer.type = WGPUBufferBindingType_Uniform;
    e.buffer.hasDynamicOffset = true;
    return e;
}

void release_at_exit() {
    g_worker = WorkerGroups();
    g_resources = DrawResources();
}

} // namespace

void create_draw_resources() {
    static const bool registered = (std::atexit(release_at_exit), true);
    (void)registered;
    gfx::DeviceContextScope context;
    WGPUBindGroupLayoutEntry common[2] = {uniform_entry(0), WGPU_BIND_GROUP_LAYOUT_ENTRY_INIT};
    common[1].binding = 1;
    common[1].visibility = WGPUShaderStage_Fragment;
    common[1].sampler.type = WGPUSamplerBindingType_Filtering;
    g_resources.common_layout = make_layout(common, 2);

    WGPUBindGroupLayoutEntry texture = WGPU_BIND_GROUP_LAYOUT_ENTRY_INIT;
    texture.binding = 0;
    texture.visibility = WGPUShaderStage_Fragment;
    texture.texture.sampleType = WGPUTextureSampleType_Float;
    texture.texture.viewDimension = WGPUTextureViewDimension_2D;
    g_resources.texture_layout = make_layout(&texture, 1);

    const WGPUBindGroupLayoutEntry block = uniform_entry(0);
    g_resources.block_layout = make_layout(&block, 1);

    WGPUSamplerDescriptor s = WGPU_SAMPLER_DESCRIPTOR_INIT;
    s.addressModeU = s.addressModeV = s.addressModeW = WGPUAddressMode_Repeat;
    s.magFilter = s.minFilter = WGPUFilterMode_Linear;
    s.mipmapFilter = WGPUMipmapFilterMode_Linear;
    s.lodMinClamp = 0;
    s.lodMaxClamp = 32;
    s.maxAnisotropy = 1;
    g_resources.sampler =
        wgpu::Sampler::Acquire(wgpuDeviceCreateSampler(gfx::frame_device().device.Get(), &s));

    g_worker = WorkerGroups();
    g_common_id = gfx::frame_resources().uniform ? window_group_id(true) : 0;
    g_block_id = gfx::frame_resources().uniform ? window_group_id(false) : 0;
}

void release_draw_resources() {
    g_worker = WorkerGroups();
    g_common_id = 0;
    g_block_id = 0;
    g_resources = DrawResources();
}

const DrawResources& draw_resources() {
    return g_resources;
}

uint64_t make_texture_bind_group(const wgpu::TextureView& view) {
    WGPUBindGroupEntry e = WGPU_BIND_GROUP_ENTRY_INIT;
    e.binding = 0;
    e.textureView = view.Get();
    WGPUBindGroupDescriptor d = WGPU_BIND_GROUP_DESCRIPTOR_INIT;
    d.layout = g_resources.texture_layout.Get();
    d.entryCount = 1;
    d.entries = &e;
    return gfx::get_bind_group_id(d);
}

uint64_t make_common_bind_group() {
    return g_common_id.load(std::memory_order_relaxed);
}

uint64_t make_block_bind_group() {
    return g_block_id.load(std::memory_order_relaxed);
}

wgpu::BindGroup resolve_bind_group(uint64_t id) {
    const uint64_t common = g_common_id.load(std::memory_order_relaxed);
    const uint64_t block = g_block_id.load(std::memory_order_relaxed);
    if (id != common && id != block)
        return gfx::get_bind_group_by_id(id);
    WGPUBuffer buffer = gfx::frame_resources().uniform.Get();
    if (buffer != g_worker.buffer || !g_worker.common) {
        WGPUBindGroupEntry entries[2];
        g_worker.common = gfx::get_bind_group(window_descriptor(entries, true, buffer));
        g_worker.block = gfx::get_bind_group(window_descriptor(entries, false, buffer));
        g_worker.buffer = buffer;
    }
    return id == common ? g_worker.common : g_worker.block;
}

void set_ui_sampling(uint32_t value) {
    g_ui_sampling = value >= 2 ? 0 : value;
}

bool area_sampling_enabled() {
    return g_ui_sampling.load(std::memory_order_relaxed) == 1;
}

} // namespace prism::rmlui

#include "graphics/gx_back/depth_peek.h"

#include "graphics/frame/frame_device.h"
#include "graphics/frame/render_worker.h"
#include "graphics/gpu/gpu.h"
#include "graphics/gx_back/conversion_pass.h"
#include "graphics/gx_back/draw_state.h"
#include "graphics/gx_front/gx.h"
#include "graphics/log.h"
#include "graphics/webgpu/gpu_prof.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <mutex>

namespace prism::gfx::depth_peek {
namespace {

constexpr LogModule Log("prism::gfx::depth_peek");

constexpr int64_t kIntervalNs = 33'333'333;
constexpr uint32_t kSlotCount = 3;

enum SlotState : uint8_t { kFree = 0, kWritten = 1, kMapping = 2 };

struct Slot {
    wgpu::Buffer storage, readback, params;
    uint32_t width = 0, height = 0;
    uint64_t size = 0;
    uint8_t state = kFree;
};

struct State {
    std::mutex mutex;
    bool requested = false;
    int64_t next_due = 0;
    uint64_t next_slot = 0;
    Slot slots[kSlotCount];
    uint32_t results_width = 0, results_height = 0;
    std::vector<uint32_t> results;
    std::optional<Params> last_params;
    uint64_t dropped = 0;
    // Written by initialize and shutdown only, while no frame executes.
    bool available = false;
    wgpu::Device device;
    wgpu::Queue queue;
    wgpu::BindGroupLayout layout;
    wgpu::ComputePipeline pipeline;
};

State& state() {
    static State* s = new State;
    return *s;
}

int64_t steady_now() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

std::atomic<int64_t (*)()> g_clock{steady_now};
std::atomic<bool> g_multisample_warned{false};

// The attachment's pixel under each logical pixel centre, bounded by both the given
// size and the texture itself: robustness is off.
constexpr char kShader[] = R"(
struct Params {
    dstSize: vec2u,
    srcSize: vec2u,
    offset: vec2f,
    scale: vec2f,
};

@group(0) @binding(0) var src: texture_depth_2d;
@group(0) @binding(1) var<storage, read_write> out_z: array<u32>;
@group(0) @binding(2) var<uniform> params: Params;

// The GX 24-bit depth (0 near, 0xFFFFFF far) of the reversed depth buffer.
fn gx_z24(depth: f32) -> u32 {
    return min(u32(clamp(1.0 - depth, 0.0, 1.0) * 16777215.0 + 0.5), 0xFFFFFFu);
}

@compute @workgroup_size(8, 8, 1)
fn cs_main(@builtin(global_invocation_id) id: vec3u) {
    if (id.x >= params.dstSize.x || id.y >= params.dstSize.y) {
        return;
    }
    let centre = vec2f(id.xy) + vec2f(0.5);
    let limit = vec2i(min(params.srcSize, textureDimensions(src))) - vec2i(1);
    let texel = clamp(vec2i(floor(params.offset + centre * params.scale)), vec2i(0), limit);
    out_z[id.y * params.dstSize.x + id.x] = gx_z24(textureLoad(src, texel, 0));
}
)";

WGPUStringView text(const char* s) {
    return {s, strlen(s)};
}

wgpu::Buffer make_buffer(WGPUDevice device, const char* label, uint64_t size,
                         WGPUBufferUsage usage) {
    WGPUBufferDescriptor d = WGPU_BUFFER_DESCRIPTOR_INIT;
    d.label = text(label);
    d.usage = usage;
    d.size = size;
    return wgpu::Buffer::Acquire(wgpuDeviceCreateBuffer(device, &d));
}

// A free slot sized for the logical image, its buffers made or remade as needed; -1
// when none is usable. Under the mutex.
int choose_slot(State& s, uint32_t width, uint32_t height) {
    const uint64_t size = uint64_t{width} * height * 4;
    for (uint32_t k = 0; k < kSlotCount; ++k) {
        const auto index = static_cast<uint32_t>((s.next_slot + k) % kSlotCount);
        Slot& slot = s.slots[index];
        if (slot.state != kFree)
            continue;
        if (slot.storage && slot.readback && slot.params && slot.width == width &&
            slot.height == height && slot.size == size)
            return static_cast<int>(index);
        slot.storage = slot.readback = slot.params = nullptr;
        slot.width = width;
        slot.height = height;
        slot.size = size;
        if (size < 1 || size > 0xFFFFFFFFull)
            continue;
        const WGPUDevice device = s.device.Get();
        slot.storage = make_buffer(device, "Depth Peek Storage Buffer", size,
                                   WGPUBufferUsage_Storage | WGPUBufferUsage_CopySrc);
        slot.readback = make_buffer(device, "Depth Peek Readback Buffer", size,
                                    WGPUBufferUsage_MapRead | WGPUBufferUsage_CopyDst);
        slot.params = make_buffer(device, "Depth Peek Params Buffer", sizeof(Params),
                                  WGPUBufferUsage_Uniform | WGPUBufferUsage_CopyDst);
        if (slot.storage && slot.readback && slot.params)
            return static_cast<int>(index);
    }
    return -1;
}

const char* map_status_name(WGPUMapAsyncStatus status) {
    return status == WGPUMapAsyncStatus_Error ? "Error" : "";
}

void on_mapped(WGPUMapAsyncStatus status, WGPUStringView message, void* userdata1, void*) {
    State& s = state();
    const auto index = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(userdata1));
    std::lock_guard lock(s.mutex);
    if (index >= kSlotCount)
        return;
    Slot& slot = s.slots[index];
    if (status == WGPUMapAsyncStatus_Success) {
        const size_t count = size_t{slot.width} * slot.height;
        if (slot.readback) {
            const auto* mapped = static_cast<const uint32_t*>(
                wgpuBufferGetConstMappedRange(slot.readback.Get(), 0, count * 4));
            if (mapped) {
                s.results_width = slot.width;
                s.results_height = slot.height;
                s.results.assign(mapped, mapped + count);
            }
            wgpuBufferUnmap(slot.readback.Get());
        }
    } else if (status != WGPUMapAsyncStatus_CallbackCancelled &&
               status != WGPUMapAsyncStatus_Aborted) {
        Log.warn("Depth Peek readback mapping failed {}: {}", map_status_name(status),
                 StringView{message.data, message.length}.view());
    }
    slot.state = kFree;
}

void reset_locked(State& s) {
    s.requested = false;
    s.next_due = 0;
    s.next_slot = 0;
    s.results.clear();
    s.results_width = s.results_height = 0;
    for (Slot& slot : s.slots)
        slot.state = kFree;
}

} // namespace

void initialize() {
    shutdown();
    State& s = state();
    wgpu::Device held = hold_frame_device();
    const WGPUDevice device = held.Get();
    if (!device || !wgpuDeviceHasFeature(device, WGPUFeatureName_CoreFeaturesAndLimits))
        return;
    s.device = std::move(held);
    s.queue = frame_device().queue;

    WGPUBindGroupLayoutEntry entries[3] = {WGPU_BIND_GROUP_LAYOUT_ENTRY_INIT,
                                           WGPU_BIND_GROUP_LAYOUT_ENTRY_INIT,
                                           WGPU_BIND_GROUP_LAYOUT_ENTRY_INIT};
    for (uint32_t i = 0; i < 3; ++i) {
        entries[i].binding = i;
        entries[i].visibility = WGPUShaderStage_Compute;
    }
    entries[0].texture.sampleType = WGPUTextureSampleType_Depth;
    entries[0].texture.viewDimension = WGPUTextureViewDimension_2D;
    entries[1].buffer.type = WGPUBufferBindingType_Storage;
    entries[2].buffer.type = WGPUBufferBindingType_Uniform;
    s.layout = make_bind_group_layout(device, "Depth Peek Bind Group Layout", entries, 3);

    const wgpu::ShaderModule module = make_shader_module(device, "Depth Peek Pipeline", kShader);
    WGPUBindGroupLayout layout = s.layout.Get();
    WGPUPipelineLayoutDescriptor pl = WGPU_PIPELINE_LAYOUT_DESCRIPTOR_INIT;
    pl.label = text("Depth Peek Pipeline");
    pl.bindGroupLayoutCount = 1;
    pl.bindGroupLayouts = &layout;
    auto pipeline_layout =
        wgpu::PipelineLayout::Acquire(wgpuDeviceCreatePipelineLayout(device, &pl));
    WGPUComputePipelineDescriptor cd = WGPU_COMPUTE_PIPELINE_DESCRIPTOR_INIT;
    cd.label = text("Depth Peek Pipeline");
    cd.layout = pipeline_layout.Get();
    cd.compute.module = module.Get();
    cd.compute.entryPoint = text("cs_main");
    s.pipeline = wgpu::ComputePipeline::Acquire(gpu::create_compute_pipeline(device, &cd));
    s.available = true;
}

void shutdown() {
    State& s = state();
    {
        std::lock_guard lock(s.mutex);
        reset_locked(s);
        s.last_params.reset();
        s.dropped = 0;
    }
    s.available = false;
    s.pipeline = nullptr;
    s.layout = nullptr;
    for (Slot& slot : s.slots) {
        slot.storage = slot.readback = slot.params = nullptr;
        slot.width = slot.height = 0;
        slot.size = 0;
    }
    s.queue = nullptr;
    s.device = nullptr;
}

void request() {
    State& s = state();
    if (!s.available)
        return;
    std::lock_guard lock(s.mutex);
    s.requested = true;
}

bool due() {
    State& s = state();
    if (!s.available)
        return false;
    std::lock_guard lock(s.mutex);
    return s.requested && g_clock.load()() >= s.next_due;
}

Params params_for(uint32_t lw, uint32_t lh, uint32_t aw, uint32_t ah, uint32_t aspect_mode) {
    Params p{{lw, lh}, {aw, ah}, {0, 0}, {1, 1}};
    if (aspect_mode == 2 || !lw || !lh)
        return p;
    const float sx = static_cast<float>(aw) / static_cast<float>(lw);
    const float sy = static_cast<float>(ah) / static_cast<float>(lh);
    if (aspect_mode == 1) {
        p.scale[0] = sx;
        p.scale[1] = sy;
        return p;
    }
    const float scale = std::min(sx, sy);
    p.scale[0] = p.scale[1] = scale;
    p.offset[0] = (static_cast<float>(aw) - static_cast<float>(lw) * scale) * 0.5f;
    p.offset[1] = (static_cast<float>(ah) - static_cast<float>(lh) * scale) * 0.5f;
    return p;
}

void run(WGPUCommandEncoder encoder, WGPUTextureView depth, uint32_t width, uint32_t height,
         uint32_t sample_count) {
    State& s = state();
    if (!s.available)
        return;
    {
        std::lock_guard lock(s.mutex);
        const int64_t now = g_clock.load()();
        if (!s.requested || now < s.next_due)
            return;
        s.requested = false;
        s.next_due = now + kIntervalNs;
    }
    const uint64_t logical = VIGetRenderModeSize();
    const auto lw = static_cast<uint32_t>(logical), lh = static_cast<uint32_t>(logical >> 32);
    if (!depth || !lw || !lh || !width || !height)
        return;
    // The compute pass reads a single-sampled depth texture: the request is consumed.
    if (sample_count >= 2) {
        if (!g_multisample_warned.exchange(true))
            Log.warn("Depth Peek from multisampled EFB targets is not supported");
        return;
    }
    const Params params = params_for(lw, lh, width, height, prism::gx::draw_state.aspect_mode);

    wgpu::Buffer storage, readback, params_buffer;
    uint64_t size = 0;
    {
        std::lock_guard lock(s.mutex);
        const int index = choose_slot(s, lw, lh);
        if (index < 0) {
            ++s.dropped;
            Log.debug("depth peek: request dropped, {} so far", s.dropped);
            return;
        }
        s.next_slot = (static_cast<uint64_t>(index) + 1) % kSlotCount;
        Slot& slot = s.slots[index];
        slot.state = kWritten;
        storage = slot.storage;
        readback = slot.readback;
        params_buffer = slot.params;
        size = slot.size;
        s.last_params = params;
    }

    if (!render_worker::is_worker_thread())
        Log.fatal("Depth peek queue write must run on the render worker");
    wgpuQueueWriteBuffer(s.queue.Get(), params_buffer.Get(), 0, &params, sizeof params);

    WGPUBindGroupEntry entries[3] = {WGPU_BIND_GROUP_ENTRY_INIT, WGPU_BIND_GROUP_ENTRY_INIT,
                                     WGPU_BIND_GROUP_ENTRY_INIT};
    entries[0].binding = 0;
    entries[0].textureView = depth;
    entries[1].binding = 1;
    entries[1].buffer = storage.Get();
    entries[1].size = size;
    entries[2].binding = 2;
    entries[2].buffer = params_buffer.Get();
    entries[2].size = sizeof(Params);
    WGPUBindGroupDescriptor bd = WGPU_BIND_GROUP_DESCRIPTOR_INIT;
    bd.label = text("Depth Peek Bind Group");
    bd.layout = s.layout.Get();
    bd.entryCount = 3;
    bd.entries = entries;
    const auto group = wgpu::BindGroup::Acquire(wgpuDeviceCreateBindGroup(s.device.Get(), &bd));

    WGPUComputePassDescriptor pd = WGPU_COMPUTE_PASS_DESCRIPTOR_INIT;
    pd.label = text("Depth Peek Compute Pass");
    pd.timestampWrites = webgpu::gpu_prof::push_zone("Depth peek");
    auto pass = wgpu::ComputePassEncoder::Acquire(wgpuCommandEncoderBeginComputePass(encoder, &pd));
    wgpuComputePassEncoderSetPipeline(pass.Get(), s.pipeline.Get());
    wgpuComputePassEncoderSetBindGroup(pass.Get(), 0, group.Get(), 0, nullptr);
    wgpuComputePassEncoderDispatchWorkgroups(pass.Get(), (lw + 7) / 8, (lh + 7) / 8, 1);
    wgpuComputePassEncoderEnd(pass.Get());
    wgpuCommandEncoderCopyBufferToBuffer(encoder, storage.Get(), 0, readback.Get(), 0, size);
}

void map_pending() {
    State& s = state();
    if (!s.available)
        return;
    struct Pending {
        uint32_t index;
        wgpu::Buffer buffer;
        uint64_t size;
    };
    Pending pending[kSlotCount];
    uint32_t count = 0;
    {
        std::lock_guard lock(s.mutex);
        for (uint32_t i = 0; i < kSlotCount; ++i) {
            Slot& slot = s.slots[i];
            if (slot.state != kWritten)
                continue;
            slot.state = kMapping;
            pending[count++] = {i, slot.readback, slot.size};
        }
    }
    for (uint32_t i = 0; i < count; ++i) {
        WGPUBufferMapCallbackInfo info = WGPU_BUFFER_MAP_CALLBACK_INFO_INIT;
        info.mode = WGPUCallbackMode_AllowSpontaneous;
        info.callback = on_mapped;
        info.userdata1 = reinterpret_cast<void*>(uintptr_t{pending[i].index});
        wgpuBufferMapAsync(pending[i].buffer.Get(), WGPUMapMode_Read, 0, pending[i].size, info);
    }
}

std::optional<uint32_t> read(uint16_t x, uint16_t y) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    if (x >= s.results_width || y >= s.results_height)
        return std::nullopt;
    return s.results[size_t{y} * s.results_width + x] & 0xFFFFFFu;
}

void set_results(uint32_t width, uint32_t height, std::vector<uint32_t> values) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    // Reads index width x height values: a shorter vector is completed with zeros.
    values.resize(size_t{width} * height);
    s.results = std::move(values);
    s.results_width = width;
    s.results_height = height;
}

bool is_requested() {
    State& s = state();
    std::lock_guard lock(s.mutex);
    return s.requested;
}

void reset() {
    State& s = state();
    std::lock_guard lock(s.mutex);
    reset_locked(s);
}

bool available() {
    return state().available;
}

std::optional<Params> last_params() {
    State& s = state();
    std::lock_guard lock(s.mutex);
    return s.last_params;
}

uint64_t dropped_requests() {
    State& s = state();
    std::lock_guard lock(s.mutex);
    return s.dropped;
}

void set_clock(int64_t (*now_ns)()) {
    g_clock.store(now_ns ? now_ns : steady_now);
}

} // namespace prism::gfx::depth_peek

#include "graphics/frame/frame_lifecycle.h"

#include "graphics/gx_back/gx_bind_groups.h"

#include "graphics/frame/bind_group_cache.h"
#include "graphics/frame/custom_draws.h"
#include "graphics/frame/efb_fill.h"
#include "graphics/frame/frame_execution.h"
#include "graphics/frame/frame_pushes.h"
#include "graphics/frame/frame_recording.h"
#include "graphics/frame/frame_resources.h"
#include "graphics/frame/offscreen_passes.h"
#include "graphics/frame/render_worker.h"
#include "graphics/frame/shared_buffers.h"
#include "graphics/frame/staging_ring.h"
#include "graphics/gpu/gpu.h"
#include "graphics/gx_back/depth_peek.h"
#include "graphics/gx_back/draw_state.h"
#include "graphics/gx_back/gx_backend.h"
#include "graphics/gx_back/tex_copy_conv.h"
#include "graphics/gx_back/tex_palette_conv.h"
#include "graphics/gx_back/texture_objects.h"
#include "graphics/gx_back/texture_replacement.h"
#include "graphics/log.h"
#include "graphics/pipeline_cache/pipeline_cache.h"
#include "graphics/rmlui/draw_resources.h"
#include "graphics/webgpu/gpu_prof.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <ctime>
#include <deque>
#include <mutex>
#include <thread>

namespace prism::gfx {
namespace {

constexpr LogModule Log("prism::gfx");

// A free buffer comes from a mapping callback that only event processing delivers, so
// the wait polls; it backs off so that a long wait does not wake the worker every 100 µs.
constexpr int64_t kSlotWaitFirstNs = 100'000;
constexpr int64_t kSlotWaitMaxNs = 1'000'000;
// A frame slot is freed by the worker's end-of-frame task, which always signals: the
// wait needs no events processed, and its timeout is only a safety net.
constexpr int64_t kSignalledWaitMaxNs = 8'000'000;
constexpr int64_t kMapWaitNs = 1'000'000;
constexpr uint64_t kSecondNs = 1'000'000'000;
// A headless frame has no staging buffer.
constexpr uint32_t kNoStaging = UINT32_MAX;

struct Lifecycle {
    uint64_t serial = 0;
    std::atomic<uint32_t> frame_counter{0};
    struct {
        uint32_t slot = 0, staging = 0;
        bool slot_valid = false, staging_valid = false, try_mode = false;
    } pending;
    std::atomic<uint32_t> events_queued{0};
    std::mutex present_mutex;
    std::deque<uint64_t> presents;
    std::mutex stats_mutex;
    FrameStatistics last_stats;
    std::atomic<uint64_t> worker_cpu_ns{0};
    std::atomic<uint64_t> adapter_call_cpu_ns{0}, worker_adapter_cpu_ns{0};
};

Lifecycle& life() {
    static Lifecycle* l = new Lifecycle;
    return *l;
}

uint64_t thread_cpu_ns() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<uint64_t>(t.tv_sec) * kSecondNs + static_cast<uint64_t>(t.tv_nsec);
}

uint64_t now_ns() {
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                     std::chrono::steady_clock::now().time_since_epoch())
                                     .count());
}

// Has the worker process the instance's events: at once on the worker itself, else
// through one queued task. WebGPU calls are not safe from two threads at once, so the
// events are never processed here while the worker may be submitting. `when_idle_only`
// leaves them to a busy worker's end-of-frame task.
void pump_events(bool when_idle_only) {
    if (render_worker::is_worker_thread()) {
        process_instance_events();
        return;
    }
    if (when_idle_only && !render_worker::is_idle())
        return;
    uint32_t expected = 0;
    if (life().events_queued.compare_exchange_strong(expected, 1)) {
        render_worker::enqueue([] {
            life().events_queued.store(0);
            DeviceContextScope context;
            process_instance_events();
        });
    }
}

// begin_frame's waits always have the events processed, even behind a busy worker:
// otherwise the mapping they wait for may never be delivered.
void pump_events_and_wait(int64_t timeout_ns) {
    const uint64_t epoch = render_worker::progress_epoch();
    release_device_context();
    pump_events(false);
    render_worker::wait_progress(epoch, timeout_ns);
}

// `pumps`: the slot comes back only once the instance's events are processed.
uint32_t acquire_waiting(SlotPool& pool, bool pumps) {
    int64_t wait_ns = kSlotWaitFirstNs;
    bool released = false;
    for (;;) {
        // Read before the try: a slot freed in between has moved it on.
        const uint64_t epoch = render_worker::progress_epoch();
        if (auto slot = pool.try_acquire())
            return *slot;
        if (!released)
            release_device_context();
        released = true;
        if (pumps)
            pump_events(false);
        render_worker::wait_progress(epoch, wait_ns);
        wait_ns = std::min(wait_ns * 2, pumps ? kSlotWaitMaxNs : kSignalledWaitMaxNs);
    }
}

// The frame's first pass draws into the EFB and clears it to the GX copy clear values.
void open_efb_pass(FramePacket& packet) {
    RecordingState& r = recording();
    RenderPass pass;
    pass.label = "EFB";
    bind_efb_targets(pass);
    pass.clear_color_flag = 1;
    pass.clear_depth_flag = 1;
    for (int i = 0; i < 4; ++i)
        pass.clear_color[i] = prism::gx::draw_state.clear_color[i];
    pass.clear_depth = 1.0f - static_cast<float>(prism::gx::draw_state.clear_depth) / 16777215.0f;
    packet.passes.push_back(std::move(pass));
    r.pass_index = static_cast<uint32_t>(packet.passes.size() - 1);
    const prism::gx::ViewportF v = prism::gx::scale_to_render(prism::gx::draw_state.viewport);
    const prism::gx::ScissorI sc = prism::gx::scale_efb_rect(prism::gx::draw_state.scissor);
    start_pass_state(Viewport{v.x, v.y, v.w, v.h, v.near_z, v.far_z},
                     ScissorRect{static_cast<uint32_t>(std::max(sc.x, 0)),
                                 static_cast<uint32_t>(std::max(sc.y, 0)),
                                 static_cast<uint32_t>(std::max(sc.w, 0)),
                                 static_cast<uint32_t>(std::max(sc.h, 0))});
}

void undo_frame(uint32_t slot, uint32_t staging_index) {
    RecordingState& r = recording();
    r.packets[slot].reset();
    r.packet = nullptr;
    r.pass_index = kNoPass;
    r.saved_pass.reset();
    --life().serial;
    staging::pool().release(staging_index);
    frame_resources().frame_slots.release(slot);
}

void end_of_frame_task(uint32_t slot, uint32_t staging_index,
                       const std::function<void(wgpu::CommandEncoder&)>& present) {
    DeviceContextScope context;
    staging::unmap(staging_index);
    FramePacket& packet = recording().packets[slot];
    for (const wgpu::Buffer& grown : packet.grown)
        wgpuBufferUnmap(grown.Get());
    wgpu::CommandEncoder encoder = std::move(packet.encoder);
    const FrameStatistics stats = packet.statistics;
    packet.reset();
    {
        std::lock_guard lock(life().stats_mutex);
        life().last_stats = stats;
    }
    if (present) {
        present(encoder);
    } else if (encoder) {
        // Without a present step the frame's copies and uploads still reach the GPU.
        WGPUCommandBufferDescriptor desc = WGPU_COMMAND_BUFFER_DESCRIPTOR_INIT;
        static constexpr char kLabel[] = "Redraw command buffer";
        desc.label = {kLabel, sizeof kLabel - 1};
        webgpu::gpu_prof::resolve(encoder.Get());
        auto commands =
            wgpu::CommandBuffer::Acquire(wgpuCommandEncoderFinish(encoder.Get(), &desc));
        WGPUCommandBuffer list = commands.Get();
        {
            AdapterCallScope adapter;
            wgpuQueueSubmit(frame_device().queue.Get(), 1, &list);
        }
        webgpu::gpu_prof::after_submit();
        depth_peek::map_pending();
    }
    frame_resources().frame_slots.release(slot);
    render_worker::notify_progress();
    age_bind_groups(life().frame_counter.load());
    gpu::return_owed_free_pages();
    staging::request_mapping(staging_index, true);
    process_instance_events();
    life().worker_cpu_ns.store(thread_cpu_ns(), std::memory_order_relaxed);
    life().worker_adapter_cpu_ns.store(life().adapter_call_cpu_ns.load(std::memory_order_relaxed),
                                       std::memory_order_relaxed);
}

// The pass structure's figures, read as the frame closes (the worker only reads it).
void count_passes(const FramePacket& packet, FrameStatistics& s) {
    s.passes = static_cast<uint32_t>(packet.passes.size());
    s.texture_uploads = static_cast<uint32_t>(packet.uploads.size());
    for (const RenderPass& pass : packet.passes) {
        s.offscreen_passes += is_offscreen_pass(pass) ? 1 : 0;
        s.clears += (pass.clear_color_flag || pass.clear_depth_flag) ? 1 : 0;
        for (const Command& command : pass.commands)
            s.clears += command.type == CommandType::Draw &&
                                command.payload.draw.type == ShaderType::Clear
                            ? 1
                            : 0;
        const PendingEfbCopy& copy = pass.pending_copy;
        if (copy.destination) {
            ++s.efb_copies;
            s.efb_copy_pixels += copy.width * copy.height;
            s.efb_copy_texels += copy.destination->width * copy.destination->height;
        }
    }
}

bool ready_now() {
    const Lifecycle& l = life();
    if (recording().packet || l.pending.slot_valid || l.pending.staging_valid)
        return false;
    if (frame_resources().frame_slots.free_count() == 0 || !render_worker::can_enqueue())
        return false;
    const auto lowest = staging::pool().first_free();
    return lowest && staging::map_state(*lowest) == MAP_MAPPED;
}

void drop_old_presents(std::deque<uint64_t>& times, uint64_t now) {
    while (!times.empty() && times.front() + kSecondNs < now)
        times.pop_front();
}

} // namespace

void bind_efb_targets(RenderPass& pass) {
    const FrameDevice& d = frame_device();
    const EfbTargets t = d.current_targets ? d.current_targets() : d.targets;
    const bool msaa = t.msaa_samples >= 2;
    pass.color_view = t.color_view;
    pass.resolve_view = msaa ? t.resolve_view : wgpu::TextureView();
    pass.depth_view = t.depth_view;
    pass.depth_source_view = t.depth_view;
    pass.copy_source_texture = msaa ? t.resolve_texture : t.color_texture;
    pass.copy_source_view = msaa ? t.resolve_view : t.color_view;
    const prism_window_size& window = recording().window;
    pass.width = t.width ? t.width : static_cast<uint32_t>(std::max(window.fb_width, 0));
    pass.height = t.width ? t.height : static_cast<uint32_t>(std::max(window.fb_height, 0));
    pass.layers = t.layers;
    pass.sample_count = t.msaa_samples;
    pass.targets_efb = 1;
}

void initialize_with(const FrameDevice& device) {
    Lifecycle& l = life();
    l.frame_counter.store(0);
    l.events_queued.store(0);
    {
        std::lock_guard lock(l.present_mutex);
        l.presents.clear();
    }
    frame_device() = device;
    // A new device's OpenGL context is current on this thread without having been taken:
    // take it for the set-up, so that the pipeline build thread started at its end waits
    // for the hand-over instead of trying to make a context current that is held here.
    DeviceContextScope context;
    // The worker and the recording thread call the device at once.
    if (device.device &&
        !wgpuDeviceHasFeature(device.device.Get(), WGPUFeatureName_ImplicitDeviceSynchronization))
        Log.warn("initialize_with: the device does not lock itself; calls from the render "
                 "worker and the recording thread may corrupt each other");
    render_worker::start();

    WGPULimits limits = WGPU_LIMITS_INIT;
    if (wgpuDeviceGetLimits(device.device.Get(), &limits) == WGPUStatus_Success) {
        frame_device().uniform_alignment = limits.minUniformBufferOffsetAlignment;
        frame_device().storage_alignment = limits.minStorageBufferOffsetAlignment;
        frame_device().max_texture_dimension_2d = limits.maxTextureDimension2D;
    }

    create_shared_resources();
    staging::create();
    prism::gx::initialize();
    rmlui::create_draw_resources();
    set_frame_op_executor(execute_frame_op);
    tex_copy_conv::initialize();
    tex_palette_conv::initialize();
    depth_peek::initialize();
    prism::texture::initialize();
    initialize_pipeline_cache();
}

namespace {
EfbTargets device_targets() {
    EfbTargets t;
    const gpu::RenderTexture& color = gpu::color_target();
    const gpu::RenderTexture& resolve = gpu::resolve_target();
    t.color_texture = color.texture;
    t.color_view = color.view;
    t.resolve_texture = resolve.texture;
    t.resolve_view = resolve.view;
    t.depth_view = gpu::depth_target().view;
    t.width = color.width;
    t.height = color.height;
    t.layers = color.depth_or_layers;
    t.msaa_samples = gpu::graphics_config().msaa_samples;
    return t;
}
} // namespace

void initialize() {
    if (!gpu::device()) {
        render_worker::start();
        return;
    }
    FrameDevice device;
    wgpuInstanceAddRef(gpu::instance());
    device.instance = wgpu::Instance::Acquire(gpu::instance());
    wgpuDeviceAddRef(gpu::device());
    device.device = wgpu::Device::Acquire(gpu::device());
    wgpuQueueAddRef(gpu::queue());
    device.queue = wgpu::Queue::Acquire(gpu::queue());
    device.backend_type = gpu::backend_type();
    device.color_format = gpu::graphics_config().surface.format;
    device.depth_format = gpu::graphics_config().depth_format;
    device.current_targets = device_targets;
    // Only an OpenGL context is one thread's at a time; every other backend's device
    // synchronises its own calls, and its users never wait for each other here.
    if (device.backend_type == WGPUBackendType_OpenGLES ||
        device.backend_type == WGPUBackendType_OpenGL) {
        device.release_context = gpu::release_gl_context;
        device.acquire_context = gpu::acquire_gl_context;
    }
    initialize_with(device);
    release_device_context();
}

void release_target_resources() {
    release_target_caches();
}

bool begin_frame() {
    Lifecycle& l = life();
    RecordingState& r = recording();
    FrameResources& res = frame_resources();
    if (r.packet) {
        Log.warn("begin_frame: a frame is already open");
        return false;
    }
    uint32_t slot = 0, staging_index = 0;
    bool try_mode = false;
    if (l.pending.slot_valid && l.pending.staging_valid) {
        slot = l.pending.slot;
        staging_index = l.pending.staging;
        try_mode = l.pending.try_mode;
        l.pending = {};
    } else if (!frame_device().device) {
        slot = acquire_waiting(res.frame_slots, false);
        staging_index = kNoStaging;
    } else {
        slot = acquire_waiting(res.frame_slots, false);
        staging_index = acquire_waiting(staging::pool(), true);
        acquire_device_context();
        staging::request_mapping(staging_index, false);
        while (staging::map_state(staging_index) == MAP_REQUESTED)
            pump_events_and_wait(kMapWaitNs);
        if (staging::map_state(staging_index) != MAP_MAPPED) {
            release_device_context();
            staging::pool().release(staging_index);
            res.frame_slots.release(slot);
            return false;
        }
    }
    FramePacket& packet = r.packets[slot];
    packet.reset();
    packet.frame = l.serial++;
    packet.generation = l.frame_counter.load();
    packet.staging_index = staging_index;
    r.packet = &packet;
    r.slot = slot;
    r.pass_index = kNoPass;
    if (staging_index != kNoStaging) {
        acquire_device_context();
        // Between frames a buffer smaller than recent frames needed is made again.
        staging::fit(staging_index);
        const StagingLayout& layout = staging::layout(staging_index);
        for (const auto& [buffer, region] :
             {std::pair{&packet.vertices, REGION_VERTEX},
              std::pair{&packet.uniforms, REGION_UNIFORM}, std::pair{&packet.indices, REGION_INDEX},
              std::pair{&packet.storage, REGION_STORAGE},
              std::pair{&packet.texture_uploads, REGION_TEXTURE_UPLOAD}}) {
            buffer->bind(staging::region(staging_index, region), layout.size[region]);
            packet.sources[region] = {staging::buffer(staging_index), layout.offset[region]};
        }
    }
    r.draw_count = 0;
    r.merged_draw_count = 0;
    r.saved_pass.reset();
    open_efb_pass(packet);
    pipeline_cache_begin_frame();
    release_device_context();

    auto begin_task = [slot] {
        if (!frame_device().device)
            return;
        DeviceContextScope context;
        WGPUCommandEncoderDescriptor desc = WGPU_COMMAND_ENCODER_DESCRIPTOR_INIT;
        static constexpr char kLabel[] = "Redraw encoder";
        desc.label = {kLabel, sizeof kLabel - 1};
        recording().packets[slot].encoder = wgpu::CommandEncoder::Acquire(
            wgpuDeviceCreateCommandEncoder(frame_device().device.Get(), &desc));
        webgpu::gpu_prof::begin_frame();
    };
    if (try_mode) {
        if (!render_worker::try_submit_begin_frame(packet.frame, begin_task)) {
            undo_frame(slot, staging_index);
            return false;
        }
    } else {
        render_worker::submit_begin_frame(packet.frame, begin_task);
    }
    return true;
}

bool begin_frame_replay() {
    Lifecycle& l = life();
    FrameResources& res = frame_resources();
    if (recording().packet || l.pending.slot_valid || l.pending.staging_valid)
        return false;
    auto slot = res.frame_slots.try_acquire();
    if (!slot)
        return false;
    auto staging_index = staging::pool().try_acquire();
    if (!staging_index || staging::map_state(*staging_index) != MAP_MAPPED) {
        if (staging_index)
            staging::pool().release(*staging_index);
        res.frame_slots.release(*slot);
        return false;
    }
    l.pending.slot = *slot;
    l.pending.staging = *staging_index;
    l.pending.slot_valid = l.pending.staging_valid = true;
    l.pending.try_mode = true;
    return begin_frame();
}

bool process_events(int64_t timeout_ns) {
    const uint64_t epoch = render_worker::progress_epoch();
    if (ready_now())
        return true;
    if (timeout_ns <= 0)
        return false;
    pump_events(true);
    render_worker::wait_progress(epoch, timeout_ns);
    return ready_now();
}

void finish() {
    finish(false);
}

void finish(bool to_surface) {
    RecordingState& r = recording();
    if (!r.packet)
        return;
    if (r.offscreen_active)
        Log.fatal("finish called while offscreen rendering is active");
    if (r.pass_index == kNoPass)
        return;
    reserve_uniform_window();
    RenderPass& pass = r.packet->passes[r.pass_index];
    pass.final_efb_pass = 1;
    pass.last_pass = 1;
    pass.to_surface = to_surface ? 1 : 0;
    seal_pass(r.slot, r.pass_index);
    r.pass_index = kNoPass;
}

void end_frame(std::function<void(wgpu::CommandEncoder&)> present) {
    RecordingState& r = recording();
    if (r.offscreen_active)
        Log.fatal("end_frame called while offscreen rendering is active");
    if (r.packet && r.pass_index != kNoPass)
        Log.fatal("end_frame called before finish finalized the current render pass");
    if (!r.packet) {
        Log.warn("end_frame: called outside an active frame");
        return;
    }
    FramePacket& packet = *r.packet;
    FrameStatistics& s = packet.statistics;
    s.draws = r.draw_count;
    s.merged_draws = r.merged_draw_count;
    s.vertex_bytes = static_cast<uint32_t>(packet.vertices.size());
    s.uniform_bytes = static_cast<uint32_t>(packet.uniforms.size());
    s.index_bytes = static_cast<uint32_t>(packet.indices.size());
    s.storage_bytes = static_cast<uint32_t>(packet.storage.size());
    s.texture_upload_bytes = static_cast<uint32_t>(packet.texture_uploads.size());
    count_passes(packet, s);
    for (prism::gx::VtxArray& array : prism::gx::draw_state.arrays)
        array.uploaded = 0;
    pipeline_cache_end_frame();
    life().frame_counter.fetch_add(1);
    r.packet = nullptr;
    const auto slot = static_cast<uint32_t>(r.slot);
    const auto staging_index = static_cast<uint32_t>(packet.staging_index);
    render_worker::submit_end_frame(packet.frame,
                                    [slot, staging_index, present = std::move(present)] {
                                        end_of_frame_task(slot, staging_index, present);
                                    });
}

bool frames_done() {
    const Lifecycle& l = life();
    if (recording().packet || l.pending.slot_valid || l.pending.staging_valid)
        return false;
    FrameResources& res = frame_resources();
    if (!render_worker::is_idle() || res.frame_slots.free_count() != res.frame_slots.size())
        return false;
    if (!frame_device().device || staging::pool().free_count() == staging::pool().size())
        return true;
    pump_events(true);
    return false;
}

void shutdown() {
    Lifecycle& l = life();
    release_device_context();
    render_worker::sync();
    while (!render_worker::is_idle())
        std::this_thread::yield();
    render_worker::stop();
    efb_fill::forget();
    l.events_queued.store(0);
    {
        std::lock_guard lock(l.present_mutex);
        l.presents.clear();
    }
    shutdown_pipeline_cache();
    prism::gx::release_resources();
    rmlui::release_draw_resources();
    clear_draw_types();
    prism::texture::clear_replacements();
    depth_peek::shutdown();
    tex_palette_conv::shutdown();
    tex_copy_conv::shutdown();
    // Targets and snapshots made on this device must not reach the next one.
    release_target_resources();
    clear_sampler_cache();
    set_frame_op_executor(nullptr);

    FrameResources& res = frame_resources();
    res.vertex = res.uniform = res.index = res.storage = nullptr;
    staging::release();
    RecordingState& r = recording();
    for (FramePacket& packet : r.packets)
        packet = FramePacket();
    r.packet = nullptr;
    r.pass_index = kNoPass;
    r.saved_pass.reset();
    // Targets made on this device must not be handed to the next one.
    release_offscreen_targets();
    res.static_group = res.uniform_group = nullptr;
    res.static_layout = res.uniform_layout = nullptr;
    r.offscreen_active = false;
    l.frame_counter.store(UINT32_MAX);
    l.pending = {};
    res.frame_slots.release_all();
    frame_device() = FrameDevice();
}

void wait_worker_idle() {
    // The worker's tasks may need the context this thread holds.
    if (!render_worker::is_worker_thread())
        release_device_context();
    render_worker::sync();
}

uint32_t get_frame_counter() {
    return life().frame_counter.load();
}

const std::atomic<uint32_t>& frame_counter() {
    return life().frame_counter;
}

const FrameStats* get_frame_stats() {
    thread_local FrameStats stats;
    FrameStatistics last;
    {
        std::lock_guard lock(life().stats_mutex);
        last = life().last_stats;
    }
    uint32_t queued = 0, created = 0;
    pipeline_stats(queued, created);
    stats = {queued,
             created,
             last.draws,
             last.merged_draws,
             last.vertex_bytes,
             last.uniform_bytes,
             last.index_bytes,
             last.storage_bytes,
             last.texture_upload_bytes,
             last.passes,
             last.offscreen_passes,
             last.clears,
             last.texture_uploads,
             last.efb_copies,
             last.efb_copy_pixels,
             last.efb_copy_texels,
             bind_group_created_count(),
             bind_group_create_ns(),
             unknown_bind_group_count(),
             life().worker_cpu_ns.load(std::memory_order_relaxed),
             life().worker_adapter_cpu_ns.load(std::memory_order_relaxed)};
    return &stats;
}

AdapterCallScope::AdapterCallScope() : start_(thread_cpu_ns()) {}

AdapterCallScope::~AdapterCallScope() {
    life().adapter_call_cpu_ns.fetch_add(thread_cpu_ns() - start_, std::memory_order_relaxed);
}

void record_present() {
    Lifecycle& l = life();
    const uint64_t now = now_ns();
    std::lock_guard lock(l.present_mutex);
    l.presents.push_back(now);
    drop_old_presents(l.presents, now);
}

float present_rate_of(const uint64_t* times, size_t count, uint64_t now) {
    std::deque<uint64_t> recent(times, times + count);
    drop_old_presents(recent, now);
    if (recent.size() < 2)
        return 0;
    const double span = static_cast<double>(recent.back() - recent.front()) / 1e9;
    if (!(span > 0))
        return 0;
    return static_cast<float>((recent.size() - 1) / span);
}

float get_present_rate() {
    Lifecycle& l = life();
    const uint64_t now = now_ns();
    std::lock_guard lock(l.present_mutex);
    drop_old_presents(l.presents, now);
    std::vector<uint64_t> copy(l.presents.begin(), l.presents.end());
    return present_rate_of(copy.data(), copy.size(), now);
}

wgpu::Queue get_queue() {
    return frame_device().queue;
}

} // namespace prism::gfx

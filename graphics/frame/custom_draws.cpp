#include "graphics/frame/custom_draws.h"

#include "graphics/frame/frame_device.h"
#include "graphics/frame/frame_recording.h"
#include "graphics/frame/frame_resources.h"
#include "graphics/frame/offscreen_passes.h"
#include "graphics/gx_front/gx_fifo.h"
#include "graphics/log.h"

#include <cstring>
#include <mutex>
#include <string>
#include <vector>

namespace prism::gfx {
namespace {

constexpr LogModule Log("prism::gfx");

template <typename Callback> struct Entry {
    std::string name;
    Callback callback = nullptr;
    void* user_data = nullptr;
    uint8_t needs_efb_depth = 0;
    uint32_t generation = 1;
};

template <typename Callback> struct Registry {
    std::vector<Entry<Callback>> entries;
    std::vector<uint32_t> free_slots;
};

struct Registries {
    std::mutex mutex; // guards both
    Registry<CustomDrawCallback> draws;
    Registry<EncoderTaskCallback> tasks;
};

Registries& registries() {
    static Registries* r = new Registries;
    return *r;
}

template <typename Callback>
uint64_t add(Registry<Callback>& registry, const char* name, Callback callback, void* user_data,
             uint8_t needs_efb_depth) {
    std::lock_guard lock(registries().mutex);
    uint32_t index;
    if (!registry.free_slots.empty()) {
        index = registry.free_slots.back();
        registry.free_slots.pop_back();
    } else {
        index = static_cast<uint32_t>(registry.entries.size());
        registry.entries.emplace_back();
    }
    Entry<Callback>& e = registry.entries[index];
    e.name = name ? name : "";
    e.callback = callback;
    e.user_data = user_data;
    e.needs_efb_depth = needs_efb_depth;
    return uint64_t{e.generation} << 32 | index;
}

// The entry of a live handle; the caller holds the lock.
template <typename Callback> Entry<Callback>* live(Registry<Callback>& registry, uint64_t handle) {
    const auto index = static_cast<uint32_t>(handle);
    const auto generation = static_cast<uint32_t>(handle >> 32);
    if (handle == 0 || index >= registry.entries.size())
        return nullptr;
    Entry<Callback>& e = registry.entries[index];
    if (e.generation != generation || !e.callback)
        return nullptr;
    return &e;
}

template <typename Callback> void remove(Registry<Callback>& registry, uint64_t handle) {
    std::lock_guard lock(registries().mutex);
    Entry<Callback>* e = live(registry, handle);
    if (!e)
        return;
    e->name.clear();
    e->callback = nullptr;
    e->user_data = nullptr;
    ++e->generation;
    registry.free_slots.push_back(static_cast<uint32_t>(handle));
}

// The checks both pushes make before touching the frame; `what` names the push.
template <typename Callback>
bool accepted(Registry<Callback>& registry, const char* what, const char* invalid,
              const char* unregistered, uint64_t handle, const void* payload, uint32_t size,
              Entry<Callback>* copy) {
    if (handle == 0) {
        Log.warn("{}: {}", what, invalid);
        return false;
    }
    if (size > kCustomDrawPayloadSize) {
        Log.warn("{}: payload size {} exceeds inline payload size {}", what, size,
                 kCustomDrawPayloadSize);
        return false;
    }
    if (!payload && size != 0) {
        Log.warn("{}: non-zero payload size with null payload", what);
        return false;
    }
    {
        std::lock_guard lock(registries().mutex);
        Entry<Callback>* e = live(registry, handle);
        if (!e) {
            Log.warn("{}: {} {:#x}", what, unregistered, handle);
            return false;
        }
        if (copy)
            copy->needs_efb_depth = e->needs_efb_depth;
    }
    prism::gx::fifo::flush(); // behind every GX draw issued so far
    if (!recording().packet || !current_pass()) {
        Log.warn("{}: called outside an active render pass", what);
        return false;
    }
    return true;
}

// The callback of a live handle, copied under the lock so that it runs without it.
template <typename Callback>
bool callback_of(Registry<Callback>& registry, uint64_t handle, Callback& callback,
                 void*& user_data) {
    std::lock_guard lock(registries().mutex);
    const Entry<Callback>* e = live(registry, handle);
    if (!e)
        return false;
    callback = e->callback;
    user_data = e->user_data;
    return true;
}

// The shared buffers stay referenced for the duration of a callback.
struct SharedBuffers {
    wgpu::Buffer vertex, index, uniform, storage;
    SharedBuffers() {
        const FrameResources& res = frame_resources();
        vertex = res.vertex;
        index = res.index;
        uniform = res.uniform;
        storage = res.storage;
    }
};

} // namespace

uint64_t register_draw_type(const DrawTypeDescriptor& d) {
    if (!d.callback) {
        Log.warn("register_draw_type: draw callback is null");
        return 0;
    }
    return add(registries().draws, d.name, d.callback, d.user_data, 0);
}

void unregister_draw_type(uint64_t handle) {
    remove(registries().draws, handle);
}

bool push_custom_draw(uint64_t handle, const void* payload, uint32_t payload_size) {
    if (!accepted<CustomDrawCallback>(registries().draws, "push_custom_draw", "invalid draw type",
                                      "unregistered draw type", handle, payload, payload_size,
                                      nullptr))
        return false;
    CommandPayload command;
    command.custom.type_handle = handle;
    command.custom.payload_size = payload_size;
    if (payload_size)
        std::memcpy(command.custom.payload, payload, payload_size);
    append_command(CommandType::CustomDraw, command);
    ++recording().draw_count;
    return true;
}

uint64_t register_encoder_task_type(const EncoderTaskTypeDescriptor& d) {
    if (!d.callback) {
        Log.warn("register_encoder_task_type: callback is null");
        return 0;
    }
    return add(registries().tasks, d.name, d.callback, d.user_data, d.needs_efb_depth);
}

void unregister_encoder_task_type(uint64_t handle) {
    remove(registries().tasks, handle);
}

bool push_encoder_task(uint64_t handle, const void* payload, uint32_t payload_size) {
    Entry<EncoderTaskCallback> type;
    if (!accepted(registries().tasks, "push_encoder_task", "invalid encoder task type",
                  "unregistered encoder task type", handle, payload, payload_size, &type))
        return false;
    RecordingState& r = recording();
    if (r.offscreen_active) {
        Log.warn("push_encoder_task: unsupported while an offscreen pass is active");
        return false;
    }
    RenderPass& p = *current_pass();
    EncoderTask task;
    task.type_handle = handle;
    task.payload_size = payload_size;
    if (payload_size)
        std::memcpy(task.payload, payload, payload_size);
    if (type.needs_efb_depth) {
        if (!p.targets_efb || !p.depth_source_view)
            return false;
        p.skip = 0;
        p.depth_store_op = WGPUStoreOp_Store;
        task.depth_view = p.depth_source_view;
        task.width = p.width;
        task.height = p.height;
        task.layers = p.layers;
        task.sample_count = p.sample_count;
    } else {
        p.skip = pass_skip_flag(p);
        task.width = 0;
        task.height = 1;
        task.layers = 1;
        task.sample_count = 1;
    }
    seal_current_pass();
    FramePacket& packet = *r.packet;
    const auto index = static_cast<uint32_t>(packet.tasks.size());
    packet.tasks.push_back(std::move(task));
    enqueue_op(packet, r.slot, make_frame_op(packet, FrameOpKind::EncoderTask, index));
    continue_efb_pass(p);
    return true;
}

void run_custom_draw(const CustomDrawCommand& draw, WGPURenderPassEncoder pass,
                     const RenderPass& target) {
    CustomDrawCallback callback;
    void* user_data;
    if (!callback_of(registries().draws, draw.type_handle, callback, user_data))
        return;
    const FrameDevice& d = frame_device();
    const SharedBuffers buffers;
    const CustomDrawContext context{d.device.Get(),
                                    d.queue.Get(),
                                    buffers.vertex.Get(),
                                    buffers.index.Get(),
                                    buffers.uniform.Get(),
                                    buffers.storage.Get(),
                                    static_cast<uint32_t>(d.color_format),
                                    static_cast<uint32_t>(d.depth_format),
                                    target.sample_count,
                                    target.width,
                                    target.height};
    callback(context, pass, draw.payload, draw.payload_size, user_data);
}

void run_encoder_task(const EncoderTask& task, WGPUCommandEncoder encoder) {
    EncoderTaskCallback callback;
    void* user_data;
    if (!callback_of(registries().tasks, task.type_handle, callback, user_data))
        return;
    const FrameDevice& d = frame_device();
    const SharedBuffers buffers;
    const EncoderTaskContext context{
        d.device.Get(),        d.queue.Get(),         buffers.vertex.Get(),  buffers.index.Get(),
        buffers.uniform.Get(), buffers.storage.Get(), task.depth_view.Get(), task.width,
        task.height,           task.sample_count};
    callback(context, encoder, task.payload, task.payload_size, user_data);
}

void clear_draw_types() {
    Registries& r = registries();
    std::lock_guard lock(r.mutex);
    r.draws = {};
}

} // namespace prism::gfx

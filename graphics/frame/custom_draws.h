// GPU work of the port's own effects inside a frame: custom draws run in the open render
// pass on the worker, encoder tasks on the frame's command encoder between two passes.
// Types are registered once; their handles are generational (generation in the high
// 32 bits, slot in the low), so a stale handle is refused instead of calling a freed
// callback.
#pragma once

#include "graphics/frame/commands.h"
#include "graphics/frame/frame_packet.h"
#include "graphics/webgpu/wgpu.h"

#include <cstdint>

namespace prism::gfx {

struct CustomDrawContext {
    WGPUDevice device;
    WGPUQueue queue;
    WGPUBuffer vertex_buffer, index_buffer, uniform_buffer, storage_buffer;
    uint32_t color_format, depth_format;
    uint32_t sample_count, width, height;
};

struct EncoderTaskContext {
    WGPUDevice device;
    WGPUQueue queue;
    WGPUBuffer vertex_buffer, index_buffer, uniform_buffer, storage_buffer;
    WGPUTextureView depth_view;
    uint32_t width, height, sample_count;
};

using CustomDrawCallback = void (*)(const CustomDrawContext& context, WGPURenderPassEncoder pass,
                                    const void* payload, uint32_t payload_size, void* user_data);
using EncoderTaskCallback = void (*)(const EncoderTaskContext& context, WGPUCommandEncoder encoder,
                                     const void* payload, uint32_t payload_size, void* user_data);

struct DrawTypeDescriptor {
    const char* name = nullptr;
    CustomDrawCallback callback = nullptr;
    void* user_data = nullptr;
};

struct EncoderTaskTypeDescriptor {
    const char* name = nullptr;
    EncoderTaskCallback callback = nullptr;
    void* user_data = nullptr;
    // The task gets the EFB's depth view, which the pass before it then stores.
    uint8_t needs_efb_depth = 0;
};

// 0 when refused (a null callback).
uint64_t register_draw_type(const DrawTypeDescriptor& descriptor);
void unregister_draw_type(uint64_t handle);
// Appends a custom draw with up to 128 payload bytes to the open pass, behind every GX
// draw issued so far.
bool push_custom_draw(uint64_t handle, const void* payload, uint32_t payload_size);

uint64_t register_encoder_task_type(const EncoderTaskTypeDescriptor& descriptor);
void unregister_encoder_task_type(uint64_t handle);
// Ends the open pass, queues the task behind it and goes on in a new "EFB" pass.
bool push_encoder_task(uint64_t handle, const void* payload, uint32_t payload_size);

// Render worker: runs the callback of a queued draw or task; a type unregistered since
// is skipped. The registry lock is released before the callback runs.
void run_custom_draw(const CustomDrawCommand& draw, WGPURenderPassEncoder pass,
                     const RenderPass& target);
void run_encoder_task(const EncoderTask& task, WGPUCommandEncoder encoder);

// Shutdown forgets the draw types; encoder task types stay registered.
void clear_draw_types();

} // namespace prism::gfx

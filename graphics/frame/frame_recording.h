// Recording of the current frame packet on the game thread: passes are opened, filled
// and sealed, and each finished unit of work goes to the render worker at once.
#pragma once

#include "graphics/frame/frame_packet.h"
#include "graphics/prism.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <optional>

namespace prism::gfx {

inline constexpr uint32_t kNoPass = UINT32_MAX;

// The frame pipeline's recording globals (game thread only, never locked).
struct RecordingState {
    std::array<FramePacket, 2> packets;
    FramePacket* packet = nullptr; // none outside a frame
    uint32_t pass_index = kNoPass;
    uint64_t slot = 0;
    Viewport last_viewport;
    ScissorRect last_scissor;
    uint32_t draw_count = 0;
    uint32_t merged_draw_count = 0;
    // The window record the frame began with; sizes the target when no pass is open.
    prism_window_size window{640, 480, 640, 480, 640, 480, 1.0f};
    bool offscreen_active = false;
    std::optional<RenderPass> saved_pass;
    Viewport saved_viewport;
    ScissorRect saved_scissor;
};

// Made on first use; afterwards read without a call (every draw asks for it many times).
RecordingState& make_recording();
extern std::atomic<RecordingState*> g_recording;
inline RecordingState& recording() {
    RecordingState* state = g_recording.load(std::memory_order_acquire);
    return state ? *state : make_recording();
}

struct RenderPassDescriptor {
    const char* label = nullptr;
    wgpu::TextureView color_view;
    wgpu::TextureView resolve_view;
    wgpu::TextureView depth_stencil_view;
    uint32_t width = 0, height = 0, layers = 1, sample_count = 1;
    uint32_t color_load_op = WGPULoadOp_Undefined;
    uint32_t color_store_op = WGPUStoreOp_Store;
    double clear_color[4] = {};
    uint8_t targets_efb = 0;
    uint32_t depth_load_op = WGPULoadOp_Undefined;
    uint32_t depth_store_op = WGPUStoreOp_Store;
    float depth_clear = 0;
    uint8_t has_stencil = 0;
    uint32_t stencil_load_op = WGPULoadOp_Undefined;
    uint32_t stencil_store_op = WGPUStoreOp_Store;
    uint32_t stencil_clear = 0;
};

void begin_render_pass(const RenderPassDescriptor& descriptor);
// The open pass, or null outside a frame or between passes.
RenderPass* current_pass();
// Appends a pass built by the caller and opens it; the previous one must be sealed or
// taken out already.
void append_pass(RenderPass&& pass);
// Seals the open pass (its operation goes to the worker); no pass is open afterwards.
void seal_current_pass();
// With `discard`, a stencil pass stops storing stencil and a multisampled pass stops
// storing its colour samples (the resolve target keeps the picture).
void end_render_pass(bool discard);
void seal_pass(uint64_t slot, uint32_t pass_index);
void queue_texture_copy(TexelCopyTexture&& source, TexelCopyTexture&& destination,
                        const Extent3D& extent);

void append_command(CommandType type, const CommandPayload& payload);
// Every new pass begins with these two commands; they become the last values set.
void start_pass_state(const Viewport& viewport, const ScissorRect& scissor);
void set_viewport(const Viewport& viewport);
void set_scissor(const ScissorRect& scissor);

void push_draw(const GxDraw& draw);
void push_rmlui_draw(const RmlUiDraw& draw);
void push_efb_copy_draw(const ClearDraw& draw);

// The pass being recorded into; null when none is open. Inline with the queries below:
// each draw asks them.
inline RenderPass* recording_open_pass() {
    RecordingState& r = recording();
    if (!r.packet || r.pass_index == kNoPass || r.pass_index >= r.packet->passes.size())
        return nullptr;
    return &r.packet->passes[r.pass_index];
}
// The open pass's last command when it is a GX draw, for merging in place; else null.
inline GxDraw* get_mergeable_draw() {
    RenderPass* pass = recording_open_pass();
    // A sealed pass belongs to the worker: nothing in it may change any more.
    if (!pass || pass->sealed || pass->commands.empty())
        return nullptr;
    Command& last = pass->commands.back();
    if (last.type != CommandType::Draw || last.payload.draw.type != ShaderType::GX)
        return nullptr;
    return &last.payload.draw.gx;
}
// Width in the low 32 bits, height in the high 32 bits.
uint64_t get_render_target_size();
inline uint32_t get_pass_sample_count() {
    const RenderPass* pass = recording_open_pass();
    return pass ? pass->sample_count : 1;
}
inline bool is_offscreen_active() {
    return recording().offscreen_active;
}
void queue_palette_conversion(PaletteConversion&& conversion);

// Hands one operation to the render worker, tagged with the packet's frame number and
// the op's sequence number in the frame.
void enqueue_op(FramePacket& packet, uint64_t slot, FrameOp&& op);

// What runs a frame operation on the worker; none installed drops the ops.
using FrameOpExecutor = void (*)(uint64_t slot, const FrameOp& op);
void set_frame_op_executor(FrameOpExecutor executor);

} // namespace prism::gfx

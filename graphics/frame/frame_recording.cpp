#include "graphics/frame/frame_recording.h"

#include "graphics/frame/frame_device.h"
#include "graphics/frame/frame_services.h"
#include "graphics/frame/render_worker.h"
#include "graphics/log.h"

#include <atomic>
#include <cstring>
#include <new>

namespace prism::gfx {
namespace {

constexpr LogModule Log("prism::gfx");

std::atomic<FrameOpExecutor> g_executor{nullptr};

RenderPass* open_pass() {
    return recording_open_pass();
}

// The open pass's next command, of `type`, its payload zeroed; null (with the warning)
// when no pass is open.
Command* append_command_slot(CommandType type) {
    RecordingState& r = recording();
    RenderPass* pass = open_pass();
    if (!pass) {
        Log.warn("Dropping command {}", command_name(type));
        return nullptr;
    }
    if (pass->sealed)
        Log.fatal("Attempted to append command {} to sealed render pass {}", command_name(type),
                  r.pass_index);
    if (pass->commands.capacity() == 0 && !r.packet->spare_commands.empty()) {
        pass->commands = std::move(r.packet->spare_commands.back());
        r.packet->spare_commands.pop_back();
    }
    if (type != CommandType::SetViewport && type != CommandType::SetScissor)
        pass->has_draws = 1;
    Command& command = pass->commands.emplace_back();
    command.type = type;
    return &command;
}

void push_draw_command(const DrawCommand& draw) {
    if (Command* command = append_command_slot(CommandType::Draw))
        command->payload.draw = draw;
    ++recording().draw_count;
}

void close_open_pass() {
    RecordingState& r = recording();
    if (r.packet && r.pass_index != kNoPass)
        seal_pass(r.slot, r.pass_index);
    r.pass_index = kNoPass;
}

} // namespace

const char* command_name(CommandType type) {
    switch (type) {
    case CommandType::SetViewport:
        return "SetViewport";
    case CommandType::SetScissor:
        return "SetScissor";
    case CommandType::Draw:
        return "Draw";
    case CommandType::CustomDraw:
        return "CustomDraw";
    case CommandType::DebugMarker:
        return "DebugMarker";
    }
    return "Unknown";
}

std::atomic<RecordingState*> g_recording{nullptr};

RecordingState& make_recording() {
    static RecordingState* state = new RecordingState;
    g_recording.store(state, std::memory_order_release);
    return *state;
}

void begin_render_pass(const RenderPassDescriptor& d) {
    RecordingState& r = recording();
    if (!r.packet) {
        Log.warn("begin_render_pass: called outside an active frame");
        return;
    }
    close_open_pass();
    RenderPass pass;
    pass.label = d.label ? d.label : "";
    pass.color_view = d.color_view;
    pass.resolve_view = d.resolve_view;
    pass.depth_view = d.depth_stencil_view;
    pass.width = d.width;
    pass.height = d.height;
    pass.layers = d.layers;
    pass.sample_count = d.sample_count;
    for (int i = 0; i < 4; ++i)
        pass.clear_color[i] = static_cast<float>(d.clear_color[i]);
    pass.clear_depth = d.depth_clear;
    pass.color_load_op = d.color_load_op;
    pass.color_store_op = d.color_store_op;
    pass.depth_load_op = d.depth_load_op;
    pass.depth_store_op = d.depth_store_op;
    pass.stencil_load_op = d.stencil_load_op;
    pass.stencil_store_op = d.stencil_store_op;
    pass.stencil_clear = d.stencil_clear;
    pass.clear_color_flag = d.color_load_op == WGPULoadOp_Clear;
    pass.clear_depth_flag = d.depth_load_op == WGPULoadOp_Clear;
    pass.targets_efb = d.targets_efb;
    pass.has_stencil = d.has_stencil;
    r.packet->passes.push_back(std::move(pass));
    r.pass_index = static_cast<uint32_t>(r.packet->passes.size() - 1);

    const float w = static_cast<float>(d.width), h = static_cast<float>(d.height);
    start_pass_state(Viewport{0, 0, w, h, 0, 1}, ScissorRect{0, 0, d.width, d.height});
}

RenderPass* current_pass() {
    return open_pass();
}

void append_pass(RenderPass&& pass) {
    RecordingState& r = recording();
    if (!r.packet)
        return;
    r.packet->passes.push_back(std::move(pass));
    r.pass_index = static_cast<uint32_t>(r.packet->passes.size() - 1);
}

void seal_current_pass() {
    close_open_pass();
}

void set_render_target_size(uint32_t width, uint32_t height) {
    prism_window_size& window = recording().window;
    window.width = window.fb_width = window.native_fb_width = static_cast<int32_t>(width);
    window.height = window.fb_height = window.native_fb_height = static_cast<int32_t>(height);
}

// Debug groups are not recorded.
void push_debug_group(const char*) {}
void pop_debug_group() {}
void insert_debug_marker(const char*) {}

void start_pass_state(const Viewport& v, const ScissorRect& s) {
    RecordingState& r = recording();
    r.last_viewport = v;
    r.last_scissor = s;
    CommandPayload viewport;
    viewport.viewport = v;
    append_command(CommandType::SetViewport, viewport);
    CommandPayload scissor;
    scissor.scissor = s;
    append_command(CommandType::SetScissor, scissor);
}

void end_render_pass(bool discard) {
    RenderPass* pass = open_pass();
    if (!pass)
        return;
    if (discard) {
        if (pass->has_stencil)
            pass->stencil_store_op = WGPUStoreOp_Discard;
        if (pass->resolve_view)
            pass->color_store_op = WGPUStoreOp_Discard;
    }
    close_open_pass();
}

void seal_pass(uint64_t slot, uint32_t pass_index) {
    FramePacket& packet = recording().packets[slot & 1];
    if (pass_index < packet.passes.size())
        packet.passes[pass_index].sealed = 1;
    enqueue_op(packet, slot, make_frame_op(packet, FrameOpKind::RenderPass, pass_index));
}

void queue_texture_copy(TexelCopyTexture&& source, TexelCopyTexture&& destination,
                        const Extent3D& extent) {
    RecordingState& r = recording();
    if (!r.packet) {
        Log.warn("queue_texture_copy: called outside an active frame");
        return;
    }
    close_open_pass();
    const auto index = static_cast<uint32_t>(r.packet->copies.size());
    r.packet->copies.push_back(TextureCopy{std::move(source), std::move(destination), extent});
    enqueue_op(*r.packet, r.slot, make_frame_op(*r.packet, FrameOpKind::TextureCopy, index));
}

void append_command(CommandType type, const CommandPayload& payload) {
    if (Command* command = append_command_slot(type))
        command->payload = payload;
}

void set_viewport(const Viewport& v) {
    RecordingState& r = recording();
    const Viewport& last = r.last_viewport;
    // Component by component, so a NaN never counts as the same.
    if (v.x == last.x && v.y == last.y && v.width == last.width && v.height == last.height &&
        v.znear == last.znear && v.zfar == last.zfar)
        return;
    CommandPayload payload;
    payload.viewport = v;
    append_command(CommandType::SetViewport, payload);
    r.last_viewport = v;
}

void set_scissor(const ScissorRect& s) {
    RecordingState& r = recording();
    if (std::memcmp(&s, &r.last_scissor, sizeof s) == 0)
        return;
    CommandPayload payload;
    payload.scissor = s;
    append_command(CommandType::SetScissor, payload);
    r.last_scissor = s;
}

void push_draw(const GxDraw& draw) {
    // Written in place: the most frequent command is not built and copied twice first.
    if (Command* command = append_command_slot(CommandType::Draw)) {
        DrawCommand* made = new (&command->payload.draw) DrawCommand();
        made->type = ShaderType::GX;
        made->gx = draw;
    }
    ++recording().draw_count;
}

void push_rmlui_draw(const RmlUiDraw& draw) {
    DrawCommand command;
    command.type = ShaderType::RmlUi;
    command.rmlui = draw;
    push_draw_command(command);
}

void push_efb_copy_draw(const ClearDraw& draw) {
    DrawCommand command;
    command.type = ShaderType::Clear;
    command.clear = draw;
    push_draw_command(command);
}

uint64_t get_render_target_size() {
    if (const RenderPass* pass = open_pass())
        return uint64_t{pass->width} | (uint64_t{pass->height} << 32);
    const prism_window_size& w = recording().window;
    return uint64_t{static_cast<uint32_t>(w.fb_width)} |
           (uint64_t{static_cast<uint32_t>(w.fb_height)} << 32);
}

void queue_palette_conversion(PaletteConversion&& conversion) {
    RenderPass* pass = open_pass();
    if (!pass) {
        Log.warn("Dropping palette conversion");
        return;
    }
    if (pass->sealed)
        Log.fatal("Attempted to append palette conversion to sealed render pass {}",
                  recording().pass_index);
    pass->palette_conversions.push_back(std::move(conversion));
}

void enqueue_op(FramePacket& packet, uint64_t slot, FrameOp&& op) {
    const auto sequence = static_cast<uint32_t>(packet.op_count++);
    render_worker::submit_op(packet.frame, sequence, [slot, op = std::move(op)] {
        DeviceContextScope context;
        if (FrameOpExecutor executor = g_executor.load())
            executor(slot, op);
    });
}

void set_frame_op_executor(FrameOpExecutor executor) {
    g_executor.store(executor);
}

} // namespace prism::gfx

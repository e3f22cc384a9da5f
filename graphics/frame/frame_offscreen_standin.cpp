// Stand-in for the offscreen passes and EFB copy recording until they are built: what
// would reach the GPU is only recorded.
#include "graphics/frame/frame_services.h"

namespace prism::gfx {
namespace {
uint32_t g_saved_width, g_saved_height;

void open_pass(const char* label, uint32_t width, uint32_t height) {
    RenderPassDescriptor d;
    d.label = label;
    d.width = width;
    d.height = height;
    d.targets_efb = 1;
    begin_render_pass(d);
}
} // namespace

RecordedFrame& recorded_frame() {
    static RecordedFrame* frame = new RecordedFrame;
    return *frame;
}

void set_render_target_size(uint32_t width, uint32_t height) {
    prism_window_size& window = recording().window;
    window.width = window.fb_width = window.native_fb_width = static_cast<int32_t>(width);
    window.height = window.fb_height = window.native_fb_height = static_cast<int32_t>(height);
}

void begin_offscreen(uint32_t width, uint32_t height) {
    RecordingState& r = recording();
    if (!r.packet)
        return;
    const uint64_t size = get_render_target_size();
    g_saved_width = static_cast<uint32_t>(size);
    g_saved_height = static_cast<uint32_t>(size >> 32);
    open_pass("Offscreen", width, height);
    r.offscreen_active = true;
    ++recorded_frame().offscreen_begun;
}

void end_offscreen() {
    RecordingState& r = recording();
    if (!r.packet || !r.offscreen_active)
        return;
    open_pass("EFB", g_saved_width, g_saved_height);
    r.offscreen_active = false;
    ++recorded_frame().offscreen_ended;
}

void invalidate_efb_targets() {
    ++recorded_frame().efb_target_invalidations;
}

void clear_efb_replay_copy(bool color, bool alpha, bool depth, const float*, float) {
    if (color || alpha || depth)
        ++recorded_frame().replay_clears;
}

void push_clear_draw(const TextureHandle& destination, const CopyRect& source, bool clear_color,
                     bool clear_alpha, bool clear_depth, const float*, float, uint32_t gx_format) {
    recorded_frame().clear_draws.push_back(
        {destination, source, clear_color, clear_alpha, clear_depth, gx_format});
}

void push_debug_group(const char*) {
    ++recorded_frame().debug_groups;
}
void pop_debug_group() {}
void insert_debug_marker(const char*) {}

namespace depth_peek {
void request() {
    ++recorded_frame().depth_peeks;
}
} // namespace depth_peek

} // namespace prism::gfx

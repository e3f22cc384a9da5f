// Frame-pipeline services the GX back end calls: the frame data and lifecycle, and the
// offscreen passes, EFB copy recording and window calls still answered by stand-ins.
#pragma once

#include "graphics/frame/efb_clear.h"
#include "graphics/frame/frame_lifecycle.h"
#include "graphics/frame/frame_pushes.h"
#include "graphics/frame/frame_recording.h"
#include "graphics/frame/gfx.h"
#include "graphics/prism.h"
#include "graphics/window/window.h"

#include <cstdint>
#include <vector>

namespace prism::gfx {

// The render-target size when no frame is open (640 x 480 until set).
void set_render_target_size(uint32_t width, uint32_t height);

void begin_offscreen(uint32_t width, uint32_t height);
void end_offscreen();
void invalidate_efb_targets();
void clear_efb_replay_copy(bool color, bool alpha, bool depth, const float* clear_color,
                           float clear_depth);

struct CopyRect {
    int32_t x = 0, y = 0, width = 0, height = 0;
};
void push_clear_draw(const TextureHandle& destination, const CopyRect& source, bool clear_color,
                     bool clear_alpha, bool clear_depth, const float* color, float depth,
                     uint32_t gx_format);

void push_debug_group(const char* label);
void pop_debug_group();
void insert_debug_marker(const char* label);

namespace depth_peek {
void request();
} // namespace depth_peek

// What the stand-ins saw, for tests.
struct RecordedFrame {
    struct ClearCopy {
        TextureHandle destination;
        CopyRect source;
        bool color, alpha, depth;
        uint32_t format;
    };
    std::vector<ClearCopy> clear_draws;
    int frames_begun = 0, frames_ended = 0;
    int offscreen_begun = 0, offscreen_ended = 0;
    int efb_target_invalidations = 0, replay_clears = 0, depth_peeks = 0;
    int debug_groups = 0;
};
RecordedFrame& recorded_frame();

} // namespace prism::gfx

// Frame-pipeline services the GX back end calls: the frame data and lifecycle, the
// offscreen passes and EFB copies, and the debug groups.
#pragma once

#include "graphics/frame/efb_clear.h"
#include "graphics/frame/frame_lifecycle.h"
#include "graphics/frame/frame_pushes.h"
#include "graphics/frame/frame_recording.h"
#include "graphics/frame/gfx.h"
#include "graphics/frame/offscreen_passes.h"
#include "graphics/prism.h"
#include "graphics/window/window.h"

#include <cstdint>

namespace prism::gfx {

// The render-target size when no frame is open (640 x 480 until set).
void set_render_target_size(uint32_t width, uint32_t height);

void push_debug_group(const char* label);
void pop_debug_group();
void insert_debug_marker(const char* label);

} // namespace prism::gfx

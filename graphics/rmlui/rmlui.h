// The RmlUi back end the rest of the layer calls.
#pragma once

#include "graphics/prism.h"

#include <cstdint>

namespace prism::rmlui {

void initialize(const prism_window_size& size);
bool is_initialized();
// Renders the UI for the present viewport; the UI target's bind group id (0 for none)
// and whether it is an overlay to blend over the game picture.
struct RenderResult {
    uint64_t bind_group;
    bool overlay;
};
RenderResult render(int32_t x, int32_t y, int32_t width, int32_t height);
void shutdown();
// True when RmlUi let the event propagate.
bool handle_event(const SDL3_Event& event);

} // namespace prism::rmlui

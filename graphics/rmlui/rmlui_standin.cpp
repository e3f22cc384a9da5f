// Stand-in for the RmlUi back end until the UI toolkit decides: never initialised,
// renders nothing, lets every event through.
#include "graphics/rmlui/rmlui.h"

namespace prism::rmlui {

void initialize(const prism_window_size&) {}
bool is_initialized() {
    return false;
}
RenderResult render(int32_t, int32_t, int32_t, int32_t) {
    return {0, false};
}
void shutdown() {}
bool handle_event(const SDL3_Event&) {
    return true;
}

} // namespace prism::rmlui

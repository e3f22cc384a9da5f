// Stand-in for the RmlUi back end until the UI toolkit decides: never initialised,
// renders nothing, lets every event through; it only keeps a context handed to it.
#include "graphics/rmlui/rmlui.h"

namespace prism::rmlui {
namespace {
Rml::Context* g_context;
} // namespace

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
Rml::Context* get_context() {
    return g_context;
}
void attach_context(Rml::Context* context) {
    g_context = context;
}
void set_text_input_type(int32_t) {}

} // namespace prism::rmlui

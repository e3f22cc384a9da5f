// Stand-in for the Dear ImGui integration until it is built: no context, nothing drawn,
// no event wanted.
#include "graphics/imgui/imgui.h"

namespace prism::imgui {

void initialize() {}
void init_backends() {}
void shutdown_backends() {}
void new_frame(const prism_window_size&) {}
std::shared_ptr<DrawData> render() {
    return std::make_shared<DrawData>();
}
void render_sdl(WGPURenderPassEncoder, const std::shared_ptr<DrawData>&) {}
void process_event(const SDL3_Event&) {}
bool wants_event(const SDL3_Event&) {
    return false;
}

} // namespace prism::imgui

// The Dear ImGui integration the rest of the layer calls.
#pragma once

#include "graphics/prism.h"
#include "graphics/webgpu/wgpu.h"

#include <memory>

namespace prism::imgui {

// One frame's draw data; empty when nothing was drawn.
struct DrawData {
    bool empty = true;
};

void initialize();
void init_backends();
void shutdown_backends();
void new_frame(const prism_window_size& size);
std::shared_ptr<DrawData> render();
// Draws into the pass inside the debug group "Prism: Dear Imgui", or through the SDL
// renderer when one exists; nothing for empty draw data.
void render_sdl(WGPURenderPassEncoder pass, const std::shared_ptr<DrawData>& data);
void process_event(const SDL3_Event& event);
bool wants_event(const SDL3_Event& event);

} // namespace prism::imgui

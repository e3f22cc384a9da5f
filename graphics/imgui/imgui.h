// The Dear ImGui integration: one context for the run, SDL events in, each frame's draw
// lists copied for the render worker, drawn over the game in the present pass.
#pragma once

#include "graphics/prism.h"
#include "graphics/webgpu/wgpu.h"

#include <cstdint>
#include <memory>

namespace prism::imgui {

// One frame's draw lists, cloned so they outlive ImGui's own buffers. Null when nothing
// was taken.
struct DrawData;

// Main thread.
void initialize();
void init_backends();
void shutdown_backends();
void new_frame(const prism_window_size& size);
std::shared_ptr<DrawData> render();
bool process_event(const SDL3_Event& event);
bool wants_event(const SDL3_Event& event);
// An RGBA8 image for ImGui; usable in every frame recorded after the call, kept until
// shutdown.
void* add_texture(uint32_t width, uint32_t height, const uint8_t* pixels);

// Render worker: draws into the present pass inside the debug group "Prism: Dear Imgui",
// or through the SDL renderer when one is in use. Nothing for absent or empty data.
void draw(WGPURenderPassEncoder pass, const std::shared_ptr<DrawData>& data);
// Whether `draw` would draw anything into a pass.
bool has_draws(const std::shared_ptr<DrawData>& data);

namespace detail {
// What the glue did, for its tests.
struct Counters {
    uint32_t device_object_creations;
    uint32_t debug_groups;
    // The last WebGPU image upload: the staging rows and the staging buffer's size.
    uint32_t upload_bytes_per_row;
    uint64_t upload_buffer_size;
};
Counters counters();
} // namespace detail

} // namespace prism::imgui

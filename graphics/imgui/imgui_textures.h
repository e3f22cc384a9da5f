// RGBA8 textures for ImGui: made on the calling thread, filled by a copy that the render
// worker records and submits on its own.
#pragma once

#include "graphics/webgpu/wgpu.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>

namespace prism::imgui {

struct UploadedTexture {
    wgpu::Texture texture;
    wgpu::TextureView view;
    uint32_t bytes_per_row = 0;
    uint64_t staging_size = 0;
};

// Runs fn on the render worker and waits for it (at once when called there or while no
// worker runs).
void run_on_worker(const std::function<void()>& fn);

// Lets go of GPU objects on the render worker and waits for it: under OpenGL ES the
// library makes the context current on whichever thread releases them and leaves it
// there, and the worker must not be using it meanwhile.
void release_on_worker(std::function<void()> release);
// The last reference must go inside the task, not in a copy left on this thread.
template <typename T> void drop_on_worker(T&& thing) {
    std::decay_t<T> held = std::forward<T>(thing);
    release_on_worker([&held] { auto gone = std::move(held); });
}

// Rows are staged at width x 4 rounded up to 256 bytes.
UploadedTexture upload_texture(WGPUDevice device, uint32_t width, uint32_t height,
                               const uint8_t* pixels, const char* label, const char* view_label);

} // namespace prism::imgui

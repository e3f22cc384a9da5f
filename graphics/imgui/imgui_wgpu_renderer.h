// The WebGPU renderer of ImGui's draw data: one WGSL pipeline over Dawn, drawn into a
// pass the caller has begun. The device objects are made on the main thread; drawing
// runs on the render worker.
#pragma once

#include "graphics/webgpu/wgpu.h"

#include <cstdint>
#include <memory>

struct ImDrawData;

namespace prism::imgui::wgpu_renderer {

struct InitInfo {
    WGPUDevice device;
    uint32_t frames_in_flight;
    WGPUTextureFormat render_target_format;
    WGPUTextureFormat depth_stencil_format; // Undefined: no depth
    WGPUMultisampleState multisample;
};

// The pipeline, the font texture and what draws share; a frame's draw data holds the set
// it was recorded with, so a set replaced meanwhile lives until that frame is drawn.
struct DeviceObjects;

bool init(const InitInfo& info);
void shutdown();
// Makes the pipeline and the font atlas texture again (the font atlas's texture id
// changes).
void create_device_objects();
void invalidate_device_objects();
std::shared_ptr<DeviceObjects> current_objects();
uint32_t device_object_creations();

// Draws into the pass with the given objects; the viewport and scissor stay within
// surface_width x surface_height.
void render_draw_data(const ImDrawData& data, WGPURenderPassEncoder pass,
                      const std::shared_ptr<DeviceObjects>& objects, uint32_t surface_width,
                      uint32_t surface_height);

} // namespace prism::imgui::wgpu_renderer

// The present step: fits the game picture into the surface, resamples it, draws the UIs
// over it and presents. Runs on the render worker.
#pragma once

#include "graphics/gpu/gpu.h"
#include "graphics/imgui/imgui.h"
#include "graphics/webgpu/wgpu.h"

#include <cstdint>
#include <memory>

namespace prism::present {

struct Viewport {
    int32_t x, y, width, height;
};
Viewport fit(uint32_t surface_width, uint32_t surface_height, uint32_t source_width,
             uint32_t source_height);

// The bind group id through which the present step samples a render texture (the UI
// target); asking again marks it used this frame.
uint64_t texture_bind_group_id(const gpu::RenderTexture& texture);

// Made once the device and the surface format are known; replace earlier ones.
void create_pipelines();
// Releases the pipelines, layouts and uniform buffer; the uniforms count as unwritten.
void release_pipelines();

// Present sampler mode (1 area averaging) and post-AA mode (1 FXAA); other values are 0.
void set_sampler_mode(uint32_t mode);
uint32_t sampler_mode();
void set_post_aa_mode(uint32_t mode);
uint32_t post_aa_mode();

// Whether a frame's last pass may draw straight into the surface texture (the program
// turns it on; off, the picture stays in the present source, which captures read).
void set_draws_to_surface(bool on);
bool draws_to_surface();
// On the render worker, for the frame's last pass: the surface texture's view to draw it
// into, acquired now and presented by this frame's present, when the present would only
// copy the picture there; null otherwise (the pass draws into its own target).
WGPUTextureView surface_view_for_last_pass(uint32_t width, uint32_t height,
                                           WGPUTexture picture);
// Whether the last present's picture was drawn straight into the surface.
bool last_present_was_drawn_in_surface();

// Whether the last present drew directly into the surface, without `present_target`.
bool last_present_was_direct();
// Whether the last present copied the picture onto the surface (no draw).
bool last_present_was_copied();
// Surface presents made since the program started.
uint64_t present_count();

// What a frame that drew nothing does about its surface, by the acquisition status:
// reported, and the surface reconfigured, released or dropped for a later frame.
void handle_failed_acquisition(WGPUSurfaceGetCurrentTextureStatus status);

// The frame's present closure body.
void present(wgpu::CommandEncoder& encoder, uint64_t ui_bind_group, bool ui_overlay,
             const Viewport& viewport, const std::shared_ptr<imgui::DrawData>& imgui_data);

} // namespace prism::present

extern "C" {
void prism_set_live_aa(int32_t msaa, float ssaa, uint32_t fxaa);
}

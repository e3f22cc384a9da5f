// What every UI draw shares on the GPU: the three bind-group layouts, the sampler, and
// the bind-group ids the render interface puts in its draws.
#pragma once

#include "graphics/webgpu/wgpu.h"

#include <cstdint>

namespace prism::rmlui {

struct DrawResources {
    wgpu::BindGroupLayout common_layout;  // group 0: Uniforms window, sampler
    wgpu::BindGroupLayout texture_layout; // one float 2D texture
    wgpu::BindGroupLayout block_layout;   // one uniform block window
    wgpu::Sampler sampler;
};

// Made once the frame pipeline's shared buffers exist; each replaces the one before.
void create_draw_resources();
void release_draw_resources();
const DrawResources& draw_resources();

uint64_t make_texture_bind_group(const wgpu::TextureView& view);
// Groups over the shared uniform buffer: their ids name the window, whatever buffer the
// render worker holds when it replays the draw (it grows the buffer between operations).
uint64_t make_common_bind_group();
uint64_t make_block_bind_group();

// Render worker: the bind group an id of a recorded draw stands for; empty for an
// unknown id.
wgpu::BindGroup resolve_bind_group(uint64_t id);

// The UI sampling setting: 1 area-averages the game picture in backdrop mode; values of
// 2 and above are stored as 0.
void set_ui_sampling(uint32_t value);
bool area_sampling_enabled();

} // namespace prism::rmlui

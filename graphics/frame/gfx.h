// The frame pipeline's start, frame and stop calls, as the layer's entry points use them
// (frame_lifecycle.cpp).
#pragma once

#include "graphics/webgpu/wgpu.h"

#include <cstdint>
#include <functional>

namespace prism::gfx {

// Starts the render worker and creates the frame pipeline's persistent objects.
void initialize();
bool begin_frame();
bool begin_frame_replay();
// Pumps GPU events; true when a frame could begin now without waiting.
bool process_events(int64_t timeout_ns);
// Seals the frame's current render pass.
void finish();
// The same; with `to_surface` the pass may draw straight into the surface texture when
// the present would only copy it there (nothing later in the frame reads the picture).
void finish(bool to_surface);
// Closes the frame and hands it to the worker, which runs present last with the frame's
// command encoder.
void end_frame(std::function<void(wgpu::CommandEncoder&)> present = {});
// True when every frame ended so far is done: the worker ran it and the GPU finished
// its work (its staging buffer is mapped again). Has the worker take the GPU's news when not.
bool frames_done();
// Stops the worker and releases the pipeline's caches and buffers.
void shutdown();
uint32_t get_frame_counter();
// Drops the resources sized by the render targets (they are being replaced).
void release_target_resources();

} // namespace prism::gfx

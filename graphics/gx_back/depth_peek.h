// Depth peeks: the GX 24-bit depth at a logical EFB pixel, answered from a recent
// snapshot. A request makes the render worker convert the whole depth attachment at the
// end of a later marked pass into logical-resolution GX depths (one compute pass), which
// are read back once the GPU is done. At most one snapshot starts per 33.3 ms; three
// read-back slots may be in flight.
//
// request runs on the main thread; due, run and map_pending on the render worker; the
// map callbacks on any thread. One mutex guards the state.
#pragma once

#include "graphics/webgpu/wgpu.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace prism::gfx::depth_peek {

// The compute pass's uniform block: logical pixel centre c samples attachment pixel
// floor(offset + c * scale).
struct Params {
    uint32_t dstSize[2]; // logical EFB size
    uint32_t srcSize[2]; // depth attachment size
    float offset[2];
    float scale[2];
};
static_assert(sizeof(Params) == 32);

// Nothing is available without the core feature set.
void initialize();
void shutdown();

void request();
bool due();
void run(WGPUCommandEncoder encoder, WGPUTextureView depth, uint32_t width, uint32_t height,
         uint32_t sample_count);
void map_pending();

// Masked to 24 bits; nothing outside the latest result or without one.
std::optional<uint32_t> read(uint16_t x, uint16_t y);
void set_results(uint32_t width, uint32_t height, std::vector<uint32_t> values);
bool is_requested();
// Forgets the request, the rate limit, the result and every slot's state; keeps the GPU
// objects.
void reset();

// How the logical image lies in the attachment for an aspect mode (1 stretches, 2 keeps
// the attachment's pixels, others fit and centre).
Params params_for(uint32_t logical_width, uint32_t logical_height, uint32_t attachment_width,
                  uint32_t attachment_height, uint32_t aspect_mode);

bool available();
// The parameters of the last snapshot started; nothing before the first.
std::optional<Params> last_params();
// Requests consumed without a snapshot because every slot was busy.
uint64_t dropped_requests();
// The clock the rate limit reads, in nanoseconds (the steady clock unless replaced).
void set_clock(int64_t (*now_ns)());

} // namespace prism::gfx::depth_peek

// The pass structure of EFB copies, offscreen passes and pass snapshots: a copy ends the
// open pass with its pending copy and drawing goes on in a fresh pass; an offscreen pass
// suspends the EFB pass, renders into targets of its own and resumes it; a snapshot
// copies a pass's colour or depth into pooled textures later passes may sample.
// Game thread only.
#pragma once

#include "graphics/frame/frame_packet.h"
#include "graphics/webgpu/wgpu.h"

#include <cstdint>

namespace prism::gfx {

struct CopyRect {
    int32_t x = 0, y = 0, width = 0, height = 0;
};

// Ends the open pass with a copy of `source` (render pixels) into `destination` in the
// GX copy format, then goes on in a new "EFB" pass that clears the chosen channels.
void queue_efb_copy(TextureHandle destination, const CopyRect& source, bool clear_color,
                    bool clear_alpha, bool clear_depth, const float* color, float depth,
                    uint32_t gx_format);
// The clear of a replayed copy: a new pass that clears the chosen channels; nothing
// when none is chosen.
void clear_efb_replay_copy(bool color, bool alpha, bool depth, const float* clear_color,
                           float clear_depth);

// GX draws go into a W x H offscreen colour and depth pass until end_offscreen, then
// into the EFB again. Refused (with a warning) while one is active, and for sides of 0
// or above the device's largest texture.
void begin_offscreen(uint32_t width, uint32_t height);
void end_offscreen();
// Releases the cached offscreen targets.
void invalidate_efb_targets();
// The EFB targets are being rebuilt, or the device goes: drops every cache sized by them
// and the pass snapshots' pools.
void release_target_caches();
// Releases every target of the offscreen passes and snapshots (the pipeline stops).
void release_offscreen_targets();

struct PassSnapshot {
    wgpu::TextureView color;
    wgpu::TextureView depth;
    uint32_t color_format = 0;
    uint32_t width = 0, height = 0;
};

// The effects' passes; each flushes the GX FIFO first.
// Opens a W x H offscreen pass whose colour resolve_pass can hand out without a copy.
bool create_pass(uint32_t width, uint32_t height);
// Ends the open pass with the wanted snapshots and goes on behind it.
bool resolve_pass(bool want_color, bool want_depth, PassSnapshot& out);
bool create_pass_with_depth_view(wgpu::TextureView& depth_view, uint32_t& width, uint32_t& height,
                                 uint32_t& sample_count);
bool create_depth_tested_pass(uint32_t& width, uint32_t& height);
// Flushes the FIFO; the running count of GX draws that wrote depth into the EFB.
uint64_t flush_and_count_depth_draws();
bool is_compatibility_mode();
bool uses_reversed_z();

// 1 when nothing the pass ends with (copy, snapshots, draws, clears) needs it run.
uint8_t pass_skip_flag(const RenderPass& pass);
// Opens an "EFB" pass on the targets of the sealed pass `sealed`, loading them.
void continue_efb_pass(const RenderPass& sealed);

} // namespace prism::gfx

// What the render worker knows of the EFB colour target's contents: one colour
// throughout, left by a pass that only cleared it, until any other frame work may
// have written it. An empty frame then neither clears the EFB again nor copies it to
// the surface: the surface is cleared to that colour instead, which on a CPU adapter
// saves a full-screen copy.
#pragma once

#include "graphics/frame/frame_packet.h"
#include "graphics/webgpu/wgpu.h"

namespace prism::gfx::efb_fill {

// The colour a pass would leave in all of its colour target, when it only clears it:
// an EFB pass of one sample and layer that draws, copies, snapshots and peeks nothing,
// stores its colour and needs no depth attachment.
bool clear_only(const RenderPass& pass, bool depth_peek_due, WGPUColor& color);
// Whether the pass may be left out: its target already holds its clear colour.
bool holds(const RenderPass& pass, const WGPUColor& color);
// Render worker, after a clear-only pass was recorded or left out.
void note(const RenderPass& pass, const WGPUColor& color);
// Render worker, before any other frame work; also at shutdown (drops the texture).
void forget();
// Render worker, when work outside a pass writes `texture`.
void forget_if(WGPUTexture texture);
// The colour `texture` holds throughout, when known.
bool known(WGPUTexture texture, WGPUColor& color);

} // namespace prism::gfx::efb_fill

// Encoding one recorded GX draw into the render pass on the render worker.
#pragma once

#include "graphics/frame/commands.h"
#include "graphics/frame/frame_execution.h"
#include "graphics/webgpu/wgpu.h"

namespace prism::gx {

// Binds the draw's pipeline, uniform window and texture bind group (when it differs
// from the pass's last one), sets the constant alpha and draws from the shared index
// buffer. A draw whose pipeline is not built yet encodes nothing.
void execute_draw(const gfx::GxDraw& draw, WGPURenderPassEncoder pass, gfx::DrawBinding& state);

} // namespace prism::gx

// Palettes applied on the GPU: a colour-indexed texture that exists only on the GPU (an
// EFB copy sampled as C4/C8) becomes an RGBA8 render texture of the same size, each
// texel the palette entry its red channel indexes.
//
// initialize and shutdown run on the main thread while no frame executes; convert runs
// on the render worker.
#pragma once

#include "graphics/frame/frame_packet.h"
#include "graphics/webgpu/wgpu.h"

#include <cstdint>

namespace prism::gfx::tex_palette_conv {

enum Variant : uint8_t {
    Direct = 0,     // R16Sint indices as they are
    FromFloat8 = 1, // red x 255
    FromFloat4 = 2, // red x 15
};

void initialize();
void shutdown();
// An index at or beyond the palette's entry count gives (0, 0, 0, 0). Targets of their
// source's size and at most kComputeTargetTexels take a compute pass on core devices
// (where use_compute_passes allows), the others a render pass.
void convert(WGPUCommandEncoder encoder, const PaletteConversion& conversion);

} // namespace prism::gfx::tex_palette_conv

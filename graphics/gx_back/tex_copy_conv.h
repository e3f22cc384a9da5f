// EFB copies on the GPU: one pipeline per convertible copy format writes into an RGBA8
// texture what sampling the console's converted texture would return; besides, the
// scaled blit for formats that need no conversion, the mip levels of copy textures and
// the depth snapshot that makes a depth attachment sampleable as R32Float.
//
// initialize, shutdown and has_pipeline run on the main thread; the passes are recorded
// on the render worker into the frame's command encoder.
#pragma once

#include "graphics/frame/frame_buffers.h"
#include "graphics/gx_back/texture_objects.h"
#include "graphics/webgpu/wgpu.h"

#include <cstdint>
#include <vector>

namespace prism::gfx::tex_copy_conv {

// The conversion shaders' uniform block: source rectangle (x, y, w, h) of a W x H source
// as offset (x / W, y / H) and scale (w / W, h / H).
struct UVTransform {
    float offset[2];
    float scale[2];
};
static_assert(sizeof(UVTransform) == 16);

struct CopyConversion {
    uint32_t format = 0;       // GX copy format
    wgpu::TextureView source;  // resolved colour view, or the depth view for depth formats
    Range uniform;             // the UVTransform in the shared uniform buffer
    TextureHandle destination; // its renderView (level 0) is the target
    bool linear = false;       // the copy scales: the destination's size differs
    // The texture `source` views and the rectangle's origin in it, for a conversion that
    // starts from a plain copy; may be empty.
    wgpu::Texture source_texture;
    uint32_t x = 0, y = 0;
};

void initialize();
void shutdown();

bool has_pipeline(uint32_t gx_format);
// The formats with a conversion pipeline, ascending.
std::vector<uint32_t> conversion_formats();
bool has_depth_snapshot();

// Unscaled RGB565 copies from a source of the target's format are a plain copy of the
// rectangle and a pass writing opaque alpha, where use_copy_passes allows. Other
// unscaled colour copies into RGBA8 targets of at most kComputeTargetTexels take a
// compute pass where use_compute_passes allows, the others a render pass.
void convert(WGPUCommandEncoder encoder, const CopyConversion& request);
void blit(WGPUCommandEncoder encoder, const CopyConversion& request);
// Fills levels 1 and up of the texture from level 0, each the bilinear half of the one
// above; the level views are made once per texture. RGBA8 levels of at most
// kComputeTargetTexels with sides of powers of two are reduced in one compute pass, the
// others in a render pass each.
void generate_mips(WGPUCommandEncoder encoder, TextureRef& texture);
void snapshot_depth(WGPUCommandEncoder encoder, WGPUTextureView source, uint32_t sample_count,
                    WGPUTextureView destination);

// True for a depth copy format this device has no conversion for: such a copy cannot
// take the colour blit or the plain copy. Warns once per format.
bool skips_depth_copy(uint32_t gx_format);

} // namespace prism::gfx::tex_copy_conv

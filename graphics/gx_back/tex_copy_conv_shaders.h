// WGSL of the EFB copy passes: the colour conversions (in render and compute form) and
// the blit over one shared prefix, the pass that makes a copied rectangle opaque, the Z16 depth conversion, the mip-level reduction and
// the depth snapshots.
#pragma once

#include <cstdint>
#include <string>

namespace prism::gfx::tex_copy_conv {

// The colour prefix with the format's fragment function; empty for formats without one.
std::string color_conversion_source(uint32_t gx_format);
// The same conversion of an unscaled copy into an RGBA8 storage texture, 8 x 8 texels a
// workgroup; empty for formats without one.
std::string color_conversion_compute_source(uint32_t gx_format);
// The colour prefix with a fragment function returning the sampled colour.
std::string blit_source();
// The covering triangle returning opaque black, for a pass that writes alpha only.
std::string opaque_alpha_source();
// The Z16 conversion of an unscaled copy, or of a scaled one.
std::string z16_source(bool scaled);
std::string mip_gen_source();
// The reduction into an RGBA8 storage texture, 32 x 8 texels a workgroup.
std::string mip_gen_compute_source();
std::string depth_snapshot_source(bool multisampled);

} // namespace prism::gfx::tex_copy_conv

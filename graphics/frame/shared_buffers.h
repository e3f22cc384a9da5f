// The four GPU buffers draws address (vertices, uniforms, indices, storage) and the bind
// groups over them. They start at the sizes a new staging buffer holds and grow on the
// render worker when a frame operation brings more, up to the staging regions' limits.
#pragma once

#include "graphics/frame/staging_ring.h"
#include "graphics/webgpu/wgpu.h"

#include <cstdint>

namespace prism::gfx {

// Makes the buffers at their first sizes, the two layouts and the two groups.
void create_shared_resources();

// Render worker, outside a pass: makes the region's buffer hold at least `need` bytes,
// keeping the first `keep` bytes (what this frame copied there so far) and making the
// groups over it again. Nothing when it is large enough.
void grow_shared_buffer(WGPUCommandEncoder encoder, StagingRegionIndex region, uint64_t need,
                        uint64_t keep);

} // namespace prism::gfx

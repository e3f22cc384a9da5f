// What the debug dumps read of the GX back end: the EFB copies resolved on the GPU.
#pragma once

#include "graphics/webgpu/wgpu.h"

#include <cstdint>

namespace prism::gx {

struct ResolvedCopy {
    wgpu::Texture texture;
    uint32_t width = 0, height = 0;
};
// The copy resolved for a destination address; empty when there is none.
ResolvedCopy find_resolved_copy(uint64_t destination_address);

} // namespace prism::gx

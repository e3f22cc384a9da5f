// What the debug dumps read of the GX back end: the EFB copies resolved on the GPU and
// the grey PNG writer.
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
// Writes an 8-bit grey PNG; false when it could not be written.
bool write_png_gray8(const char* path, const uint8_t* pixels, uint32_t width, uint32_t height);

} // namespace prism::gx

// Texture contents to and from the GPU without a frame: tools and tests on a headless
// device. Read-back textures need CopySrc.
#pragma once

#include "graphics/gx_back/texture_objects.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace gxprobe {

// `wait` blocks on a future until it completes (false on a time-out).
std::vector<uint8_t> read_texture_level(WGPUDevice device, WGPUQueue queue,
                                        const prism::gfx::TextureRef& texture, uint32_t level,
                                        const std::function<bool(WGPUFuture)>& wait);

// Writes an upload's rows straight into its texture level through the queue, where no
// frame's upload queue runs.
void write_upload_now(WGPUQueue queue, const void* data, uint32_t bytes_per_row, uint32_t rows,
                      const prism::gfx::TexelCopyTexture& destination,
                      const prism::gfx::Extent3D& extent);

} // namespace gxprobe

// Stand-in for the graphics device's binding of texture objects until the WebGPU device
// and the frame's texture upload queue are built: no device (textures stay null and
// uploads go nowhere) and the CPU path for every format.
#include "graphics/gx_back/texture_objects.h"

namespace prism::gfx {

TextureDevice default_texture_device() {
    return TextureDevice{nullptr, TextureCaps{}, WGPUTextureFormat_BGRA8Unorm, nullptr};
}

} // namespace prism::gfx

// Stand-in for texture replacement until it is built: nothing is registered, so no
// texture has a replacement.
#include "graphics/gx_back/texture_replacement.h"

namespace prism::texture {

std::optional<gfx::TextureHandle> find_replacement(const gx::TexMap&) {
    return std::nullopt;
}

std::optional<gfx::TextureHandle> find_replacement(const gx::TexMap&, const gx::TlutSlot&) {
    return std::nullopt;
}

} // namespace prism::texture

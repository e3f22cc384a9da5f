// What texture binding asks of texture replacement: a registered image for a texture
// object (with its palette for colour-indexed formats), or nothing.
#pragma once

#include "graphics/gx_back/draw_state.h"

#include <optional>

namespace prism::texture {

std::optional<gfx::TextureHandle> find_replacement(const gx::TexMap& texture);
std::optional<gfx::TextureHandle> find_replacement(const gx::TexMap& texture,
                                                   const gx::TlutSlot& palette);

} // namespace prism::texture

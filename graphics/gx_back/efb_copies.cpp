// The EFB copies resolved on the GPU, as the debug dumps read them: the latest copy made
// to each destination address.
#include "graphics/gx_back/efb_copies.h"

#include "graphics/gx_back/draw_state.h"

namespace prism::gx {

ResolvedCopy find_resolved_copy(uint64_t destination_address) {
    const auto& copies = draw_state.copies_by_address;
    const auto it = copies.find(destination_address);
    if (it == copies.end() || !it->second.texture)
        return {};
    const gfx::TextureRef& t = *it->second.texture;
    return {t.texture, t.width, t.height};
}

} // namespace prism::gx

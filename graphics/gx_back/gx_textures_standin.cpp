// Stand-in for texture binding, bind groups and the texture caches until they are
// built: calls are only counted.
#include "graphics/gx_back/gx_backend.h"

namespace prism::gx {

BackendCounts& backend_counts() {
    static BackendCounts* counts = new BackendCounts;
    return *counts;
}

void bind_textures(const ShaderInfo&) {
    ++backend_counts().bind_texture_calls;
}

u64 build_texture_bind_group(const ShaderInfo&) {
    return 0;
}

void invalidate_texture(u32) {
    ++backend_counts().texture_invalidations;
}

void invalidate_tlut(u32) {
    ++backend_counts().tlut_invalidations;
}

void invalidate_texture_data(u64 address) {
    ++backend_counts().data_invalidations;
    for (auto it = draw_state.copy_textures.begin(); it != draw_state.copy_textures.end();)
        it = it->first.address == address ? draw_state.copy_textures.erase(it) : std::next(it);
    draw_state.copies_by_address.erase(address);
}

void clear_copy_textures() {
    ++backend_counts().copy_texture_clears;
    draw_state.copies_by_address.clear();
    draw_state.copy_textures.clear();
}

} // namespace prism::gx

// The texture and palette caches, and the invalidations the game sends through the
// command stream (texture hash, palette hash, memory address).
#include "graphics/gx_back/texture_caches.h"

#include "graphics/gx_back/gx_back.h"
#include "graphics/gx_back/gx_backend.h"
#include "graphics/gx_back/texture_formats.h"

#include <algorithm>

namespace prism::gx {
namespace {
constexpr u8 kInvalidated = 0x80;
} // namespace

TextureCache& texture_cache() {
    static TextureCache cache;
    return cache;
}

PaletteCache& palette_cache() {
    static PaletteCache cache;
    return cache;
}

TextureBindingStats& texture_binding_stats() {
    static TextureBindingStats stats;
    return stats;
}

ResolvedMap resolve_map(const TexMap& m) {
    ResolvedMap r;
    r.width = m.width ? m.width : (m.image0 & 0x3FF) + 1;
    r.height = m.height ? m.height : (m.image0 >> 10 & 0x3FF) + 1;
    r.format = m.format != 0xFFFFFFFF ? m.format : m.image0 >> 20 & 0xF;
    // Max LOD can name more levels than the size has.
    if (m.flags & 1)
        r.mip_count =
            std::min((m.mode1 >> 8 & 0xFF) / 16 + 1, gfx::max_mip_count(r.width, r.height));
    r.indexed = gfx::is_palette_format(r.format) && m.tlut_name < 20;
    return r;
}

void unlink_palette(u32 h, u32 q) {
    if (!h || !q)
        return;
    PaletteCache& palettes = palette_cache();
    const auto it = palettes.find(q);
    if (it == palettes.end())
        return;
    CachedPalette& e = it->second;
    e.dependents.erase(h);
    if (!e.texture && e.conversions.empty() && e.dependents.empty())
        palettes.erase(it);
}

void cache_texture(const TexMap& m, const ResolvedMap& r, const gfx::TextureHandle& t,
                   const TlutSlot* p, u32 frame) {
    if (!m.param_hash)
        return;
    const u32 tlut_hash = p ? p->param_hash : 0;
    auto [it, inserted] = texture_cache().try_emplace(m.param_hash);
    if (!inserted && it->second.tlut_param_hash != tlut_hash)
        unlink_palette(m.param_hash, it->second.tlut_param_hash);
    CachedTexture& e = it->second;
    e.texture = t;
    set_identity(e, m, r, p);
    e.last_used = frame;
    if (tlut_hash)
        palette_cache()[tlut_hash].dependents.insert(m.param_hash);
}

size_t release_unused_textures(u32 frame) {
    TextureCache& cache = texture_cache();
    // What a map still has bound counts as used, though keeping a binding looks nothing up.
    for (const TextureBind& b : draw_state.texture_binds) {
        if (!b.texture || !b.snapshot.param_hash)
            continue;
        const auto it = cache.find(b.snapshot.param_hash);
        if (it != cache.end() && it->second.texture == b.texture)
            it->second.last_used = frame;
    }
    size_t released = 0;
    for (auto it = cache.begin(); it != cache.end();) {
        if (frame - it->second.last_used >= kTextureCacheFrames) {
            unlink_palette(it->first, it->second.tlut_param_hash);
            cache.erase(it++);
            ++released;
        } else {
            ++it;
        }
    }
    return released;
}

void clear_texture_caches() {
    texture_cache().clear();
    palette_cache().clear();
}

void invalidate_texture(u32 param_hash) {
    TextureCache& cache = texture_cache();
    if (const auto it = cache.find(param_hash); it != cache.end()) {
        const u32 tlut_hash = it->second.tlut_param_hash;
        cache.erase(it);
        unlink_palette(param_hash, tlut_hash);
    }
    for (TexMap& m : draw_state.tex_maps)
        if (m.param_hash == param_hash)
            m.flags |= kInvalidated;
}

void invalidate_tlut(u32 param_hash) {
    PaletteCache& palettes = palette_cache();
    if (const auto it = palettes.find(param_hash); it != palettes.end()) {
        for (const u32 h : it->second.dependents)
            texture_cache().erase(h);
        palettes.erase(it);
    }
    for (TlutSlot& p : draw_state.tluts)
        if (p.param_hash == param_hash)
            p.flags |= kInvalidated;
}

void invalidate_texture_data(u64 address) {
    DrawState& s = draw_state;
    absl::flat_hash_set<u64> gone; // serial numbers of the dropped copy textures
    if (const auto it = s.copies_by_address.find(address); it != s.copies_by_address.end()) {
        if (it->second.texture)
            gone.insert(it->second.texture->serial);
        s.copies_by_address.erase(it);
    }
    for (auto it = s.copy_textures.begin(); it != s.copy_textures.end();) {
        if (it->first.address == address) {
            if (it->second.texture)
                gone.insert(it->second.texture->serial);
            it = s.copy_textures.erase(it);
        } else {
            ++it;
        }
    }
    if (gone.empty())
        return;
    for (auto& [hash, palette] : palette_cache())
        absl::erase_if(palette.conversions,
                       [&](const auto& c) { return gone.contains(c.first.index_serial); });
}

void clear_copy_textures() {
    draw_state.copies_by_address.clear();
    draw_state.copy_textures.clear();
    for (auto& [hash, palette] : palette_cache())
        palette.conversions.clear();
}

// The EFB targets are being replaced: copies made from them, and what was converted from
// those copies, no longer match; the texture and palette caches go with them.
void shutdown() {
    clear_copy_textures();
    clear_texture_caches();
}

} // namespace prism::gx

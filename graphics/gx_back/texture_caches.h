// The caches that keep a GX texture from being converted twice: converted textures by
// the texture object's parameter hash, palettes (with their GPU conversions of EFB
// copies) by the palette's parameter hash.
#pragma once

#include "graphics/gx_back/draw_state.h"

#include <absl/container/flat_hash_map.h>
#include <absl/container/flat_hash_set.h>

namespace prism::gx {

struct CachedTexture {
    gfx::TextureHandle texture;
    u64 data = 0;
    u32 width = 0, height = 0, format = 0, mip_count = 0;
    u32 content_hash = 0;
    // Zero for direct-colour textures.
    u64 tlut_data = 0;
    u32 tlut_param_hash = 0, tlut_content_hash = 0, tlut_format = 0;
    u16 tlut_entries = 0;
    u32 last_used = 0; // frame counter of the last draw that used it
};

// A colour texture converted on the GPU from an EFB copy's indices.
struct ConversionKey {
    u64 index_serial; // the copy texture's serial number
    u32 width, height, format;
    bool operator==(const ConversionKey&) const = default;
    template <class H> friend H AbslHashValue(H h, const ConversionKey& k) {
        return H::combine(std::move(h), k.index_serial, k.width, k.height, k.format);
    }
};
struct ConversionSlot {
    gfx::TextureHandle texture;
    u32 copy_generation = 0;
    u32 tlut_content_hash = 0;
};

struct CachedPalette {
    gfx::TextureHandle texture; // entries x 1, made for GPU conversions only
    u64 data = 0;
    u32 param_hash = 0, content_hash = 0, format = 0;
    u16 entries = 0;
    absl::flat_hash_map<ConversionKey, ConversionSlot> conversions;
    // Texture-cache keys whose texture was made with this palette.
    absl::flat_hash_set<u32> dependents;
};

using TextureCache = absl::flat_hash_map<u32, CachedTexture>;
using PaletteCache = absl::flat_hash_map<u32, CachedPalette>;

TextureCache& texture_cache();
PaletteCache& palette_cache();

// Frames an unused texture-cache entry is kept.
inline constexpr u32 kTextureCacheFrames = 600;

// A texture map's values as binding reads them.
struct ResolvedMap {
    u32 width = 0, height = 0, format = 0, mip_count = 1;
    bool indexed = false; // format 8, 9 or 10 with a palette slot below 20
};
ResolvedMap resolve_map(const TexMap& m);

// A binding and a cache entry hold the same identity of what they were made from: the
// map's resolved values and, for colour-indexed maps, the palette's (else zero).
template <class T> bool same_texture(const T& e, const TexMap& m, const ResolvedMap& r) {
    return e.data == m.data && e.width == r.width && e.height == r.height && e.format == r.format &&
           e.mip_count == r.mip_count && e.content_hash == m.content_hash;
}
template <class T> bool same_palette(const T& e, const TlutSlot& p) {
    return e.tlut_data == p.data && e.tlut_param_hash == p.param_hash &&
           e.tlut_content_hash == p.content_hash && e.tlut_format == p.format &&
           e.tlut_entries == p.entries;
}
template <class T>
void set_identity(T& e, const TexMap& m, const ResolvedMap& r, const TlutSlot* p) {
    e.data = m.data;
    e.width = r.width;
    e.height = r.height;
    e.format = r.format;
    e.mip_count = r.mip_count;
    e.content_hash = m.content_hash;
    e.tlut_data = p ? p->data : 0;
    e.tlut_param_hash = p ? p->param_hash : 0;
    e.tlut_content_hash = p ? p->content_hash : 0;
    e.tlut_format = p ? p->format : 0;
    e.tlut_entries = p ? p->entries : 0;
}

// Enters t as the conversion of slot m (resolved values r), made with palette p or none.
void cache_texture(const TexMap& m, const ResolvedMap& r, const gfx::TextureHandle& t,
                   const TlutSlot* p, u32 frame);
// Takes texture hash h off palette q's dependents; a palette left with nothing goes.
void unlink_palette(u32 h, u32 q);
// Releases entries unused for kTextureCacheFrames frames before `frame`; the count.
size_t release_unused_textures(u32 frame);
// Empties both caches (the bindings keep what they hold).
void clear_texture_caches();

// What binding did, for tests and statistics.
struct TextureBindingStats {
    u64 kept = 0;          // maps whose binding stayed as it was
    u64 cache_lookups = 0; // texture-cache searches
    u64 conversions = 0;   // textures made from game memory
    u64 palette_conversions = 0;
};
TextureBindingStats& texture_binding_stats();

} // namespace prism::gx

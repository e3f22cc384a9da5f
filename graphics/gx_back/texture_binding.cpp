// Per-draw texture binding: each sampled texture map becomes a GPU texture, found as an
// EFB copy of its address, in the texture cache, as a replacement, or converted from
// game memory; colour-indexed maps get their palette on the CPU, or on the GPU when the
// indices are an EFB copy.
#include "graphics/gx_back/gx_backend.h"
#include "graphics/gx_back/texture_caches.h"
#include "graphics/gx_back/texture_convert.h"
#include "graphics/gx_back/texture_objects.h"
#include "graphics/gx_back/texture_replacement.h"
#include "graphics/log.h"

#include <atomic>

// The runtime's rule of what is game memory; programs without the runtime have none.
extern "C" bool jbx_game_memory_owns(uint64_t addr, uint64_t len) __attribute__((weak));

namespace prism::gx {
namespace {
const LogModule Log("prism::gx");

constexpr u8 kInvalidated = 0x80;
constexpr u8 kFromFloat8 = 1, kFromFloat4 = 2;
constexpr size_t kReportedAddressesMax = 4096;

std::atomic<bool> g_replacements_changed;
bool g_aged_once;
u32 g_aged_frame;

// Texture memory comes from the game's texture objects: it is read only where the
// runtime says the game owns all of it.
bool game_memory(u64 address, u64 size) {
    if (jbx_game_memory_owns && jbx_game_memory_owns(address, size))
        return true;
    static absl::flat_hash_set<u64> reported;
    if (reported.size() < kReportedAddressesMax && reported.insert(address).second)
        Log.warn("bind_textures: texture data {:#x}+{} is not game memory", address, size);
    return false;
}

const void* pointer(u64 address) {
    return reinterpret_cast<const void*>(static_cast<uintptr_t>(address));
}

bool unchanged(const TextureBind& b, const TexMap& m, const ResolvedMap& r, const TlutSlot* p) {
    if (!b.texture || !m.param_hash || m.param_hash != b.snapshot.param_hash ||
        !same_texture(b, m, r))
        return false;
    return !gfx::is_palette_format(r.format) || (p && p->param_hash && same_palette(b, *p));
}

gfx::TextureHandle direct_texture(const TexMap& m, const ResolvedMap& r, u32 frame) {
    DrawState& s = draw_state;
    if (const auto copy = s.copies_by_address.find(m.data); copy != s.copies_by_address.end())
        return copy->second.texture;
    if (m.data < 0x10000)
        return {};
    TextureBindingStats& stats = texture_binding_stats();
    ++stats.cache_lookups;
    if (m.param_hash) {
        TextureCache& cache = texture_cache();
        const auto it = cache.find(m.param_hash);
        if (it != cache.end() && same_texture(it->second, m, r) && !it->second.tlut_param_hash) {
            it->second.last_used = frame;
            return it->second.texture;
        }
    }
    const u64 need = gfx::texture_source_size(r.format, r.width, r.height, r.mip_count);
    if (!game_memory(m.data, need))
        return {};
    gfx::TextureHandle t;
    if (auto replacement = texture::find_replacement(m)) {
        t = std::move(*replacement);
    } else {
        ++stats.conversions;
        t = gfx::new_static_texture_2d(r.width, r.height, r.mip_count, r.format,
                                       {pointer(m.data), need}, false, "GX Static Texture");
    }
    if (!(m.flags & kInvalidated))
        cache_texture(m, r, t, nullptr, frame);
    return t;
}

// Indices in memory: the palette applied on the CPU.
gfx::TextureHandle cpu_palette_texture(const TexMap& m, const ResolvedMap& r, const TlutSlot& p,
                                       u32 frame) {
    TextureBindingStats& stats = texture_binding_stats();
    ++stats.cache_lookups;
    if (m.param_hash && p.param_hash) {
        TextureCache& cache = texture_cache();
        const auto it = cache.find(m.param_hash);
        if (it != cache.end() && same_texture(it->second, m, r) && same_palette(it->second, p)) {
            it->second.last_used = frame;
            return it->second.texture;
        }
    }
    const u64 need = gfx::texture_source_size(r.format, r.width, r.height, r.mip_count);
    const u64 tlut_need = u64{p.entries} * 2;
    if (!game_memory(m.data, need) || !game_memory(p.data, tlut_need))
        return {};
    gfx::TextureHandle t;
    if (auto replacement = texture::find_replacement(m, p)) {
        t = std::move(*replacement);
    } else {
        ++stats.conversions;
        const auto* indices = static_cast<const u8*>(pointer(m.data));
        const auto* colours = static_cast<const u8*>(pointer(p.data));
        const gfx::ConvertedTexture converted = gfx::convert_texture_with_tlut(
            r.format, r.width, r.height, r.mip_count, {indices, need}, p.format, p.entries,
            {colours, tlut_need});
        if (!converted.data.empty()) {
            t = gfx::new_static_texture_2d(
                r.width, r.height, converted.mipCount, gfx::GX_TF_RGBA8_PC,
                {converted.data.data(), converted.data.size()}, false, "GX Static Palette Texture");
            if (t)
                t->hasArbitraryMips = converted.hasArbitraryMips;
        }
    }
    if (!(m.flags & kInvalidated) && p.param_hash && !(p.flags & kInvalidated))
        cache_texture(m, r, t, &p, frame);
    return t;
}

// Indices in an EFB copy: the palette applied on the GPU, once per copy generation
// and palette content.
gfx::TextureHandle gpu_palette_texture(const ResolvedMap& r, const TlutSlot& p,
                                       const CopyTexture& k) {
    if (!k.texture)
        return {};
    const bool cacheable = p.param_hash && !(p.flags & kInvalidated);
    CachedPalette* e = cacheable ? &palette_cache()[p.param_hash] : nullptr;
    gfx::TextureHandle palette;
    if (e && e->texture && e->data == p.data && e->param_hash == p.param_hash &&
        e->content_hash == p.content_hash && e->format == p.format && e->entries == p.entries) {
        palette = e->texture;
    } else {
        const u64 tlut_need = u64{p.entries} * 2;
        if (!game_memory(p.data, tlut_need))
            return {};
        if (e) {
            e->conversions.clear();
            TextureCache& cache = texture_cache();
            absl::erase_if(e->dependents, [&](u32 h) {
                const auto it = cache.find(h);
                if (it != cache.end() && same_palette(it->second, p))
                    return false;
                if (it != cache.end())
                    cache.erase(it);
                return true;
            });
        }
        palette = gfx::new_static_texture_2d(p.entries, 1, 1, gfx::tlut_texture_format(p.format),
                                             {pointer(p.data), tlut_need}, true, "Loaded TLUT");
        if (!palette)
            return {};
        if (e) {
            e->texture = palette;
            e->data = p.data;
            e->param_hash = p.param_hash;
            e->content_hash = p.content_hash;
            e->format = p.format;
            e->entries = p.entries;
        }
    }
    ConversionSlot temporary;
    ConversionSlot& slot =
        e ? e->conversions[ConversionKey{k.texture->serial, r.width, r.height, r.format}]
          : temporary;
    bool queue = false;
    if (!slot.texture) {
        slot.texture = gfx::new_render_texture(k.texture->width, k.texture->height,
                                               gfx::GX_TF_RGBA8, "GX Dynamic Palette Texture", 1);
        queue = true;
    }
    queue =
        queue || slot.copy_generation != k.generation || slot.tlut_content_hash != p.content_hash;
    if (queue) {
        ++texture_binding_stats().palette_conversions;
        gfx::queue_palette_conversion(
            gfx::PaletteConversion{r.format == gfx::GX_TF_C4 ? kFromFloat4 : kFromFloat8, k.texture,
                                   slot.texture, palette});
        slot.copy_generation = k.generation;
        slot.tlut_content_hash = p.content_hash;
    }
    return slot.texture;
}

void bind_map(u32 map, u32 frame) {
    DrawState& s = draw_state;
    TextureBind& b = s.texture_binds[map];
    const TexMap& m = s.tex_maps[map];
    const ResolvedMap r = resolve_map(m);
    const TlutSlot* p = r.indexed ? &s.tluts[m.tlut_name] : nullptr;
    if (unchanged(b, m, r, p)) {
        ++texture_binding_stats().kept;
        return;
    }
    gfx::TextureHandle t;
    if (!gfx::is_palette_format(r.format)) {
        t = direct_texture(m, r, frame);
    } else if (p && p->data && p->entries) {
        if (const auto copy = s.copies_by_address.find(m.data); copy != s.copies_by_address.end())
            t = gpu_palette_texture(r, *p, copy->second);
        else if (m.data >= 0x10000)
            t = cpu_palette_texture(m, r, *p, frame);
    }
    b.texture = std::move(t);
    b.snapshot = m;
    set_identity(b, m, r, p);
    b.snapshot.format = !b.texture                               ? gfx::GX_TF_RGBA8
                        : b.texture->gxFormat == gfx::GX_TF_NONE ? gfx::GX_TF_RGBA8_PC
                                                                 : b.texture->gxFormat;
}

// A changed set of replacements: nothing converted so far may stand for a texture any
// more, except EFB copies.
void forget_converted_textures() {
    DrawState& s = draw_state;
    texture_cache().clear();
    for (auto& [hash, palette] : palette_cache())
        palette.dependents.clear();
    for (u32 i = 0; i < 8; ++i) {
        const TexMap& m = s.tex_maps[i];
        const ResolvedMap r = resolve_map(m);
        if ((m.flags & kInvalidated) || (r.indexed && (s.tluts[m.tlut_name].flags & kInvalidated)))
            continue;
        TextureBind& b = s.texture_binds[i];
        if (!s.copies_by_address.contains(b.snapshot.data))
            b.snapshot.param_hash = 0;
    }
}
} // namespace

void bind_textures(const ShaderInfo& info) {
    // Read first: the exchange is a locked write, and the flag is almost never set.
    if (g_replacements_changed.load(std::memory_order_relaxed) &&
        g_replacements_changed.exchange(false))
        forget_converted_textures();
    const u32 frame = gfx::get_frame_counter();
    if (!g_aged_once || frame != g_aged_frame) {
        g_aged_once = true;
        g_aged_frame = frame;
        if (const size_t released = release_unused_textures(frame))
            Log.debug("texture cache: released {} entries unused for {} frames", released,
                      kTextureCacheFrames);
    }
    for (u32 i = 0; i < 8; ++i)
        if (info.sampled_textures >> i & 1)
            bind_map(i, frame);
}

void mark_replacements_changed() {
    g_replacements_changed.store(true);
}

} // namespace prism::gx

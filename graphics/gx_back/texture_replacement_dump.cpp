// Textures a lookup could not replace, when dumping is on: reported once with the
// registered keys that nearly match, and written as RGBA8 DDS files named by their key.
#include "graphics/gx_back/image_files.h"
#include "graphics/gx_back/texture_convert.h"
#include "graphics/gx_back/texture_replacement_state.h"

namespace prism::texture {
namespace {
const LogModule& Log = ReplacementLog;

constexpr size_t kCandidateLines = 8;

const char* candidate_reason(const TextureKey& missing, const TextureKey& k) {
    const bool same_hash = k.texture_hash == missing.texture_hash;
    if (k.width == missing.width) {
        if (k.height == missing.height)
            return same_hash ? "same texture/dimensions" : "same dimensions";
        return same_hash ? "same texture hash" : "same width/format";
    }
    return same_hash ? "same texture hash" : nullptr;
}

void report_candidates(const TextureKey& missing) {
    const ModuleState& s = module_state();
    size_t listed = 0, omitted = 0;
    for (const auto& [key, list] : s.registry) {
        if (!is_content_key(key))
            continue;
        const TextureKey& k = std::get<TextureKey>(key);
        if (k.format != missing.format || k.has_tlut != missing.has_tlut)
            continue;
        const char* reason = candidate_reason(missing, k);
        if (!reason)
            continue;
        if (listed == kCandidateLines) {
            ++omitted;
            continue;
        }
        ++listed;
        const Registration* winner = winning_registration(list);
        Log.warn("texture_replacement: candidate ({}) {} path={}", reason, describe_key(k),
                 winner ? source_text(*winner) : std::string());
    }
    if (omitted)
        Log.warn("texture_replacement: omitted {} additional candidate(s) for missing key {}",
                 omitted, describe_key(missing));
}

// Level 0 as RGBA8 rows, or empty when it converts to anything else.
std::vector<uint8_t> rgba8_level0(const gx::TexMap& texture) {
    const uint32_t format = texture_format(texture);
    const uint32_t w = texture_width(texture), h = texture_height(texture);
    const gfx::GXFormatInfo& info = gfx::gx_format_info(format);
    if (info.layout == gfx::TexelLayout::None || info.layout == gfx::TexelLayout::CopyOnly)
        return {};
    const std::span<const uint8_t> data =
        game_bytes(texture.data, gfx::texture_source_size(format, w, h, 1));
    if (data.empty())
        return {};
    const gfx::TextureCaps& caps = gfx::texture_device().caps;
    gfx::ConvertedTexture converted;
    if (gfx::is_palette_format(format)) {
        const gx::TlutSlot* palette = named_palette(texture);
        if (!palette || palette->format > gfx::GX_TL_RGB5A3)
            return {};
        const std::span<const uint8_t> entries =
            game_bytes(palette->data, uint64_t{palette->entries} * 2);
        if (entries.empty())
            return {};
        converted = gfx::convert_texture_with_tlut(caps, format, w, h, 1, data, palette->format,
                                                   palette->entries, entries);
    } else {
        converted = gfx::convert_texture(caps, format, w, h, 1, data);
        // RGBA8 in host layout passes through: its bytes are the pixels.
        if (converted.format == WGPUTextureFormat_RGBA8Unorm && converted.data.empty() &&
            data.size() == uint64_t{w} * h * 4)
            converted.data.assign(data.begin(), data.end());
    }
    if (converted.format != WGPUTextureFormat_RGBA8Unorm ||
        converted.data.size() != uint64_t{w} * h * 4)
        return {};
    return std::move(converted.data);
}

} // namespace

void dump_texture(const gx::TexMap& texture, const TextureKey& key) {
    if (!dumping_enabled())
        return;
    ModuleState& s = module_state();
    if (!s.dumped.insert(key).second)
        return;
    Log.warn("texture_replacement: missing runtime key {}", describe_key(key));
    if (!s.registry.empty())
        report_candidates(key);
    if (!dumping_enabled())
        return;
    const std::vector<uint8_t> pixels = rgba8_level0(texture);
    if (pixels.empty())
        return;
    gfx::write_dds_rgba8(dumps_folder() / dump_file_name(key), key.width, key.height, pixels);
}

} // namespace prism::texture

// Keys of game textures: the level-0 and palette hashes over game memory, the file-name
// grammar and the texts messages and dump files use.
#include "graphics/gx_back/texture_replacement_state.h"

#include "graphics/config.h"
#include "graphics/gx_front/gx.h"

#include <xxhash.h>

#include <fmt/format.h>

// The runtime's rule of what is game memory; programs without the runtime have none.
extern "C" bool jbx_game_memory_owns(uint64_t addr, uint64_t len) __attribute__((weak));

namespace prism::texture {
namespace {

// Unsigned decimal filling the whole text, within 32 bits.
std::optional<uint32_t> parse_decimal(std::string_view s) {
    if (s.empty())
        return std::nullopt;
    uint64_t v = 0;
    for (char c : s) {
        if (c < '0' || c > '9')
            return std::nullopt;
        v = v * 10 + static_cast<uint64_t>(c - '0');
        if (v > 0xFFFFFFFF)
            return std::nullopt;
    }
    return static_cast<uint32_t>(v);
}

// One or more hex digits; digits past 16 push the first ones out.
std::optional<uint64_t> parse_hex(std::string_view s) {
    if (s.empty())
        return std::nullopt;
    uint64_t v = 0;
    for (char c : s) {
        uint64_t d;
        if (c >= '0' && c <= '9')
            d = static_cast<uint64_t>(c - '0');
        else if (c >= 'a' && c <= 'f')
            d = static_cast<uint64_t>(c - 'a' + 10);
        else if (c >= 'A' && c <= 'F')
            d = static_cast<uint64_t>(c - 'A' + 10);
        else
            return std::nullopt;
        v = v << 4 | d;
    }
    return v;
}

char fold(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string hash_text(uint64_t hash, uint64_t any) {
    return hash == any ? std::string("$") : fmt::format("{:016x}", hash);
}

std::optional<uint64_t> palette_of(const gx::TexMap& texture, uint64_t address, uint16_t entries) {
    if (address == 0)
        return std::nullopt;
    const std::span<const uint8_t> bytes = game_bytes(address, uint64_t{entries} * 2);
    if (bytes.empty())
        return std::nullopt;
    return palette_hash(texture, bytes);
}

TextureKey key_without_palette(const gx::TexMap& texture) {
    TextureKey key;
    key.width = texture_width(texture);
    key.height = texture_height(texture);
    key.format = texture_format(texture);
    key.has_tlut = gfx::is_palette_format(key.format);
    const uint32_t size = texture_data_size(texture);
    if (texture.data > 0xFFFF && size != 0) {
        const std::span<const uint8_t> bytes = game_bytes(texture.data, size);
        if (!bytes.empty())
            key.texture_hash = XXH64(bytes.data(), bytes.size(), 0);
    }
    return key;
}

} // namespace

std::span<const uint8_t> game_bytes(uint64_t address, uint64_t len) {
    if (address <= 0xFFFF || len == 0 || !jbx_game_memory_owns ||
        !jbx_game_memory_owns(address, len))
        return {};
    return {reinterpret_cast<const uint8_t*>(static_cast<uintptr_t>(address)),
            static_cast<size_t>(len)};
}

uint32_t texture_width(const gx::TexMap& t) {
    return t.width ? t.width : ((t.image0 + 1) & 0x3FF);
}
uint32_t texture_height(const gx::TexMap& t) {
    return t.height ? t.height : (((t.image0 >> 10) + 1) & 0x3FF);
}
uint32_t texture_format(const gx::TexMap& t) {
    return t.format != 0xFFFFFFFF ? t.format : (t.image0 >> 20) & 0xF;
}

const gx::TlutSlot* named_palette(const gx::TexMap& texture) {
    if (texture.tlut_name > 19)
        return nullptr;
    const gx::TlutSlot& slot = gx::draw_state.tluts[texture.tlut_name];
    return slot.data ? &slot : nullptr;
}

uint32_t texture_data_size(const gx::TexMap& texture) {
    const uint64_t w = texture_width(texture), h = texture_height(texture);
    uint64_t size;
    switch (texture_format(texture)) {
    case gfx::GX_TF_R8_PC:
        size = w * h;
        break;
    case gfx::GX_TF_RG8_PC:
        size = w * h * 2;
        break;
    case gfx::GX_TF_RGBA8_PC:
        size = w * h * 4;
        break;
    case gfx::GX_TF_BC1_PC:
        size = ((w + 3) / 4) * ((h + 3) / 4) * 8;
        break;
    default:
        // The buffer-size query takes 16-bit sides: larger ones have no size.
        if (w > 0xFFFF || h > 0xFFFF)
            return 0;
        size = GXGetTexBufferSize(static_cast<uint16_t>(w), static_cast<uint16_t>(h),
                                  texture_format(texture), 0, 0);
    }
    return size <= 0xFFFFFFFF ? static_cast<uint32_t>(size) : 0;
}

std::optional<uint64_t> palette_hash(const gx::TexMap& texture, std::span<const uint8_t> palette) {
    const uint32_t format = texture_format(texture);
    const uint32_t n = texture_data_size(texture);
    if (!gfx::is_palette_format(format) || texture.data <= 0xFFFF || n == 0 || palette.size() < 2)
        return std::nullopt;
    const std::span<const uint8_t> data = game_bytes(texture.data, n);
    if (data.empty())
        return std::nullopt;
    uint32_t lo = 0xFFFFFFFF, hi = 0;
    const auto see = [&](uint32_t index) {
        lo = std::min(lo, index);
        hi = std::max(hi, index);
    };
    if (format == gfx::GX_TF_C4) {
        for (uint8_t b : data) {
            see(b >> 4);
            see(b & 0xF);
        }
    } else if (format == gfx::GX_TF_C8) {
        for (uint8_t b : data)
            see(b);
    } else {
        for (size_t i = 0; i + 1 < data.size(); i += 2)
            see((uint32_t{data[i]} << 8 | data[i + 1]) & 0x3FFF);
    }
    if (lo > hi || palette.size() / 2 < uint64_t{hi} + 1)
        return std::nullopt;
    return XXH64(palette.data() + size_t{lo} * 2, (size_t{hi} - lo + 1) * 2, 0);
}

TextureKey texture_key(const gx::TexMap& texture) {
    TextureKey key = key_without_palette(texture);
    if (key.has_tlut)
        if (const gx::TlutSlot* slot = named_palette(texture))
            key.tlut_hash = palette_of(texture, slot->data, slot->entries).value_or(0);
    return key;
}

TextureKey texture_key(const gx::TexMap& texture, const gx::TlutSlot& palette) {
    TextureKey key = key_without_palette(texture);
    if (key.has_tlut)
        key.tlut_hash = palette_of(texture, palette.data, palette.entries).value_or(0);
    return key;
}

std::optional<TextureKey> parse_replacement_name(std::string_view name) {
    const size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || dot + 4 != name.size())
        return std::nullopt;
    std::string ext(name.substr(dot));
    for (char& c : ext)
        c = fold(c);
    if (ext != ".dds" && ext != ".png")
        return std::nullopt;
    const std::string_view stem = name.substr(0, dot);
    if (stem.size() <= 4 || !stem.starts_with("tex1_"))
        return std::nullopt;

    std::vector<std::string_view> parts;
    for (size_t start = 0;;) {
        const size_t end = stem.find('_', start);
        parts.push_back(stem.substr(start, end == std::string_view::npos ? end : end - start));
        if (end == std::string_view::npos)
            break;
        start = end + 1;
    }
    if (parts.size() < 4 || parts.size() > 6 || parts[0] != "tex1")
        return std::nullopt;

    TextureKey key;
    const size_t x = parts[1].find('x');
    if (x == std::string_view::npos)
        return std::nullopt;
    const std::optional<uint32_t> w = parse_decimal(parts[1].substr(0, x));
    const std::optional<uint32_t> h = parse_decimal(parts[1].substr(x + 1));
    if (!w || !h)
        return std::nullopt;
    key.width = *w;
    key.height = *h;

    const size_t hash_part = parts[2] == "m" ? 3 : 2;
    size_t remaining = parts.size() - hash_part; // counting the hash part itself
    if (remaining != 2 && remaining != 3)
        return std::nullopt;
    if (parts[hash_part] == "$") {
        key.texture_hash = kAnyTextureHash;
    } else {
        const std::optional<uint64_t> hash = parse_hex(parts[hash_part]);
        if (!hash)
            return std::nullopt;
        key.texture_hash = *hash;
    }
    size_t last = parts.size() - 1;
    if (parts[last] == "arb") {
        --last;
        --remaining;
    }
    const std::optional<uint32_t> format = parse_decimal(parts[last]);
    if (!format)
        return std::nullopt;
    key.format = *format;
    if (remaining == 3) {
        const std::string_view tlut = parts[hash_part + 1];
        if (tlut == "$") {
            key.tlut_hash = kAnyPaletteHash;
        } else {
            const std::optional<uint64_t> hash = parse_hex(tlut);
            if (!hash)
                return std::nullopt;
            key.tlut_hash = *hash;
        }
        key.has_tlut = true;
    }
    return key;
}

std::string describe_key(const TextureKey& key) {
    const std::string tex = hash_text(key.texture_hash, kAnyTextureHash);
    if (key.has_tlut)
        return fmt::format("{}x{} tex={} tlut={} fmt={}", key.width, key.height, tex,
                           hash_text(key.tlut_hash, kAnyPaletteHash), key.format);
    return fmt::format("{}x{} tex={} fmt={}", key.width, key.height, tex, key.format);
}

std::string dump_file_name(const TextureKey& key) {
    if (key.has_tlut)
        return fmt::format("tex1_{}x{}_{:016x}_{:016x}_{}.dds", key.width, key.height,
                           key.texture_hash, key.tlut_hash, key.format);
    return fmt::format("tex1_{}x{}_{:016x}_{}.dds", key.width, key.height, key.texture_hash,
                       key.format);
}

std::string replacement_file_name(const gx::TexMap& texture) {
    return dump_file_name(texture_key(texture));
}

std::filesystem::path dumps_folder() {
    const char* cache = prism::config().cache_dir;
    return std::filesystem::path(cache ? cache : "") / "texture_dumps";
}

} // namespace prism::texture

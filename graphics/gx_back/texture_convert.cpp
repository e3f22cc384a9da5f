#include "graphics/gx_back/texture_convert.h"

#include "graphics/log.h"
#include "runtime/host/big_endian.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace prism::gfx {
namespace {
constexpr LogModule Log("prism::gfx");

inline uint8_t widen5(uint32_t v) {
    return static_cast<uint8_t>((v << 3) | (v >> 2));
}
inline uint8_t widen6(uint32_t v) {
    return static_cast<uint8_t>((v << 2) | (v >> 4));
}
inline uint8_t widen3(uint32_t a) {
    return static_cast<uint8_t>((a << 5) | (a << 2) | (a >> 1));
}
inline void put(uint8_t* d, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    const uint8_t texel[4] = {r, g, b, a};
    std::memcpy(d, texel, 4);
}
inline void put_index(uint8_t* d, uint32_t index) {
    d[0] = static_cast<uint8_t>(index);
    d[1] = static_cast<uint8_t>(index >> 8);
}

// The texel encodings a palette entry shares with the direct-colour formats.
inline void ia8_texel(const uint8_t* p, uint8_t* d) {
    put(d, p[1], p[1], p[1], p[0]);
}
inline void rgb565_texel(uint32_t v, uint8_t* d) {
    put(d, widen5(v >> 11), widen6((v >> 5) & 63), widen5(v & 31), 255);
}
inline void rgb5a3_texel(uint32_t v, uint8_t* d) {
    if (v & 0x8000) {
        put(d, widen5((v >> 10) & 31), widen5((v >> 5) & 31), widen5(v & 31), 255);
    } else {
        put(d, static_cast<uint8_t>(((v >> 8) & 15) * 17),
            static_cast<uint8_t>(((v >> 4) & 15) * 17), static_cast<uint8_t>((v & 15) * 17),
            widen3((v >> 12) & 7));
    }
}

// The RGBA8 texel of every 16-bit value, built once: a table read is cheaper than the
// field widening per texel.
struct TexelTable {
    uint32_t rgba[65536];
};
template <void (*Texel)(uint32_t, uint8_t*)> const TexelTable& texel_table() {
    static const TexelTable* table = [] {
        auto* t = new TexelTable;
        for (uint32_t v = 0; v < 65536; ++v)
            Texel(v, reinterpret_cast<uint8_t*>(&t->rgba[v]));
        return t;
    }();
    return *table;
}

// One level of tiles, rows of tiles top down, tiles left to right; texels outside the
// level are skipped but their bytes consumed. `texel(tile, k, out)` writes texel k.
template <uint32_t TW, uint32_t TH, uint32_t TB, uint32_t BPP, typename F>
const uint8_t* decode_tiles(const uint8_t* src, uint32_t w, uint32_t h, uint8_t* out, F texel) {
    const uint32_t tiles_x = (w + TW - 1) / TW, tiles_y = (h + TH - 1) / TH;
    for (uint32_t ty = 0; ty < tiles_y; ++ty) {
        const uint32_t y0 = ty * TH, rows = std::min(TH, h - y0);
        for (uint32_t tx = 0; tx < tiles_x; ++tx, src += TB) {
            const uint32_t x0 = tx * TW, cols = std::min(TW, w - x0);
            if (rows == TH && cols == TW) { // whole tiles: fixed bounds the compiler unrolls
                for (uint32_t r = 0; r < TH; ++r) {
                    uint8_t* row = out + (size_t{y0 + r} * w + x0) * BPP;
                    for (uint32_t c = 0; c < TW; ++c)
                        texel(src, r * TW + c, row + c * BPP);
                }
                continue;
            }
            for (uint32_t r = 0; r < rows; ++r) {
                uint8_t* row = out + (size_t{y0 + r} * w + x0) * BPP;
                for (uint32_t c = 0; c < cols; ++c)
                    texel(src, r * TW + c, row + c * BPP);
            }
        }
    }
    return src;
}

template <uint32_t TW, uint32_t TH, uint32_t TB, uint32_t BPP, typename F>
void decode_chain(const uint8_t* src, uint32_t w, uint32_t h, uint32_t mips, uint8_t* out,
                  F texel) {
    for (uint32_t i = 0; i < mips; ++i) {
        const uint32_t lw = level_size(w, i), lh = level_size(h, i);
        src = decode_tiles<TW, TH, TB, BPP>(src, lw, lh, out, texel);
        out += size_t{lw} * lh * BPP;
    }
}

// The four colours of a compressed block. The console's blocks weigh in eighths and keep
// the average's colour in the transparent entry; BC1 makes that entry black.
void block_palette(uint32_t c0, uint32_t c1, bool bc1, uint8_t pal[4][4]) {
    rgb565_texel(c0, pal[0]);
    rgb565_texel(c1, pal[1]);
    for (int ch = 0; ch < 3; ++ch) {
        const uint32_t a = pal[0][ch], b = pal[1][ch];
        if (c0 > c1) {
            pal[2][ch] = static_cast<uint8_t>((5 * a + 3 * b) >> 3);
            pal[3][ch] = static_cast<uint8_t>((3 * a + 5 * b) >> 3);
        } else {
            pal[2][ch] = static_cast<uint8_t>((a + b) >> 1);
            pal[3][ch] = bc1 ? 0 : pal[2][ch];
        }
    }
    pal[2][3] = 255;
    pal[3][3] = c0 > c1 ? 255 : 0;
}

// A 4x4 block at (x0, y0) of a w x h level; index of texel (x, y) from `index(x, y)`.
template <typename F>
void write_block(const uint8_t pal[4][4], uint32_t x0, uint32_t y0, uint32_t w, uint32_t h,
                 uint8_t* out, F index) {
    if (x0 >= w || y0 >= h)
        return;
    const uint32_t cols = std::min(4u, w - x0), rows = std::min(4u, h - y0);
    for (uint32_t y = 0; y < rows; ++y) {
        uint8_t* row = out + (size_t{y0 + y} * w + x0) * 4;
        for (uint32_t x = 0; x < cols; ++x)
            std::memcpy(row + x * 4, pal[index(x, y)], 4);
    }
}

void decode_cmpr(const uint8_t* src, uint32_t w, uint32_t h, uint32_t mips, uint8_t* out) {
    for (uint32_t i = 0; i < mips; ++i) {
        const uint32_t lw = level_size(w, i), lh = level_size(h, i);
        for (uint32_t ty = 0; ty < (lh + 7) / 8; ++ty) {
            for (uint32_t tx = 0; tx < (lw + 7) / 8; ++tx) {
                for (uint32_t sb = 0; sb < 4; ++sb, src += 8) {
                    uint8_t pal[4][4];
                    block_palette(jbx_be16(src), jbx_be16(src + 2), false, pal);
                    const uint8_t* rows = src + 4;
                    write_block(
                        pal, tx * 8 + (sb & 1) * 4, ty * 8 + (sb >> 1) * 4, lw, lh, out,
                        [rows](uint32_t x, uint32_t y) { return (rows[y] >> (6 - 2 * x)) & 3; });
                }
            }
        }
        out += size_t{lw} * lh * 4;
    }
}

void decode_bc1(const uint8_t* src, uint32_t w, uint32_t h, uint32_t mips, uint8_t* out) {
    for (uint32_t i = 0; i < mips; ++i) {
        const uint32_t lw = level_size(w, i), lh = level_size(h, i);
        for (uint32_t by = 0; by < (lh + 3) / 4; ++by) {
            for (uint32_t bx = 0; bx < (lw + 3) / 4; ++bx, src += 8) {
                uint8_t pal[4][4];
                block_palette(uint32_t{src[1]} << 8 | src[0], uint32_t{src[3]} << 8 | src[2], true,
                              pal);
                const uint32_t bits = uint32_t{src[4]} | uint32_t{src[5]} << 8 |
                                      uint32_t{src[6]} << 16 | uint32_t{src[7]} << 24;
                write_block(pal, bx * 4, by * 4, lw, lh, out, [bits](uint32_t x, uint32_t y) {
                    return (bits >> (2 * (4 * y + x))) & 3;
                });
            }
        }
        out += size_t{lw} * lh * 4;
    }
}

inline uint32_t load32(const uint8_t* p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}
// (a + b + c + d + 2) >> 2 in each byte: two bytes at a time in 16-bit lanes.
inline uint32_t box4(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    constexpr uint32_t m = 0x00FF00FF, round = 0x00020002;
    const uint32_t lo = (a & m) + (b & m) + (c & m) + (d & m) + round;
    const uint32_t hi = (a >> 8 & m) + (b >> 8 & m) + (c >> 8 & m) + (d >> 8 & m) + round;
    return (lo >> 2 & m) | (hi >> 2 & m) << 8;
}

uint64_t texel_count(uint32_t w, uint32_t h, uint32_t mips) {
    uint64_t n = 0;
    for (uint32_t i = 0; i < mips; ++i)
        n += uint64_t{level_size(w, i)} * level_size(h, i);
    return n;
}

ConvertedTexture result_of(uint32_t format, uint32_t w, uint32_t h, uint32_t mips) {
    ConvertedTexture r;
    r.format = format;
    r.width = w;
    r.height = h;
    r.mipCount = mips;
    return r;
}

void decode(uint32_t format, const uint8_t* s, uint32_t w, uint32_t h, uint32_t m, uint8_t* o) {
    switch (format) {
    case GX_TF_I4:
        decode_chain<8, 8, 32, 4>(s, w, h, m, o, [](const uint8_t* t, uint32_t k, uint8_t* d) {
            const uint32_t nib = (t[k >> 1] >> (k & 1 ? 0 : 4)) & 15;
            const uint32_t v = nib * 17 * 0x01010101u;
            std::memcpy(d, &v, 4);
        });
        break;
    case GX_TF_I8:
        decode_chain<8, 4, 32, 4>(s, w, h, m, o, [](const uint8_t* t, uint32_t k, uint8_t* d) {
            put(d, t[k], t[k], t[k], t[k]);
        });
        break;
    case GX_TF_IA4:
        decode_chain<8, 4, 32, 4>(s, w, h, m, o, [](const uint8_t* t, uint32_t k, uint8_t* d) {
            const uint8_t i = static_cast<uint8_t>((t[k] & 15) * 17);
            put(d, i, i, i, static_cast<uint8_t>((t[k] >> 4) * 17));
        });
        break;
    case GX_TF_IA8:
        decode_chain<4, 4, 32, 4>(s, w, h, m, o, [](const uint8_t* t, uint32_t k, uint8_t* d) {
            ia8_texel(t + 2 * k, d);
        });
        break;
    case GX_TF_RGB565:
    case GX_TF_RGB5A3: {
        const TexelTable& table =
            format == GX_TF_RGB565 ? texel_table<rgb565_texel>() : texel_table<rgb5a3_texel>();
        decode_chain<4, 4, 32, 4>(s, w, h, m, o,
                                  [&table](const uint8_t* t, uint32_t k, uint8_t* d) {
                                      std::memcpy(d, &table.rgba[jbx_be16(t + 2 * k)], 4);
                                  });
        break;
    }
    case GX_TF_RGBA8:
        decode_chain<4, 4, 64, 4>(s, w, h, m, o, [](const uint8_t* t, uint32_t k, uint8_t* d) {
            put(d, t[2 * k + 1], t[32 + 2 * k], t[33 + 2 * k], t[2 * k]);
        });
        break;
    case GX_TF_C4:
        decode_chain<8, 8, 32, 2>(s, w, h, m, o, [](const uint8_t* t, uint32_t k, uint8_t* d) {
            put_index(d, k & 1 ? t[k >> 1] & 15 : t[k >> 1] >> 4);
        });
        break;
    case GX_TF_C8:
        decode_chain<8, 4, 32, 2>(
            s, w, h, m, o, [](const uint8_t* t, uint32_t k, uint8_t* d) { put_index(d, t[k]); });
        break;
    case GX_TF_C14X2:
        decode_chain<4, 4, 32, 2>(s, w, h, m, o, [](const uint8_t* t, uint32_t k, uint8_t* d) {
            put_index(d, jbx_be16(t + 2 * k) & 0x3FFF);
        });
        break;
    case GX_TF_CMPR:
        decode_cmpr(s, w, h, m, o);
        break;
    case GX_TF_BC1_PC:
        decode_bc1(s, w, h, m, o);
        break;
    case GX_TF_R8_PC:
        for (uint64_t n = texel_count(w, h, m); n; --n, ++s, o += 4)
            put(o, s[0], s[0], s[0], s[0]);
        break;
    case GX_TF_RG8_PC:
        for (uint64_t n = texel_count(w, h, m); n; --n, s += 2, o += 4)
            put(o, s[0], s[0], s[0], s[1]);
        break;
    default:
        break;
    }
}
} // namespace

uint64_t texture_source_size(uint32_t format, uint32_t width, uint32_t height, uint32_t mip_count) {
    const GXFormatInfo& f = gx_format_info(format);
    if (f.layout == TexelLayout::None || f.layout == TexelLayout::CopyOnly)
        return 0;
    return chain_bytes(width, height, mip_count, f.tile_width, f.tile_height, f.tile_bytes);
}

ConvertedTexture convert_texture(const TextureCaps& caps, uint32_t format, uint32_t width,
                                 uint32_t height, uint32_t mip_count,
                                 std::span<const uint8_t> data) {
    const GXFormatInfo& f = gx_format_info(format);
    if (f.layout == TexelLayout::None || f.layout == TexelLayout::CopyOnly)
        Log.fatal("convert_texture: unknown texture format {}", format);
    const GXTexFmt name = static_cast<GXTexFmt>(format);
    if (width == 0 || height == 0 || width > caps.max_dimension || height > caps.max_dimension) {
        Log.warn("convert_texture: {} {}x{} is not a texture size", name, width, height);
        return {};
    }
    const uint32_t mips = std::clamp(mip_count, 1u, max_mip_count(width, height));
    const uint64_t need = texture_source_size(format, width, height, mips);
    if (data.size() < need) {
        Log.warn("convert_texture: {} {}x{} with {} levels needs {} bytes, given {}", name, width,
                 height, mips, need, data.size());
        return {};
    }

    const WGPUTextureFormat gpu = gpu_format(format, caps);
    const bool passes = format == GX_TF_RGBA8_PC ||
                        (caps.swizzle && (format == GX_TF_R8_PC || format == GX_TF_RG8_PC)) ||
                        (format == GX_TF_BC1_PC && caps.bc && width % 4 == 0 && height % 4 == 0);
    if (passes)
        return result_of(gpu, width, height, mips);

    const bool indexed = is_palette_format(format);
    // BC1 that the device cannot take as it is (no BC, or a level 0 off the block grid)
    // decodes to RGBA8.
    ConvertedTexture r = result_of(
        indexed ? WGPUTextureFormat_R16Sint : WGPUTextureFormat_RGBA8Unorm, width, height, mips);
    r.data.resize(texel_count(width, height, mips) * (indexed ? 2 : 4));
    decode(format, data.data(), width, height, mips, r.data.data());
    if (f.layout == TexelLayout::Tiled || f.layout == TexelLayout::Cmpr)
        r.hasArbitraryMips =
            !indexed && mips >= 2 && has_arbitrary_mips(width, height, mips, r.data);
    return r;
}

ConvertedTexture convert_tlut(uint32_t format, uint32_t entries, std::span<const uint8_t> data) {
    if (format < GX_TF_IA8 || format > GX_TF_RGB5A3)
        Log.fatal("convert_tlut: unsupported tlut format {}", format);
    if (data.size() < uint64_t{entries} * 2) {
        Log.warn("convert_tlut: {} with {} entries needs {} bytes, given {}",
                 static_cast<GXTexFmt>(format), entries, uint64_t{entries} * 2, data.size());
        return {};
    }
    ConvertedTexture r = result_of(WGPUTextureFormat_RGBA8Unorm, entries, 1, 1);
    r.data.resize(size_t{entries} * 4);
    const uint8_t* s = data.data();
    uint8_t* o = r.data.data();
    for (uint32_t e = 0; e < entries; ++e, s += 2, o += 4) {
        if (format == GX_TF_IA8)
            ia8_texel(s, o);
        else if (format == GX_TF_RGB565)
            rgb565_texel(jbx_be16(s), o);
        else
            rgb5a3_texel(jbx_be16(s), o);
    }
    return r;
}

uint32_t tlut_texture_format(uint32_t tlut_format) {
    if (tlut_format > GX_TL_RGB5A3)
        Log.fatal("tlut_texture_format: unsupported tlut format {}",
                  static_cast<GXTlutFmt>(tlut_format));
    return tlut_format + GX_TF_IA8;
}

ConvertedTexture convert_texture_with_tlut(const TextureCaps& caps, uint32_t format, uint32_t width,
                                           uint32_t height, uint32_t mip_count,
                                           std::span<const uint8_t> data, uint32_t tlut_format,
                                           uint16_t entries, std::span<const uint8_t> tlut) {
    if (!is_palette_format(format))
        return {};
    const ConvertedTexture indices = convert_texture(caps, format, width, height, mip_count, data);
    if (indices.data.empty())
        return {};
    const ConvertedTexture palette = convert_tlut(tlut_texture_format(tlut_format), entries, tlut);
    if (palette.data.empty())
        return {};

    ConvertedTexture r =
        result_of(WGPUTextureFormat_RGBA8Unorm, indices.width, indices.height, indices.mipCount);
    const size_t count = indices.data.size() / 2;
    r.data.resize(count * 4);
    const uint8_t* in = indices.data.data();
    const uint8_t* pal = palette.data.data();
    uint8_t* out = r.data.data();
    for (size_t i = 0; i < count; ++i, in += 2, out += 4) {
        const uint32_t index = uint32_t{in[0]} | uint32_t{in[1]} << 8;
        if (index < entries)
            std::memcpy(out, pal + size_t{index} * 4, 4);
        else
            put(out, 0, 0, 0, 0);
    }
    r.hasArbitraryMips = has_arbitrary_mips(r.width, r.height, r.mipCount, r.data);
    return r;
}

bool has_arbitrary_mips(uint32_t width, uint32_t height, uint32_t mip_count,
                        std::span<const uint8_t> rgba8) {
    if (mip_count < 2 || width == 0 || height == 0)
        return false;
    if (rgba8.size() < texel_count(width, height, mip_count) * 4)
        return false;

    // Each reference is reduced from the previous reference, not from the stored level.
    std::vector<uint8_t> buffers[2];
    const size_t first = size_t{level_size(width, 1)} * level_size(height, 1) * 4;
    buffers[0].resize(first);
    buffers[1].resize(first);
    const uint8_t* source = rgba8.data();
    const uint8_t* stored = rgba8.data() + size_t{width} * height * 4;
    uint32_t sw = width, sh = height;
    double percent_sum = 0;
    for (uint32_t i = 1; i < mip_count; ++i) {
        const uint32_t lw = level_size(width, i), lh = level_size(height, i);
        uint8_t* ref = buffers[i & 1].data();
        uint64_t squares = 0;
        // Columns 2x and 2x + 1 exist for every x below `inner`; the rest clamp.
        const uint32_t inner = sw / 2 < lw ? sw / 2 : lw;
        for (uint32_t y = 0; y < lh; ++y) {
            const uint8_t* r0 = source + size_t{std::min(2 * y, sh - 1)} * sw * 4;
            const uint8_t* r1 = source + size_t{std::min(2 * y + 1, sh - 1)} * sw * 4;
            uint8_t* out = ref + size_t{y} * lw * 4;
            for (uint32_t x = 0; x < inner; ++x) {
                const uint32_t v = box4(load32(r0 + 8 * x), load32(r0 + 8 * x + 4),
                                        load32(r1 + 8 * x), load32(r1 + 8 * x + 4));
                std::memcpy(out + 4 * x, &v, 4);
            }
            for (uint32_t x = inner; x < lw; ++x) {
                const uint32_t x0 = std::min(2 * x, sw - 1) * 4,
                               x1 = std::min(2 * x + 1, sw - 1) * 4;
                for (uint32_t c = 0; c < 4; ++c)
                    out[x * 4 + c] = static_cast<uint8_t>(
                        (r0[x0 + c] + r0[x1 + c] + r1[x0 + c] + r1[x1 + c] + 2) >> 2);
            }
            const uint8_t* cmp = stored + size_t{y} * lw * 4;
            uint32_t row = 0; // at most 4 * 4096 * 255^2 per row of a level below 8192
            for (uint32_t i = 0; i < lw * 4; ++i) {
                const int32_t d = int32_t{cmp[i]} - int32_t{out[i]};
                row += static_cast<uint32_t>(d * d);
            }
            squares += row;
        }
        const double bytes = double(lw) * lh * 4;
        percent_sum += std::sqrt(double(squares) / bytes) / 2.56;
        source = ref;
        stored += size_t{lw} * lh * 4;
        sw = lw;
        sh = lh;
    }
    return percent_sum / (mip_count - 1) > 15.0;
}

} // namespace prism::gfx

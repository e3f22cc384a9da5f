#include "runtime/host/big_endian.h"
#include "tools/contentpack/gx_texel_encoder.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace jbx::contentpack {
namespace {

struct TileShape {
    uint32_t w, h, bytes;
};

TileShape tile_of(uint32_t format) {
    switch (format) {
    case 0:
    case 8:
    case 14:
        return {8, 8, 32};
    case 1:
    case 2:
    case 9:
        return {8, 4, 32};
    case 3:
    case 4:
    case 5:
    case 10:
        return {4, 4, 32};
    case 6:
        return {4, 4, 64};
    default:
        throw std::invalid_argument("not a tiled GX format");
    }
}

// Calls `texel(tile, k, x, y)` for every texel of every tile that lies in the image.
template <typename F>
std::vector<uint8_t> tiles(uint32_t format, uint32_t width, uint32_t height, F texel) {
    const TileShape t = tile_of(format);
    const uint32_t across = (width + t.w - 1) / t.w, down = (height + t.h - 1) / t.h;
    std::vector<uint8_t> out(size_t{across} * down * t.bytes);
    uint8_t* tile = out.data();
    for (uint32_t ty = 0; ty < down; ++ty)
        for (uint32_t tx = 0; tx < across; ++tx, tile += t.bytes)
            for (uint32_t k = 0; k < t.w * t.h; ++k) {
                const uint32_t x = tx * t.w + k % t.w, y = ty * t.h + k / t.w;
                if (x < width && y < height)
                    texel(tile, k, x, y);
            }
    return out;
}

uint8_t widen5(uint32_t v) {
    return static_cast<uint8_t>((v << 3) | (v >> 2));
}
uint8_t widen6(uint32_t v) {
    return static_cast<uint8_t>((v << 2) | (v >> 4));
}

// The decoded four colours of a block, as the console (bc1 false) or BC1 reads them.
void block_palette(uint32_t c0, uint32_t c1, bool bc1, int pal[4][4]) {
    const int e[2][3] = {{widen5(c0 >> 11), widen6((c0 >> 5) & 63), widen5(c0 & 31)},
                         {widen5(c1 >> 11), widen6((c1 >> 5) & 63), widen5(c1 & 31)}};
    for (int c = 0; c < 3; ++c) {
        pal[0][c] = e[0][c];
        pal[1][c] = e[1][c];
        if (c0 > c1) {
            pal[2][c] = (5 * e[0][c] + 3 * e[1][c]) >> 3;
            pal[3][c] = (3 * e[0][c] + 5 * e[1][c]) >> 3;
        } else {
            pal[2][c] = (e[0][c] + e[1][c]) >> 1;
            pal[3][c] = bc1 ? 0 : pal[2][c];
        }
    }
    pal[0][3] = pal[1][3] = pal[2][3] = 255;
    pal[3][3] = c0 > c1 ? 255 : 0;
}

struct Block {
    uint16_t c0, c1;
    uint8_t index[4][4]; // [row][column]
};

// The texels of a 4x4 block at (x0, y0) that lie inside the image.
Block encode_block(std::span<const uint8_t> rgba, uint32_t width, uint32_t height, uint32_t x0,
                   uint32_t y0, bool bc1) {
    Block b{};
    int lo = 1 << 30, hi = -1;
    bool transparent = false;
    const uint8_t* dark = nullptr;
    const uint8_t* bright = nullptr;
    for (uint32_t y = y0; y < std::min(y0 + 4, height); ++y)
        for (uint32_t x = x0; x < std::min(x0 + 4, width); ++x) {
            const uint8_t* p = &rgba[(size_t{y} * width + x) * 4];
            if (p[3] < 128) {
                transparent = true;
                continue;
            }
            const int luma = 299 * p[0] + 587 * p[1] + 114 * p[2];
            if (luma < lo)
                lo = luma, dark = p;
            if (luma > hi)
                hi = luma, bright = p;
        }
    uint16_t a = bright ? rgb565_of(bright) : 0, c = dark ? rgb565_of(dark) : 0;
    // Opaque blocks want c0 > c1 (four colours), blocks with holes c0 <= c1.
    if ((a > c) == transparent)
        std::swap(a, c);
    b.c0 = a;
    b.c1 = c;
    int pal[4][4];
    block_palette(b.c0, b.c1, bc1, pal);
    const int colours = b.c0 > b.c1 ? 4 : 3;
    for (uint32_t y = 0; y < 4; ++y)
        for (uint32_t x = 0; x < 4; ++x) {
            if (x0 + x >= width || y0 + y >= height)
                continue;
            const uint8_t* p = &rgba[(size_t{y0 + y} * width + x0 + x) * 4];
            if (p[3] < 128) {
                b.index[y][x] = 3;
                continue;
            }
            int best = 0, best_d = 1 << 30;
            for (int e = 0; e < colours; ++e) {
                int d = 0;
                for (int ch = 0; ch < 3; ++ch)
                    d += (pal[e][ch] - p[ch]) * (pal[e][ch] - p[ch]);
                if (d < best_d)
                    best_d = d, best = e;
            }
            b.index[y][x] = static_cast<uint8_t>(best);
        }
    return b;
}

std::vector<uint8_t> encode_cmpr(uint32_t width, uint32_t height, std::span<const uint8_t> rgba) {
    const uint32_t across = (width + 7) / 8, down = (height + 7) / 8;
    std::vector<uint8_t> out(size_t{across} * down * 32);
    uint8_t* p = out.data();
    for (uint32_t ty = 0; ty < down; ++ty)
        for (uint32_t tx = 0; tx < across; ++tx)
            for (uint32_t sb = 0; sb < 4; ++sb, p += 8) {
                const uint32_t x0 = tx * 8 + (sb & 1) * 4, y0 = ty * 8 + (sb >> 1) * 4;
                if (x0 >= width || y0 >= height)
                    continue;
                const Block b = encode_block(rgba, width, height, x0, y0, false);
                jbx_put_be16(p, b.c0);
                jbx_put_be16(p + 2, b.c1);
                for (int y = 0; y < 4; ++y)
                    p[4 + y] = static_cast<uint8_t>(b.index[y][0] << 6 | b.index[y][1] << 4 |
                                                    b.index[y][2] << 2 | b.index[y][3]);
            }
    return out;
}

std::vector<uint8_t> encode_bc1(uint32_t width, uint32_t height, std::span<const uint8_t> rgba) {
    const uint32_t across = (width + 3) / 4, down = (height + 3) / 4;
    std::vector<uint8_t> out(size_t{across} * down * 8);
    uint8_t* p = out.data();
    for (uint32_t by = 0; by < down; ++by)
        for (uint32_t bx = 0; bx < across; ++bx, p += 8) {
            const Block b = encode_block(rgba, width, height, bx * 4, by * 4, true);
            p[0] = static_cast<uint8_t>(b.c0);
            p[1] = static_cast<uint8_t>(b.c0 >> 8);
            p[2] = static_cast<uint8_t>(b.c1);
            p[3] = static_cast<uint8_t>(b.c1 >> 8);
            uint32_t bits = 0;
            for (uint32_t y = 0; y < 4; ++y)
                for (uint32_t x = 0; x < 4; ++x)
                    bits |= uint32_t{b.index[y][x]} << (2 * (4 * y + x));
            for (int i = 0; i < 4; ++i)
                p[4 + i] = static_cast<uint8_t>(bits >> (8 * i));
        }
    return out;
}

void check_size(uint32_t width, uint32_t height, size_t have, size_t per_texel) {
    if (have < size_t{width} * height * per_texel)
        throw std::invalid_argument("texel data shorter than the image");
}
} // namespace

uint16_t rgb565_of(const uint8_t* p) {
    return static_cast<uint16_t>((p[0] >> 3) << 11 | (p[1] >> 2) << 5 | (p[2] >> 3));
}

uint16_t rgb5a3_of(const uint8_t* p) {
    if (p[3] == 255)
        return static_cast<uint16_t>(0x8000 | (p[0] >> 3) << 10 | (p[1] >> 3) << 5 | (p[2] >> 3));
    return static_cast<uint16_t>((p[3] >> 5) << 12 | (p[0] >> 4) << 8 | (p[1] >> 4) << 4 |
                                 (p[2] >> 4));
}

std::vector<uint8_t> encode_gx_texels(uint32_t format, uint32_t width, uint32_t height,
                                      std::span<const uint8_t> rgba) {
    check_size(width, height, rgba.size(), 4);
    const auto at = [&](uint32_t x, uint32_t y) { return &rgba[(size_t{y} * width + x) * 4]; };
    switch (format) {
    case 0:
        return tiles(format, width, height, [&](uint8_t* t, uint32_t k, uint32_t x, uint32_t y) {
            const uint8_t v = at(x, y)[0] >> 4;
            t[k >> 1] |= k & 1 ? v : static_cast<uint8_t>(v << 4);
        });
    case 1:
        return tiles(format, width, height,
                     [&](uint8_t* t, uint32_t k, uint32_t x, uint32_t y) { t[k] = at(x, y)[0]; });
    case 2:
        return tiles(format, width, height, [&](uint8_t* t, uint32_t k, uint32_t x, uint32_t y) {
            const uint8_t* p = at(x, y);
            t[k] = static_cast<uint8_t>((p[3] >> 4) << 4 | p[0] >> 4);
        });
    case 3:
        return tiles(format, width, height, [&](uint8_t* t, uint32_t k, uint32_t x, uint32_t y) {
            t[2 * k] = at(x, y)[3];
            t[2 * k + 1] = at(x, y)[0];
        });
    case 4:
        return tiles(format, width, height, [&](uint8_t* t, uint32_t k, uint32_t x, uint32_t y) {
            jbx_put_be16(t + 2 * k, rgb565_of(at(x, y)));
        });
    case 5:
        return tiles(format, width, height, [&](uint8_t* t, uint32_t k, uint32_t x, uint32_t y) {
            jbx_put_be16(t + 2 * k, rgb5a3_of(at(x, y)));
        });
    case 6:
        return tiles(format, width, height, [&](uint8_t* t, uint32_t k, uint32_t x, uint32_t y) {
            const uint8_t* p = at(x, y);
            t[2 * k] = p[3];
            t[2 * k + 1] = p[0];
            t[32 + 2 * k] = p[1];
            t[33 + 2 * k] = p[2];
        });
    case 14:
        return encode_cmpr(width, height, rgba);
    case 65:
    case 67:
    case 70: {
        const size_t bpp = format == 65 ? 1 : format == 67 ? 2 : 4;
        std::vector<uint8_t> out(size_t{width} * height * bpp);
        for (size_t i = 0; i < size_t{width} * height; ++i) {
            const uint8_t* p = &rgba[i * 4];
            if (bpp == 4)
                std::memcpy(&out[i * 4], p, 4);
            else if (bpp == 2)
                out[i * 2] = p[0], out[i * 2 + 1] = p[3];
            else
                out[i] = p[0];
        }
        return out;
    }
    case 78:
        return encode_bc1(width, height, rgba);
    default:
        throw std::invalid_argument("no texel encoding for this GX format");
    }
}

std::vector<uint8_t> encode_gx_indices(uint32_t format, uint32_t width, uint32_t height,
                                       std::span<const uint16_t> indices) {
    check_size(width, height, indices.size(), 1);
    const auto at = [&](uint32_t x, uint32_t y) { return indices[size_t{y} * width + x]; };
    switch (format) {
    case 8:
        return tiles(format, width, height, [&](uint8_t* t, uint32_t k, uint32_t x, uint32_t y) {
            const uint8_t v = at(x, y) & 15;
            t[k >> 1] |= k & 1 ? v : static_cast<uint8_t>(v << 4);
        });
    case 9:
        return tiles(format, width, height, [&](uint8_t* t, uint32_t k, uint32_t x, uint32_t y) {
            t[k] = static_cast<uint8_t>(at(x, y));
        });
    case 10:
        return tiles(format, width, height, [&](uint8_t* t, uint32_t k, uint32_t x, uint32_t y) {
            jbx_put_be16(t + 2 * k, at(x, y) & 0x3FFF);
        });
    default:
        throw std::invalid_argument("not an indexed GX format");
    }
}

std::vector<uint8_t> encode_gx_palette(uint32_t tlut_format, std::span<const uint8_t> rgba) {
    const size_t entries = rgba.size() / 4;
    std::vector<uint8_t> out(entries * 2);
    for (size_t e = 0; e < entries; ++e) {
        const uint8_t* p = &rgba[e * 4];
        switch (tlut_format) {
        case 0:
            out[e * 2] = p[3];
            out[e * 2 + 1] = p[0];
            break;
        case 1:
            jbx_put_be16(&out[e * 2], rgb565_of(p));
            break;
        case 2:
            jbx_put_be16(&out[e * 2], rgb5a3_of(p));
            break;
        default:
            throw std::invalid_argument("not a GX palette format");
        }
    }
    return out;
}

} // namespace jbx::contentpack

#include "tools/contentpack/win_pictures.h"
#include "src/game/mes_width_table.h"

namespace jbx::contentpack {
namespace {
// An RGBA8 picture in the GX tile layout, texel by texel.
template <class F> AnmBitmap rgba8(int16_t w, int16_t h, F texel) {
    AnmBitmap bm;
    bm.width = w;
    bm.height = h;
    bm.image = anm_tiled_bytes(0, w, h);
    int tiles_x = (w + 3) / 4;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::array<uint8_t, 4> c = texel(x, y);
            size_t tile = (size_t(y / 4) * tiles_x + x / 4) * 64, t = size_t(y % 4) * 4 + x % 4;
            bm.image[tile + 2 * t] = c[3];
            bm.image[tile + 2 * t + 1] = c[0];
            bm.image[tile + 32 + 2 * t] = c[1];
            bm.image[tile + 32 + 2 * t + 1] = c[2];
        }
    return bm;
}

// A CI8 picture with a 256-entry palette: texel (x, y) holds index(x, y), entry i is
// an opaque RGB5A3 colour that depends on the seed.
template <class F> Anm ci8(int16_t w, int16_t h, uint32_t seed, F index) {
    AnmBitmap bm;
    bm.bpp = 8;
    bm.format = 3;
    bm.width = w;
    bm.height = h;
    bm.image = anm_tiled_bytes(3, w, h);
    int tiles_x = (w + 7) / 8;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            bm.image[(size_t(y / 4) * tiles_x + x / 8) * 32 + (y % 4) * 8 + x % 8] = index(x, y);
    for (int i = 0; i < 256; ++i) {
        uint16_t c = uint16_t(0x8000 | ((i + seed * 5) & 31) << 10 | ((i >> 3) & 31) << 5 |
                              ((seed * 7 + i) & 31));
        bm.palette.push_back(uint8_t(c >> 8));
        bm.palette.push_back(uint8_t(c));
    }
    return anm_single(std::move(bm));
}

Anm solid(int16_t w, int16_t h, uint32_t seed) {
    uint8_t r = uint8_t(seed * 37), g = uint8_t(200 - seed * 11), b = uint8_t(seed * 83 + 40);
    return anm_solid(w, h, r, g, b, 255);
}
} // namespace

int win_font_width(uint8_t byte) {
    return KyWinMesWidthShared[byte];
}

Anm win_font() {
    AnmBitmap bm;
    bm.bpp = 8;
    bm.format = 7; // I8: the draw takes the texture's alpha from the intensity
    bm.width = WIN_FONT_W;
    bm.height = WIN_FONT_H;
    bm.image = anm_tiled_bytes(7, WIN_FONT_W, WIN_FONT_H);
    for (int g = 0; g < 208; ++g) {
        int x0 = (g % 16) * 20, y0 = (g / 16) * 24, opaque = KyWinMesWidthShared[48 + g] - 1;
        for (int y = y0; y < y0 + 24; ++y)
            for (int x = x0; x < x0 + opaque; ++x)
                bm.image[(size_t(y / 4) * (WIN_FONT_W / 8) + x / 8) * 32 + (y % 4) * 8 + x % 8] =
                    255;
    }
    return anm_single(std::move(bm));
}

std::array<uint8_t, 4> win_tile_color(uint32_t number, int tile) {
    return {uint8_t(number * 16 + tile * 20), uint8_t(255 - tile * 25), uint8_t(number * 9), 255};
}

bool win_frame_border(int tile, int x, int y) {
    // The outer sides of the nine tiles: the corners 0-3, the left, right, bottom and top
    // edges 4-7; the inside (8) has none.
    constexpr bool kTop[9] = {1, 1, 0, 0, 0, 0, 0, 1, 0}, kBottom[9] = {0, 0, 1, 1, 0, 0, 1, 0, 0};
    constexpr bool kLeft[9] = {1, 0, 1, 0, 1, 0, 0, 0, 0}, kRight[9] = {0, 1, 0, 1, 0, 1, 0, 0, 0};
    if (tile < 0 || tile > 8 || x < 0 || x >= WIN_FRAME_TILE || y < 0 || y >= WIN_FRAME_TILE)
        return false;
    constexpr int kFar = WIN_FRAME_TILE - WIN_FRAME_BORDER;
    return (kTop[tile] && y < WIN_FRAME_BORDER) || (kBottom[tile] && y >= kFar) ||
           (kLeft[tile] && x < WIN_FRAME_BORDER) || (kRight[tile] && x >= kFar);
}

Anm win_frame(uint32_t number) {
    return anm_single(rgba8(WIN_FRAME_W, WIN_FRAME_H, [number](int x, int y) {
        const int tile = x / WIN_FRAME_TILE;
        return win_tile_color(number, win_frame_border(tile, x % WIN_FRAME_TILE, y) ? tile : 8);
    }));
}

std::optional<Anm> win_picture(uint32_t index) {
    switch (index) {
    case 0x00:
        return win_font();
    case 0x01: // blink window title bar
        return solid(192, 24, index);
    case 0x02: // choice cursor
        return solid(40, 32, index);
    case 0x03: { // icons and the page-end cursor: 23 banks
        Anm a = solid(24, 24, index);
        a.banks.clear();
        for (int b = 0; b < 23; ++b)
            a.banks.push_back({0, {AnmFrame{}}, {}, {}});
        return a;
    }
    case 0x04:
    case 0x05:
        return solid(32, 32, index);
    case 0x06:
    case 0x07:
    case 0x08:
    case 0x09:
    case 0x0A:
    case 0x0B:
    case 0x0C:
    case 0x0D:
        return win_frame(index);
    case 0x26: // the save file's icons: four 32 x 32 frames stacked, each file its own
    case 0x27:
    case 0x28:
    case 0x29:
        return ci8(32, 128, index, [index](int x, int y) {
            return uint8_t((x + y * 3 + (y / 32) * 64 + index * 17) & 0xFF);
        });
    case 0x2A: // the save file's banner
        return ci8(96, 32, index, [](int x, int y) { return uint8_t((x * 2 + y) & 0xFF); });
    case 0x2B: // the star-bank sprite
        return solid(64, 64, index);
    case 0x33: // backdrops
    case 0x34:
        return solid(64, 48, index);
    default:
        if (index >= 0x0E && index <= 0x25) // faces
            return solid(64, 64, index);
        return std::nullopt;
    }
}

} // namespace jbx::contentpack

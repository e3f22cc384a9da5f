#include "tools/contentpack/effect_pictures.h"

#include "tools/contentpack/anm_writer.h"
#include "tools/contentpack/character_pack.h"
#include "tools/contentpack/gx_texel_encoder.h"
#include "tools/contentpack/screen_models.h"

#include <cmath>

namespace jbx::contentpack {

namespace {
constexpr int16_t kEdge = 32;

// An ANM of one kEdge x kEdge bitmap of ANM format `anm_format` (GX format `gx_format`)
// whose texels the function gives as RGBA.
template <typename F> std::vector<uint8_t> picture(uint8_t anm_format, uint8_t bpp,
                                                   uint32_t gx_format, F texel) {
    std::vector<uint8_t> rgba;
    for (int y = 0; y < kEdge; ++y)
        for (int x = 0; x < kEdge; ++x) {
            std::array<uint8_t, 4> c = texel(x, y);
            rgba.insert(rgba.end(), c.begin(), c.end());
        }
    AnmBitmap bm;
    bm.format = anm_format;
    bm.bpp = bpp;
    bm.width = bm.height = kEdge;
    bm.image = encode_gx_texels(gx_format, kEdge, kEdge, rgba);
    return write_anm(anm_single(std::move(bm)));
}

uint8_t wave(double phase) {
    return static_cast<uint8_t>(std::lround(127.5 + 127.5 * std::sin(phase)));
}

constexpr double kTurn = 6.283185307179586;
} // namespace

std::map<uint16_t, std::vector<uint8_t>> water_anm_files() {
    std::map<uint16_t, std::vector<uint8_t>> files;
    // Intensity waves across both axes: the signed offsets of the surface's warp.
    files[EFFECT_WATER_BUMP] = picture(7, 8, 1, [](int x, int y) {
        uint8_t i = wave(kTurn * (x + 2 * y) / kEdge);
        return std::array<uint8_t, 4>{i, i, i, 255};
    });
    files[EFFECT_WATER_REFLECT] = picture(0, 32, 6, [](int, int y) {
        uint8_t b = static_cast<uint8_t>(255 - 3 * y);
        return std::array<uint8_t, 4>{uint8_t(96 + 2 * y), uint8_t(160 + y), b, 255};
    });
    files[EFFECT_WATER_HILITE] = picture(8, 4, 0, [](int x, int y) {
        uint8_t i = (x % 8 == 3 && y % 8 == 5) ? 255 : 0;
        return std::array<uint8_t, 4>{i, i, i, 255};
    });
    // A ring: opaque where the distance from the centre is near two thirds of the edge.
    files[EFFECT_WATER_RIPPLE] = picture(5, 16, 3, [](int x, int y) {
        double dx = x + 0.5 - kEdge / 2.0, dy = y + 0.5 - kEdge / 2.0;
        double d = std::sqrt(dx * dx + dy * dy) / (kEdge / 2.0);
        uint8_t a = std::fabs(d - 0.66) < 0.15 ? 255 : 0;
        return std::array<uint8_t, 4>{255, 255, 255, a};
    });
    return files;
}

archive::Bytes effect_archive() {
    static const uint32_t kTypes[] = {archive::LZSS, archive::STORED, archive::ZLIB, archive::RLE};
    std::map<uint16_t, archive::StoredFile> stored;
    std::vector<std::vector<uint8_t>> effects = effect_anm_files();
    for (size_t i = 0; i < effects.size(); ++i)
        stored[static_cast<uint16_t>(i)] = archive::make_file(archive::STORED, effects[i]);
    size_t n = 0;
    for (const auto& [index, bytes] : water_anm_files())
        stored[index] = archive::make_file(kTypes[n++ % 4], bytes);
    return screen_archive(stored);
}

} // namespace jbx::contentpack

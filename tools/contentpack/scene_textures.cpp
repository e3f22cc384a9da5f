#include "tools/contentpack/scene_textures.h"

#include "tools/contentpack/anm_writer.h"

#include <cstdio>

namespace jbx::contentpack {
namespace {
// ANM bitmap formats.
constexpr uint8_t kRgb5a3 = 1, kCi8 = 3, kI8 = 7;

uint16_t rgb5a3(int r, int g, int b) {
    return uint16_t(0x8000 | (r >> 3) << 10 | (g >> 3) << 5 | b >> 3);
}

// Texel (x, y) of a w-wide picture in the GX tiled layout of its format.
size_t texel_at(uint8_t format, int w, int x, int y) {
    if (format == kRgb5a3) { // 4 x 4 tiles of 16-bit texels
        size_t tile = size_t(y / 4) * (w / 4) + x / 4;
        return tile * 32 + (size_t(y % 4) * 4 + x % 4) * 2;
    }
    size_t tile = size_t(y / 4) * (w / 8) + x / 8; // 8 x 4 tiles of 8-bit texels
    return tile * 32 + size_t(y % 4) * 8 + x % 8;
}

// A vertical sky-to-ground ramp of RGB5A3 texels from top to bottom colour.
Anm ramp(int side, const int top[3], const int bottom[3]) {
    AnmBitmap bm;
    bm.bpp = 16;
    bm.format = kRgb5a3;
    bm.width = bm.height = int16_t(side);
    bm.image = anm_tiled_bytes(kRgb5a3, bm.width, bm.height);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            int c[3];
            for (int k = 0; k < 3; ++k)
                c[k] = top[k] + (bottom[k] - top[k]) * y / (side - 1);
            uint16_t v = rgb5a3(c[0], c[1], c[2]);
            size_t at = texel_at(kRgb5a3, side, x, y);
            bm.image[at] = uint8_t(v >> 8);
            bm.image[at + 1] = uint8_t(v);
        }
    return anm_single(std::move(bm));
}

// A 64 x 64 colour-indexed picture of concentric rings over a palette of n greys.
Anm rings(int n) {
    AnmBitmap bm;
    bm.bpp = 8;
    bm.format = kCi8;
    bm.width = bm.height = 64;
    bm.image = anm_tiled_bytes(kCi8, 64, 64);
    for (int i = 0; i < n; ++i) {
        uint16_t v = rgb5a3(i * 255 / (n - 1), i * 255 / (n - 1), i * 255 / (n - 1));
        bm.palette.push_back(uint8_t(v >> 8));
        bm.palette.push_back(uint8_t(v));
    }
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            int dx = x - 32, dy = y - 32;
            bm.image[texel_at(kCi8, 64, x, y)] = uint8_t((dx * dx + dy * dy) / 8 % n);
        }
    return anm_single(std::move(bm));
}

// A 32 x 32 I8 picture: a soft spot of the given peak.
Anm spot(int peak) {
    AnmBitmap bm;
    bm.bpp = 8;
    bm.format = kI8;
    bm.width = bm.height = 32;
    bm.image = anm_tiled_bytes(kI8, 32, 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            int dx = 2 * x - 31, dy = 2 * y - 31, d = dx * dx + dy * dy;
            bm.image[texel_at(kI8, 32, x, y)] = uint8_t(d >= 1024 ? 0 : peak * (1024 - d) / 1024);
        }
    return anm_single(std::move(bm));
}
} // namespace

std::vector<std::vector<uint8_t>> scene_builtin_textures() {
    const int sky[3] = {96, 160, 255}, ground[3] = {64, 48, 32}, white[3] = {255, 255, 255},
              grey[3] = {96, 96, 96}, warm[3] = {255, 200, 128}, dark[3] = {32, 16, 8};
    std::vector<std::vector<uint8_t>> out;
    out.push_back(write_anm(rings(224))); // 4672
    out.push_back(write_anm(rings(64)));  // 4352
    out.push_back(write_anm(ramp(64, sky, ground)));
    out.push_back(write_anm(ramp(64, white, grey)));
    out.push_back(write_anm(ramp(64, warm, dark)));
    out.push_back(write_anm(ramp(32, white, dark))); // 2176
    for (int peak : {255, 192, 128, 64})
        out.push_back(write_anm(spot(peak))); // 1152
    return out;
}

std::string scene_builtin_textures_source() {
    std::string s = "// Written by jbx_contentpack --scene-textures: the 3D manager's built-in\n"
                    "// textures as ANM files.\n"
                    "#include \"src/game/scene3d/builtin_textures.h\"\n\n";
    std::vector<std::vector<uint8_t>> files = scene_builtin_textures();
    char buf[96];
    for (size_t i = 0; i < files.size(); ++i) {
        snprintf(buf, sizeof buf, "alignas(32) static const uint8_t image%zu[%zu] = {", i,
                 files[i].size());
        s += buf;
        for (size_t k = 0; k < files[i].size(); ++k) {
            snprintf(buf, sizeof buf, "%s%u,", k % 24 ? "" : "\n    ", files[i][k]);
            s += buf;
        }
        s += "\n};\n";
    }
    s += "\nextern \"C\" const Ky3DBuiltinImageRecord Ky3DBuiltinImage[KY3D_BUILTIN_IMAGE_MAX] = "
         "{\n";
    for (size_t i = 0; i < files.size(); ++i) {
        snprintf(buf, sizeof buf, "    {image%zu, %zu},\n", i, files[i].size());
        s += buf;
    }
    s += "};\n";
    return s;
}

} // namespace jbx::contentpack

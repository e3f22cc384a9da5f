// Conversion speed against a memcpy of the same output bytes in the same run: 512x512
// images with their full chain of 10 levels, and the arbitrary-mip check at 1024x1024.
#include "graphics/gx_back/texture_convert.h"
#include "tests/gx_back/bench/seconds_per_call.h"
#include "tools/contentpack/gx_texel_encoder.h"

#include <chrono>
#include <cstring>
#include <functional>
#include <random>
#include <vector>

using namespace prism::gfx;
using Bytes = std::vector<uint8_t>;

using jbx_bench::seconds_per_call;

namespace {
using Clock = std::chrono::steady_clock;

double memcpy_seconds(size_t bytes) {
    Bytes from(bytes, 1), to(bytes);
    return seconds_per_call([&] {
        std::memcpy(to.data(), from.data(), bytes);
        asm volatile("" : : "r"(to.data()) : "memory");
    });
}

void report(const std::string& what, size_t out_bytes, double conv) {
    const double copy = memcpy_seconds(out_bytes);
    fmt::print("{}: {:.0f} MB/s, memcpy {:.0f} MB/s, ratio {:.1f}\n", what, out_bytes / conv / 1e6,
               out_bytes / copy / 1e6, conv / copy);
}

Bytes picture(uint32_t w, uint32_t h, uint32_t seed) {
    std::mt19937 rng(seed);
    Bytes b(size_t{w} * h * 4);
    for (size_t i = 0; i < b.size(); ++i)
        b[i] = static_cast<uint8_t>((i / 4 % w) * 255 / w ^ (rng() & 15));
    return b;
}

Bytes chain_of(uint32_t format, uint32_t size, uint32_t mips) {
    Bytes src;
    for (uint32_t i = 0; i < mips; ++i) {
        const uint32_t s = level_size(size, i);
        Bytes level;
        if (is_palette_format(format)) {
            std::vector<uint16_t> idx(size_t{s} * s);
            for (size_t k = 0; k < idx.size(); ++k)
                idx[k] = static_cast<uint16_t>(k * 31 % 256);
            level = jbx::contentpack::encode_gx_indices(format, s, s, idx);
        } else {
            level = jbx::contentpack::encode_gx_texels(format, s, s, picture(s, s, i));
        }
        src.insert(src.end(), level.begin(), level.end());
    }
    return src;
}
} // namespace

int main() {
    const uint32_t size = 512, mips = max_mip_count(size, size);
    const TextureCaps caps{};
    for (uint32_t format : {GX_TF_I4, GX_TF_I8, GX_TF_IA8, GX_TF_RGB565, GX_TF_RGB5A3, GX_TF_RGBA8,
                            GX_TF_C8, GX_TF_CMPR}) {
        const Bytes src = chain_of(format, size, mips);
        size_t out = 0;
        double conv = 0;
        if (format == GX_TF_C8) {
            Bytes palette_rgba = picture(256, 1, 7);
            const Bytes tlut = jbx::contentpack::encode_gx_palette(GX_TL_RGB5A3, palette_rgba);
            conv = seconds_per_call([&] {
                out = convert_texture_with_tlut(caps, format, size, size, mips, src, GX_TL_RGB5A3,
                                                256, tlut)
                          .data.size();
            });
        } else {
            conv = seconds_per_call(
                [&] { out = convert_texture(caps, format, size, size, mips, src).data.size(); });
        }
        report(fmt::format("convert {} {}x{} mips={}", static_cast<GXTexFmt>(format), size, size,
                           mips),
               out, conv);
    }

    const uint32_t big = 1024, big_mips = max_mip_count(big, big);
    Bytes chain;
    for (uint32_t i = 0; i < big_mips; ++i) {
        const Bytes level = picture(level_size(big, i), level_size(big, i), i);
        chain.insert(chain.end(), level.begin(), level.end());
    }
    bool answer = false;
    const double check =
        seconds_per_call([&] { answer = has_arbitrary_mips(big, big, big_mips, chain); });
    asm volatile("" : : "r"(answer));
    report(fmt::format("has_arbitrary_mips {}x{} mips={}", big, big, big_mips), chain.size(),
           check);
    return 0;
}

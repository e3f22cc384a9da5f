// Texture replacement costs: the lookup with an empty registry against one flat-map
// lookup (it must neither build a key nor hash), DDS decoding against a memcpy of its
// bytes, and PNG decoding as a figure.
#include "graphics/gx_back/image_files.h"
#include "graphics/gx_back/texture_replacement.h"
#include "tools/contentpack/image_file_encoder.h"

#include <absl/container/flat_hash_map.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <functional>
#include <random>
#include <vector>

using Bytes = std::vector<uint8_t>;

namespace {
using Clock = std::chrono::steady_clock;

// Seconds per call, the best of several rounds of about 50 ms each; calls come in
// batches so that the clock is read seldom for short ones.
double seconds_per_call(const std::function<void()>& call, int batch = 1, int rounds = 5) {
    double best = 1e30;
    for (int round = 0; round < rounds; ++round) {
        int calls = 0;
        const auto start = Clock::now();
        double elapsed = 0;
        do {
            for (int i = 0; i < batch; ++i)
                call();
            calls += batch;
            elapsed = std::chrono::duration<double>(Clock::now() - start).count();
        } while (elapsed < 0.05);
        best = std::min(best, elapsed / calls);
    }
    return best;
}

Bytes picture(uint32_t w, uint32_t h) {
    std::mt19937 rng(7);
    Bytes b(size_t{w} * h * 4);
    for (size_t i = 0; i < b.size(); ++i)
        b[i] = static_cast<uint8_t>((i / 4 % w) * 255 / w ^ (rng() & 15));
    return b;
}
} // namespace

int main() {
    // 512 x 512 RGBA8 in host layout: 1 MiB.
    static uint8_t texels[512 * 512 * 4];
    prism::gx::TexMap texture;
    texture.data = reinterpret_cast<uintptr_t>(texels);
    texture.width = texture.height = 512;
    texture.format = 70;
    auto lookup_call = [&] {
        auto r = prism::texture::find_replacement(texture);
        asm volatile("" : : "r"(&r) : "memory");
    };
    absl::flat_hash_map<uint64_t, int> map;
    for (uint64_t i = 0; i < 64; ++i)
        map[i * 0x9E3779B97F4A7C15] = static_cast<int>(i);
    uint64_t probe = 12345;
    auto flat_call = [&] {
        auto it = map.find(probe++);
        asm volatile("" : : "r"(&it) : "memory");
    };
    // The two in alternating rounds, the best of each: a busy machine's other work then
    // falls on both alike.
    double lookup = 1e30, flat = 1e30;
    for (int round = 0; round < 9; ++round) {
        lookup = std::min(lookup, seconds_per_call(lookup_call, 1024, 1));
        flat = std::min(flat, seconds_per_call(flat_call, 1024, 1));
    }
    fmt::print("find_replacement empty registry 1MiB texture: {:.1f} ns, flat map lookup {:.1f} "
               "ns, ratio {:.2f}\n",
               lookup * 1e9, flat * 1e9, lookup / flat);

    const Bytes pixels = picture(1024, 1024);
    const Bytes dds = prism::gfx::encode_dds_rgba8(1024, 1024, pixels);
    const double decode = seconds_per_call([&] {
        auto image = prism::gfx::decode_dds(dds);
        asm volatile("" : : "r"(&image) : "memory");
    });
    Bytes to(pixels.size());
    const double copy = seconds_per_call([&] {
        std::memcpy(to.data(), pixels.data(), pixels.size());
        asm volatile("" : : "r"(to.data()) : "memory");
    });
    fmt::print("decode_dds 1024x1024 RGBA8: {:.0f} MB/s, memcpy {:.0f} MB/s, ratio {:.2f}\n",
               pixels.size() / decode / 1e6, pixels.size() / copy / 1e6, decode / copy);

    const Bytes png = image_encode::png_rgba8(1024, 1024, pixels);
    const double png_decode = seconds_per_call([&] {
        auto image = prism::gfx::decode_png(png);
        asm volatile("" : : "r"(&image) : "memory");
    });
    fmt::print("decode_png 1024x1024 RGBA8: {:.0f} MB/s\n", pixels.size() / png_decode / 1e6);
    return 0;
}

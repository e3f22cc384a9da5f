// Encoding speed of one frame of 3000 textured, coloured quads against a plain memcpy
// of the same byte count.
#include "graphics/frame/frame_services.h"
#include "graphics/gx_front/command_processor.h"
#include "graphics/gx_front/gx.h"
#include "graphics/gx_front/gx_fifo.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {
namespace fifo = prism::gx::fifo;
using Clock = std::chrono::steady_clock;

constexpr int kBatches = 60;
constexpr int kVerticesPerBatch = 200;
constexpr int kQuads = kBatches * kVerticesPerBatch / 4;

uint8_t g_texels[64 * 64 * 4];

void encode_frame() {
    GXTexObj texture;
    GXInitTexObj(&texture, g_texels, 64, 64, 6, 0, 0, 0);
    GXClearVtxDesc();
    GXSetVtxDesc(9, 1);
    GXSetVtxDesc(11, 1);
    GXSetVtxDesc(13, 1);
    GXSetVtxAttrFmt(0, 9, 1, 4, 0);
    GXSetVtxAttrFmt(0, 11, 1, 5, 0);
    GXSetVtxAttrFmt(0, 13, 1, 4, 0);
    Mtx34 m = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};
    for (int batch = 0; batch < kBatches; ++batch) {
        m[0][3] = static_cast<float>(batch);
        GXLoadPosMtxImm(m, 0);
        GXSetTevColorIn(0, 15, 8, static_cast<uint32_t>(batch & 7), 15);
        GXLoadTexObj(&texture, 0);
        GXBegin(0x80, 0, kVerticesPerBatch);
        for (int v = 0; v < kVerticesPerBatch; ++v) {
            const float x = static_cast<float>(v);
            GXPosition3f32(x, x + 1.0f, 0.5f);
            GXColor4u8(255, static_cast<uint8_t>(v), 0, 255);
            GXTexCoord2f32(x * 0.25f, 1.0f - x * 0.25f);
        }
        GXEnd();
    }
}

int64_t median(std::vector<int64_t> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}
} // namespace

int main() {
    GXInit(nullptr, 0);
    fifo::reset();
    encode_frame();
    const uint32_t bytes = fifo::size();
    std::vector<uint8_t> source(fifo::data(), fifo::data() + bytes);
    std::vector<uint8_t> target(bytes);

    constexpr int kRounds = 300;
    std::vector<int64_t> copy_ns, encode_ns, decode_ns;
    for (int round = 0; round < kRounds; ++round) {
        auto t0 = Clock::now();
        std::memcpy(target.data(), source.data(), bytes);
        asm volatile("" : : "r"(target.data()) : "memory");
        auto t1 = Clock::now();
        fifo::reset();
        auto t2 = Clock::now();
        encode_frame();
        auto t3 = Clock::now();
        // The same frame decoded inside a recorded frame.
        prism::gfx::begin_frame();
        auto t4 = Clock::now();
        prism::gx::command_processor(fifo::data(), fifo::size(), true);
        auto t5 = Clock::now();
        prism::gfx::finish();
        prism::gfx::end_frame();
        decode_ns.push_back(std::chrono::duration_cast<std::chrono::nanoseconds>(t5 - t4).count());
        copy_ns.push_back(std::chrono::duration_cast<std::chrono::nanoseconds>(t1 - t0).count());
        encode_ns.push_back(std::chrono::duration_cast<std::chrono::nanoseconds>(t3 - t2).count());
    }
    const int64_t copy = std::max<int64_t>(median(copy_ns), 1);
    const int64_t encode = median(encode_ns);
    std::printf("frame: %u bytes, %d quads\n", bytes, kQuads);
    std::printf("memcpy: %lld ns\n", static_cast<long long>(copy));
    std::printf("encode: %lld ns (%.1fx memcpy)\n", static_cast<long long>(encode),
                static_cast<double>(encode) / static_cast<double>(copy));
    const int64_t decode = median(decode_ns);
    std::printf("decode: %lld ns (%.1fx memcpy)\n", static_cast<long long>(decode),
                static_cast<double>(decode) / static_cast<double>(copy));
    std::printf("fifo encode+decode: %.1f us, memcpy %.1f us, ratio %.1f (goal 8)\n",
                static_cast<double>(encode + decode) / 1e3, static_cast<double>(copy) / 1e3,
                static_cast<double>(encode + decode) / static_cast<double>(copy));
    return 0;
}

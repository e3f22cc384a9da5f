// A texture's LOD bias through the whole road: the same quad drawn in turn with bias 0,
// +2 and 0 again samples the level each bias gives, on both CPU adapters (a draw with a
// bias never takes the shader made for draws without one, nor the other way round).
#include "tests/gx_back/gx_road_fixture.h"
#include "tools/gxprobe/probe_gpu.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {
using jbx_test::CpuAdapter;

// A 32 x 32 I8 chain: level 0 a checker of 0 and 255 (8 x 4 tiles of 32 bytes), every
// later level 128, which is what averaging the level above gives (plain mips).
constexpr uint32_t kSize = 32, kLevel0Bytes = kSize * kSize;
alignas(32) uint8_t g_chain[2048];

void fill_chain() {
    for (uint32_t y = 0; y < kSize; ++y)
        for (uint32_t x = 0; x < kSize; ++x)
            g_chain[(y / 4 * (kSize / 8) + x / 8) * 32 + y % 4 * 8 + x % 8] = (x + y) % 2 ? 255 : 0;
    for (uint32_t i = kLevel0Bytes; i < sizeof g_chain; ++i)
        g_chain[i] = 128;
}

float g_bias;

// The chain over the whole 64 x 64 target: half a texel a pixel (level of detail -1), so
// bias 0 magnifies level 0 and bias +2 reaches level 1, both sampled nearest.
void draw_chain() {
    GXTexObj obj;
    GXInitTexObj(&obj, g_chain, kSize, kSize, 1 /* I8 */, 0, 0, 1);
    GXInitTexObjLOD(&obj, 2 /* near, mip near */, 0 /* near */, 0.0f, 5.0f, g_bias, 0, 0, 0);
    GXLoadTexObj(&obj, 0);
    gxtest::konst_colour_state(GXColor{0, 0, 0, 0}, GXColor{0, 0, 0, 255});
    gxtest::draw_texture_over_target();
}

class GxLodBiasRoad : public gxtest::RoadFrames {};

TEST_P(GxLodBiasRoad, EachDrawSamplesTheLevelItsBiasGives) {
    fill_chain();
    open_black();
    for (const float bias : {0.0f, 2.0f, 0.0f}) {
        g_bias = bias;
        // The clear is black: a frame whose draw waited for its pipeline has no red.
        std::vector<uint8_t> px;
        bool drawn = false;
        for (int attempt = 0; attempt < 20 && !drawn; ++attempt) {
            frames.frame(draw_chain);
            px = gxprobe::read_rgba8(frames.gpu, frames.color(), 64, 64);
            for (size_t i = 0; i < px.size() && !drawn; i += 4)
                drawn = px[i] != 0;
        }
        ASSERT_TRUE(drawn) << "bias " << bias;
        ASSERT_EQ(px.size(), 64u * 64 * 4);
        for (uint32_t y = 0; y < 64; ++y)
            for (uint32_t x = 0; x < 64; ++x) {
                const uint8_t red = px[4 * (y * 64 + x)];
                if (bias != 0.0f) {
                    ASSERT_EQ(red, 128) << "bias " << bias << " at " << x << "," << y;
                } else {
                    // Level 0's checker, each texel two pixels wide and high.
                    ASSERT_TRUE(px[0] == 0 || px[0] == 255);
                    ASSERT_EQ(red, (x / 2 + y / 2) % 2 ? 255 - px[0] : px[0]) << x << "," << y;
                }
            }
    }
}

INSTANTIATE_TEST_SUITE_P(GxPipeline, GxLodBiasRoad,
                         ::testing::Values(CpuAdapter::Vulkan, CpuAdapter::OpenGLES),
                         gxtest::adapter_suffix);

} // namespace

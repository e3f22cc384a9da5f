// The content tools' texel encoder against the conversion: formats whose texels carry
// every bit of an RGBA8 channel or index come back exactly (a check beside the hand
// values, not a proof of either side).
#include "graphics/gx_back/texture_convert.h"
#include "tools/contentpack/gx_texel_encoder.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {
using namespace prism::gfx;
using Bytes = std::vector<uint8_t>;

Bytes random_rgba(uint32_t w, uint32_t h, uint32_t seed) {
    std::mt19937 rng(seed);
    Bytes b(size_t{w} * h * 4);
    for (auto& v : b)
        v = static_cast<uint8_t>(rng());
    return b;
}

// What the format keeps of each texel: I8 the red channel everywhere, IA8 red and alpha.
Bytes as_format(uint32_t format, Bytes rgba) {
    for (size_t i = 0; i < rgba.size(); i += 4) {
        if (format == GX_TF_I8)
            rgba[i + 1] = rgba[i + 2] = rgba[i + 3] = rgba[i];
        else if (format == GX_TF_IA8)
            rgba[i + 1] = rgba[i + 2] = rgba[i];
    }
    return rgba;
}

std::string format_case(const ::testing::TestParamInfo<uint32_t>& info) {
    switch (info.param) {
    case GX_TF_I8: return "I8";
    case GX_TF_IA8: return "IA8";
    case GX_TF_RGBA8: return "RGBA8";
    case GX_TF_C8: return "C8";
    case GX_TF_C14X2: return "C14X2";
    }
    return "format" + std::to_string(info.param);
}

class GxTextureEncoder : public ::testing::TestWithParam<uint32_t> {};

TEST_P(GxTextureEncoder, DirectColourRoundTripsExactly) {
    const uint32_t format = GetParam();
    // Two levels of odd sizes, so edge tiles are partial.
    const Bytes l0 = as_format(format, random_rgba(13, 7, format)),
                l1 = as_format(format, random_rgba(6, 3, format + 100));
    Bytes src = jbx::contentpack::encode_gx_texels(format, 13, 7, l0);
    const Bytes s1 = jbx::contentpack::encode_gx_texels(format, 6, 3, l1);
    src.insert(src.end(), s1.begin(), s1.end());
    const ConvertedTexture t = convert_texture(TextureCaps{}, format, 13, 7, 2, src);
    Bytes expected = l0;
    expected.insert(expected.end(), l1.begin(), l1.end());
    EXPECT_EQ(t.data, expected);
}

INSTANTIATE_TEST_SUITE_P(GxTexture, GxTextureEncoder,
                         ::testing::Values(GX_TF_I8, GX_TF_IA8, GX_TF_RGBA8), format_case);

class GxTextureIndexEncoder : public ::testing::TestWithParam<uint32_t> {};

TEST_P(GxTextureIndexEncoder, IndicesRoundTripExactly) {
    const uint32_t format = GetParam();
    const uint16_t mask = format == GX_TF_C8 ? 0xFF : 0x3FFF;
    std::mt19937 rng(format);
    std::vector<uint16_t> indices(11 * 9);
    for (auto& i : indices)
        i = static_cast<uint16_t>(rng() & mask);
    const Bytes src = jbx::contentpack::encode_gx_indices(format, 11, 9, indices);
    const ConvertedTexture t = convert_texture(TextureCaps{}, format, 11, 9, 1, src);
    ASSERT_EQ(t.data.size(), indices.size() * 2);
    for (size_t i = 0; i < indices.size(); ++i)
        ASSERT_EQ(t.data[2 * i] | t.data[2 * i + 1] << 8, indices[i]) << i;
}

INSTANTIATE_TEST_SUITE_P(GxTexture, GxTextureIndexEncoder,
                         ::testing::Values(GX_TF_C8, GX_TF_C14X2), format_case);

TEST(GxTextureEncoderBlocks, SolidBlocksDecodeToTheirQuantisedColour) {
    // 12x12: partial CMPR tiles and BC1 blocks, one colour per 4x4 block.
    Bytes rgba(12 * 12 * 4);
    for (uint32_t y = 0; y < 12; ++y)
        for (uint32_t x = 0; x < 12; ++x) {
            uint8_t* p = &rgba[(y * 12 + x) * 4];
            p[0] = static_cast<uint8_t>(x / 4 * 120);
            p[1] = static_cast<uint8_t>(y / 4 * 100);
            p[2] = 0xF8;
            p[3] = 255;
        }
    // Values that survive RGB565 exactly: multiples of 8 (red, blue) and of 4 (green)
    // whose widening gives them back.
    Bytes quantised = rgba;
    for (size_t i = 0; i < quantised.size(); i += 4) {
        const uint16_t c = jbx::contentpack::rgb565_of(&quantised[i]);
        quantised[i] = static_cast<uint8_t>((c >> 11) << 3 | (c >> 11) >> 2);
        quantised[i + 1] = static_cast<uint8_t>(((c >> 5) & 63) << 2 | ((c >> 5) & 63) >> 4);
        quantised[i + 2] = static_cast<uint8_t>((c & 31) << 3 | (c & 31) >> 2);
    }
    for (uint32_t format : {uint32_t{GX_TF_CMPR}, uint32_t{GX_TF_BC1_PC}}) {
        const Bytes src = jbx::contentpack::encode_gx_texels(format, 12, 12, rgba);
        EXPECT_EQ(convert_texture(TextureCaps{}, format, 12, 12, 1, src).data, quantised) << format;
    }
}

} // namespace

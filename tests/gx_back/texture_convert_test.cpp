// Conversion of GX images and palettes, checked at texels computed by hand from the
// format rules.
#include "graphics/gx_back/texture_convert.h"
#include "tests/gx_back/texture_log_capture.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace {
using namespace prism::gfx;
class GxTextureBadInputLog : public gx_texture_test::LogCapture {};
using Rgba = std::array<int, 4>;
using Bytes = std::vector<uint8_t>;

const TextureCaps kCpu{};
const TextureCaps kBc{true, false, 8192};
const TextureCaps kSwizzle{false, true, 8192};

Rgba texel_at(const ConvertedTexture& t, uint32_t x, uint32_t y, size_t level_offset = 0) {
    const size_t i = level_offset + (size_t{y} * t.width + x) * 4;
    return {t.data.at(i), t.data.at(i + 1), t.data.at(i + 2), t.data.at(i + 3)};
}

Bytes tile_of(std::initializer_list<uint8_t> head, size_t size = 32) {
    Bytes b(head);
    b.resize(size, 0);
    return b;
}

Bytes counting(size_t n) {
    Bytes b(n);
    for (size_t i = 0; i < n; ++i)
        b[i] = static_cast<uint8_t>(i);
    return b;
}

struct TexelCase {
    const char* name;
    uint32_t format, width, height;
    TextureCaps caps;
    Bytes source;
    uint32_t x, y;
    Rgba expected;
};

class GxTextureTexels : public ::testing::TestWithParam<TexelCase> {};

TEST_P(GxTextureTexels, DecodesTheHandComputedTexel) {
    const TexelCase& c = GetParam();
    const ConvertedTexture t = convert_texture(c.caps, c.format, c.width, c.height, 1, c.source);
    ASSERT_EQ(t.format, WGPUTextureFormat_RGBA8Unorm);
    ASSERT_EQ(t.data.size(), size_t{c.width} * c.height * 4);
    EXPECT_EQ(texel_at(t, c.x, c.y), c.expected);
}

// CMPR sub-block: colour 0 red (F800), colour 1 blue (001F), every row 00 01 10 11.
const Bytes kCmprRedBlue = tile_of({0xF8, 0x00, 0x00, 0x1F, 0x1B, 0x1B, 0x1B, 0x1B});
// The same block as BC1: little-endian colours, index word E4E4E4E4.
const Bytes kBc1RedBlue = {0x00, 0xF8, 0x1F, 0x00, 0xE4, 0xE4, 0xE4, 0xE4};
// Equal colours (0x8410 twice) take the three-colour rule; row 0 all index 3.
const Bytes kCmprEqual = tile_of({0x84, 0x10, 0x84, 0x10, 0xFF, 0, 0, 0});
const Bytes kBc1Equal = {0x10, 0x84, 0x10, 0x84, 0xFF, 0, 0, 0};

INSTANTIATE_TEST_SUITE_P(
    GxTexture, GxTextureTexels,
    ::testing::Values(
        TexelCase{"I8_counting_tile", GX_TF_I8, 8, 4, kCpu, counting(32), 7, 3, {31, 31, 31, 31}},
        TexelCase{"I4_high_nibble_first",
                  GX_TF_I4,
                  8,
                  8,
                  kCpu,
                  tile_of({0x3C}),
                  1,
                  0,
                  {204, 204, 204, 204}},
        TexelCase{
            "I4_one_texel", GX_TF_I4, 1, 1, kCpu, tile_of({0xA5}), 0, 0, {170, 170, 170, 170}},
        TexelCase{"IA4", GX_TF_IA4, 8, 4, kCpu, tile_of({0x5A}), 0, 0, {170, 170, 170, 85}},
        TexelCase{"IA8_alpha_first",
                  GX_TF_IA8,
                  4,
                  4,
                  kCpu,
                  tile_of({0x80, 0x40}),
                  0,
                  0,
                  {64, 64, 64, 128}},
        TexelCase{
            "RGB565", GX_TF_RGB565, 4, 4, kCpu, tile_of({0x84, 0x10}), 0, 0, {132, 130, 132, 255}},
        TexelCase{"RGB5A3_opaque_black",
                  GX_TF_RGB5A3,
                  4,
                  4,
                  kCpu,
                  tile_of({0x80, 0x00}),
                  0,
                  0,
                  {0, 0, 0, 255}},
        TexelCase{"RGB5A3_translucent_white",
                  GX_TF_RGB5A3,
                  4,
                  4,
                  kCpu,
                  tile_of({0x7F, 0xFF}),
                  0,
                  0,
                  {255, 255, 255, 255}},
        TexelCase{
            "RGB5A3_zero", GX_TF_RGB5A3, 4, 4, kCpu, tile_of({0x00, 0x00}), 0, 0, {0, 0, 0, 0}},
        // 0x3A5C: alpha 3 -> 109, r 10 -> 170, g 5 -> 85, b 12 -> 204.
        TexelCase{"RGB5A3_translucent",
                  GX_TF_RGB5A3,
                  4,
                  4,
                  kCpu,
                  tile_of({0x3A, 0x5C}),
                  0,
                  0,
                  {170, 85, 204, 109}},
        // Texel 5 of the tile: AR pair 5 in the first half, GB pair 5 in the second.
        TexelCase{
            "RGBA8_split_halves", GX_TF_RGBA8, 4, 4, kCpu, counting(64), 1, 1, {11, 42, 43, 10}},
        TexelCase{"CMPR_colour0", GX_TF_CMPR, 8, 8, kCpu, kCmprRedBlue, 0, 0, {255, 0, 0, 255}},
        TexelCase{"CMPR_colour1", GX_TF_CMPR, 8, 8, kCpu, kCmprRedBlue, 1, 0, {0, 0, 255, 255}},
        TexelCase{
            "CMPR_five_eighths", GX_TF_CMPR, 8, 8, kCpu, kCmprRedBlue, 2, 3, {159, 0, 95, 255}},
        TexelCase{
            "CMPR_three_eighths", GX_TF_CMPR, 8, 8, kCpu, kCmprRedBlue, 3, 0, {95, 0, 159, 255}},
        TexelCase{"CMPR_equal_colours_index3",
                  GX_TF_CMPR,
                  8,
                  8,
                  kCpu,
                  kCmprEqual,
                  0,
                  0,
                  {132, 130, 132, 0}},
        TexelCase{"BC1_colour0", GX_TF_BC1_PC, 4, 4, kCpu, kBc1RedBlue, 0, 2, {255, 0, 0, 255}},
        TexelCase{"BC1_colour1", GX_TF_BC1_PC, 4, 4, kCpu, kBc1RedBlue, 1, 0, {0, 0, 255, 255}},
        TexelCase{
            "BC1_five_eighths", GX_TF_BC1_PC, 4, 4, kCpu, kBc1RedBlue, 2, 1, {159, 0, 95, 255}},
        TexelCase{
            "BC1_three_eighths", GX_TF_BC1_PC, 4, 4, kCpu, kBc1RedBlue, 3, 3, {95, 0, 159, 255}},
        TexelCase{
            "BC1_equal_colours_index3", GX_TF_BC1_PC, 4, 4, kCpu, kBc1Equal, 0, 0, {0, 0, 0, 0}},
        // Off the block grid, BC1 decodes on the CPU even where the device takes BC1.
        TexelCase{"BC1_unaligned_on_bc_device",
                  GX_TF_BC1_PC,
                  3,
                  3,
                  kBc,
                  kBc1RedBlue,
                  2,
                  2,
                  {159, 0, 95, 255}},
        TexelCase{"R8_expanded", GX_TF_R8_PC, 2, 1, kCpu, {7, 200}, 1, 0, {200, 200, 200, 200}},
        TexelCase{
            "RG8_expanded", GX_TF_RG8_PC, 1, 2, kCpu, {1, 2, 90, 60}, 0, 1, {90, 90, 90, 60}}),
    [](const auto& info) { return std::string(info.param.name); });

struct IndexCase {
    const char* name;
    uint32_t format, width, height;
    Bytes source;
    uint32_t x, y, expected;
};

class GxTextureIndices : public ::testing::TestWithParam<IndexCase> {};

TEST_P(GxTextureIndices, DecodesTheIndexAsLittleEndian16) {
    const IndexCase& c = GetParam();
    const ConvertedTexture t = convert_texture(kCpu, c.format, c.width, c.height, 1, c.source);
    ASSERT_EQ(t.format, WGPUTextureFormat_R16Sint);
    ASSERT_EQ(t.data.size(), size_t{c.width} * c.height * 2);
    const size_t i = (size_t{c.y} * c.width + c.x) * 2;
    EXPECT_EQ(t.data[i] | t.data[i + 1] << 8, static_cast<int>(c.expected));
    EXPECT_FALSE(t.hasArbitraryMips);
}

INSTANTIATE_TEST_SUITE_P(
    GxTexture, GxTextureIndices,
    ::testing::Values(IndexCase{"C4_low_nibble", GX_TF_C4, 8, 8, tile_of({0x00, 0x9E}), 3, 0, 14},
                      IndexCase{"C8_tile_row", GX_TF_C8, 8, 4, counting(32), 2, 1, 10},
                      IndexCase{"C14X2_top_bits_cleared", GX_TF_C14X2, 4, 4, tile_of({0xFF, 0xFF}),
                                0, 0, 0x3FFF}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(GxTextureLayout, PartialTilesAreReadWholeButWriteOnlyTheImage) {
    // 6x6 RGB565: four 4x4 tiles, 128 bytes; tile k holds the value 0x0800 * (k + 1).
    Bytes src(128);
    for (int k = 0; k < 4; ++k)
        for (int t = 0; t < 16; ++t)
            src[k * 32 + t * 2] = static_cast<uint8_t>(0x08 * (k + 1));
    EXPECT_EQ(texture_source_size(GX_TF_RGB565, 6, 6, 1), 128u);
    const ConvertedTexture t = convert_texture(kCpu, GX_TF_RGB565, 6, 6, 1, src);
    ASSERT_EQ(t.data.size(), 36u * 4);
    // Red 1..4 widened by bit replication: 8, 16, 24, 33.
    EXPECT_EQ(texel_at(t, 3, 3)[0], 8);
    EXPECT_EQ(texel_at(t, 5, 0)[0], 16);
    EXPECT_EQ(texel_at(t, 0, 5)[0], 24);
    EXPECT_EQ(texel_at(t, 5, 5)[0], 33);
}

TEST(GxTextureLayout, CmprLevelsEachTakeWholeTiles) {
    // 16x16, 3 levels: 4 + 1 + 1 tiles. Every sub-block is solid colour 0; level 2 (4x4)
    // shows only the top-left sub-block of its tile.
    Bytes src(192);
    const uint16_t colours[] = {0xF800, 0x07E0, 0x001F, 0xFFFF};
    for (size_t block = 0; block < 24; ++block) {
        const uint16_t c = colours[block % 4];
        src[block * 8] = static_cast<uint8_t>(c >> 8);
        src[block * 8 + 1] = static_cast<uint8_t>(c);
    }
    EXPECT_EQ(texture_source_size(GX_TF_CMPR, 16, 16, 3), 192u);
    const ConvertedTexture t = convert_texture(kCpu, GX_TF_CMPR, 16, 16, 3, src);
    ASSERT_EQ(t.data.size(), (256u + 64 + 16) * 4);
    EXPECT_EQ(texel_at(t, 15, 0), (Rgba{0, 255, 0, 255})); // level 0, tile 1, top right
    EXPECT_EQ(texel_at(t, 0, 15), (Rgba{0, 0, 255, 255})); // level 0, tile 2, bottom left
    ConvertedTexture level2 = t;
    level2.width = 4;
    EXPECT_EQ(texel_at(level2, 3, 3, (256 + 64) * 4), (Rgba{255, 0, 0, 255}));
    Bytes short_src(191);
    EXPECT_TRUE(convert_texture(kCpu, GX_TF_CMPR, 16, 16, 3, short_src).failed());
}

TEST(GxTextureLayout, OneTexelI4ReadsOneTileAndWritesFourBytes) {
    EXPECT_EQ(texture_source_size(GX_TF_I4, 1, 1, 1), 32u);
    const ConvertedTexture t = convert_texture(kCpu, GX_TF_I4, 1, 1, 1, tile_of({0xA5}));
    EXPECT_EQ(t.data.size(), 4u);
}

TEST(GxTexturePassThrough, LinearFormatsTheDeviceTakesAreNotCopied) {
    Bytes rgba(4 * 4 * 4 + 2 * 2 * 4 + 4);
    const ConvertedTexture t = convert_texture(kCpu, GX_TF_RGBA8_PC, 4, 4, 3, rgba);
    EXPECT_EQ(t.format, WGPUTextureFormat_RGBA8Unorm);
    EXPECT_EQ(t.mipCount, 3u);
    EXPECT_TRUE(t.data.empty());
    EXPECT_FALSE(t.hasArbitraryMips);

    const ConvertedTexture r8 = convert_texture(kSwizzle, GX_TF_R8_PC, 4, 4, 1, Bytes(16));
    EXPECT_EQ(r8.format, WGPUTextureFormat_R8Unorm);
    EXPECT_TRUE(r8.data.empty());
    const ConvertedTexture rg8 = convert_texture(kSwizzle, GX_TF_RG8_PC, 4, 4, 1, Bytes(32));
    EXPECT_EQ(rg8.format, WGPUTextureFormat_RG8Unorm);
    EXPECT_TRUE(rg8.data.empty());

    const ConvertedTexture bc1 = convert_texture(kBc, GX_TF_BC1_PC, 8, 8, 2, Bytes(40));
    EXPECT_EQ(bc1.format, WGPUTextureFormat_BC1RGBAUnorm);
    EXPECT_TRUE(bc1.data.empty());
    const ConvertedTexture cpu_bc1 = convert_texture(kCpu, GX_TF_BC1_PC, 8, 8, 2, Bytes(40));
    EXPECT_EQ(cpu_bc1.format, WGPUTextureFormat_RGBA8Unorm);
    EXPECT_EQ(cpu_bc1.data.size(), (64u + 16) * 4);
}

TEST_F(GxTextureBadInputLog, ShortSourceFailsWithItsNeed) {
    const ConvertedTexture t = convert_texture(kCpu, GX_TF_RGB565, 6, 6, 1, Bytes(127));
    EXPECT_TRUE(t.failed());
    EXPECT_TRUE(t.data.empty());
    // A short span never passes through, even for formats that are uploaded as they are.
    EXPECT_TRUE(convert_texture(kCpu, GX_TF_RGBA8_PC, 4, 4, 1, Bytes(63)).failed());
    EXPECT_EQ(warnings(),
              (std::vector<std::string>{
                  "convert_texture: GX_TF_RGB565 6x6 with 1 levels needs 128 bytes, given 127",
                  "convert_texture: GX_TF_RGBA8_PC 4x4 with 1 levels needs 64 bytes, given 63"}));
}

TEST_F(GxTextureBadInputLog, SizesOutsideTheDeviceFail) {
    const TextureCaps small{false, false, 64};
    EXPECT_TRUE(convert_texture(small, GX_TF_I8, 0, 4, 1, Bytes(32)).failed());
    EXPECT_TRUE(convert_texture(small, GX_TF_C8, 65, 4, 1, Bytes(4096)).failed());
    EXPECT_FALSE(convert_texture(small, GX_TF_I8, 64, 4, 1, Bytes(256)).failed());
    EXPECT_EQ(warnings(), (std::vector<std::string>{
                              "convert_texture: GX_TF_I8 0x4 is not a texture size",
                              "convert_texture: GXTexFmt(9) 65x4 is not a texture size"}));
}

TEST(GxTextureBadInput, MipCountIsClampedToTheChain) {
    // 16x4 can have 5 levels; a max LOD of 10 asks for 11.
    const uint64_t need = texture_source_size(GX_TF_I8, 16, 4, 5);
    const ConvertedTexture t = convert_texture(kCpu, GX_TF_I8, 16, 4, 11, Bytes(need));
    EXPECT_EQ(t.mipCount, 5u);
    EXPECT_EQ(t.data.size(), (64u + 16 + 4 + 2 + 1) * 4);
    EXPECT_EQ(convert_texture(kCpu, GX_TF_I8, 16, 4, 0, Bytes(64)).mipCount, 1u);
}

TEST(GxTextureDeathTest, UnknownFormatsAreFatal) {
    EXPECT_DEATH(convert_texture(kCpu, 7, 4, 4, 1, Bytes(64)),
                 "convert_texture: unknown texture format 7");
    EXPECT_DEATH(convert_texture(kCpu, GX_TF_Z8, 8, 4, 1, Bytes(64)),
                 "convert_texture: unknown texture format 17");
    EXPECT_DEATH(format_block_info(WGPUTextureFormat_R16Unorm),
                 "unimplemented texture format R16Unorm");
    EXPECT_DEATH(convert_tlut(6, 4, Bytes(8)), "convert_tlut: unsupported tlut format 6");
    EXPECT_DEATH(tlut_texture_format(3),
                 "tlut_texture_format: unsupported tlut format GXTlutFmt\\(3\\)");
}

TEST(GxTexturePalette, EntriesDecodeLikeTheirTextureFormats) {
    // 16 RGB5A3 entries from 32 bytes: entry e = 0x8000 | e << 10 (red e).
    Bytes src(32);
    for (int e = 0; e < 16; ++e) {
        src[e * 2] = static_cast<uint8_t>(0x80 | e << 2);
        src[e * 2 + 1] = 0;
    }
    const ConvertedTexture p = convert_tlut(tlut_texture_format(GX_TL_RGB5A3), 16, src);
    EXPECT_EQ(p.format, WGPUTextureFormat_RGBA8Unorm);
    EXPECT_EQ(p.width, 16u);
    EXPECT_EQ(p.height, 1u);
    ASSERT_EQ(p.data.size(), 64u);
    EXPECT_EQ(texel_at(p, 5, 0), (Rgba{41, 0, 0, 255}));
    const ConvertedTexture ia8 = convert_tlut(3, 1, Bytes{0x80, 0x40});
    EXPECT_EQ(texel_at(ia8, 0, 0), (Rgba{64, 64, 64, 128}));
    const ConvertedTexture rgb565 = convert_tlut(4, 1, Bytes{0x84, 0x10});
    EXPECT_EQ(texel_at(rgb565, 0, 0), (Rgba{132, 130, 132, 255}));
}

TEST(GxTexturePalette, AppliedOnTheCpuWithOutOfRangeIndicesTransparent) {
    // C8 8x4 whose texel k has index k; 3 IA8 entries.
    const Bytes palette = {255, 10, 128, 20, 0, 30};
    const ConvertedTexture t =
        convert_texture_with_tlut(kCpu, GX_TF_C8, 8, 4, 1, counting(32), GX_TL_IA8, 3, palette);
    ASSERT_EQ(t.format, WGPUTextureFormat_RGBA8Unorm);
    ASSERT_EQ(t.data.size(), 32u * 4);
    EXPECT_EQ(texel_at(t, 0, 0), (Rgba{10, 10, 10, 255}));
    EXPECT_EQ(texel_at(t, 2, 0), (Rgba{30, 30, 30, 0}));
    EXPECT_EQ(texel_at(t, 3, 0), (Rgba{0, 0, 0, 0}));
    EXPECT_EQ(texel_at(t, 7, 3), (Rgba{0, 0, 0, 0}));
    EXPECT_TRUE(
        convert_texture_with_tlut(kCpu, GX_TF_C8, 8, 4, 1, counting(32), GX_TL_IA8, 0, palette)
            .data.empty());
}

// A 2-level RGBA8 chain: level 0 a checkerboard of two greys, level 1 given.
Bytes chain_with_level1(uint8_t l1) {
    Bytes b(16 * 16 * 4 + 8 * 8 * 4);
    for (uint32_t y = 0; y < 16; ++y)
        for (uint32_t x = 0; x < 16; ++x) {
            const uint8_t v = (x + y) % 2 ? 200 : 100;
            for (int c = 0; c < 4; ++c)
                b[(y * 16 + x) * 4 + c] = v;
        }
    std::fill(b.begin() + 16 * 16 * 4, b.end(), l1);
    return b;
}

TEST(GxTextureMips, BoxFilteredLevelsAreNotArbitrary) {
    // (100 + 200 + 200 + 100 + 2) >> 2 = 150 everywhere.
    EXPECT_FALSE(has_arbitrary_mips(16, 16, 2, chain_with_level1(150)));
    // 150 - 50: an RMS of 100 bytes is 39 % of full scale.
    EXPECT_TRUE(has_arbitrary_mips(16, 16, 2, chain_with_level1(50)));
    // 150 - 111 = 39 lies above the 15 % mark (38.4), 150 - 112 = 38 below it.
    EXPECT_TRUE(has_arbitrary_mips(16, 16, 2, chain_with_level1(111)));
    EXPECT_FALSE(has_arbitrary_mips(16, 16, 2, chain_with_level1(112)));
    EXPECT_FALSE(has_arbitrary_mips(16, 16, 1, chain_with_level1(0)));
}

TEST(GxTextureMips, ConversionReportsTheAnswerForDecodedChains) {
    // I8 8x4 with 2 levels: level 0 all 0xFF, level 1 (4x2, one tile) all 0x00.
    Bytes src(64, 0);
    std::fill(src.begin(), src.begin() + 32, 0xFF);
    EXPECT_TRUE(convert_texture(kCpu, GX_TF_I8, 8, 4, 2, src).hasArbitraryMips);
    std::fill(src.begin(), src.end(), 0x40);
    EXPECT_FALSE(convert_texture(kCpu, GX_TF_I8, 8, 4, 2, src).hasArbitraryMips);
}

} // namespace

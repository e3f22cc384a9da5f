// The format table's size questions and the names log lines print.
#include "graphics/gx_back/texture_formats.h"

#include <gtest/gtest.h>

namespace {
using namespace prism::gfx;

TEST(GxTextureSizes, UploadSizesSumTheLevelsInWholeBlocks) {
    // 6x6, 3x3, 1x1 texels.
    EXPECT_EQ(texture_upload_size(WGPUTextureFormat_RGBA8Unorm, 6, 6, 3), 184u);
    // Four blocks for the partial 6x6.
    EXPECT_EQ(texture_upload_size(WGPUTextureFormat_BC1RGBAUnorm, 6, 6, 1), 32u);
    // One block each for 4x4, 2x2 and 1x1.
    EXPECT_EQ(texture_upload_size(WGPUTextureFormat_BC1RGBAUnorm, 4, 4, 3), 24u);
    EXPECT_EQ(texture_upload_size(WGPUTextureFormat_R16Sint, 8, 2, 2), 40u);
    EXPECT_EQ(texture_upload_size(WGPUTextureFormat_ASTC12x10Unorm, 13, 10, 1), 32u);
}

TEST(GxTextureSizes, BlockAlignment) {
    struct Case {
        WGPUTextureFormat format;
        uint32_t w, h;
        bool aligned;
    };
    const Case cases[] = {
        {WGPUTextureFormat_BC1RGBAUnorm, 6, 8, false},
        {WGPUTextureFormat_BC1RGBAUnorm, 8, 12, true},
        {WGPUTextureFormat_RGBA8Unorm, 6, 8, true},
        {WGPUTextureFormat_RGBA8Unorm, 0, 8, false},
        {WGPUTextureFormat_BC1RGBAUnorm, 8, 0, false},
        {WGPUTextureFormat_ASTC5x4Unorm, 10, 8, true},
        {WGPUTextureFormat_ASTC5x4Unorm, 8, 10, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(is_block_aligned(c.format, c.w, c.h), c.aligned)
            << webgpu_format_name(c.format) << " " << c.w << "x" << c.h;
}

TEST(GxTextureSizes, MaxMipCount) {
    EXPECT_EQ(max_mip_count(1, 1), 1u);
    EXPECT_EQ(max_mip_count(64, 64), 7u);
    EXPECT_EQ(max_mip_count(1024, 3), 11u);
    EXPECT_EQ(max_mip_count(5, 7), 3u);
}

TEST(GxTextureNames, FormatsPrintByTheirNames) {
    EXPECT_EQ(fmt::format("{}", GX_TF_CMPR), "GX_TF_CMPR");
    EXPECT_EQ(fmt::format("{}", static_cast<GXTexFmt>(9)), "GXTexFmt(9)");
    EXPECT_EQ(fmt::format("{}", static_cast<GXTexFmt>(7)), "GXTexFmt(7)");
    EXPECT_EQ(fmt::format("{}", GX_TF_BC1_PC), "GX_TF_BC1_PC");
    EXPECT_EQ(fmt::format("{}", GX_TL_RGB5A3), "GX_TL_RGB5A3");
    EXPECT_EQ(fmt::format("{}", static_cast<GXTlutFmt>(3)), "GXTlutFmt(3)");
    EXPECT_EQ(fmt::format("{}", WGPUTextureFormat_R16Sint), "R16Sint");
    EXPECT_EQ(fmt::format("{}", WGPUTextureFormat_BC1RGBAUnorm), "BC1RGBAUnorm");
    EXPECT_EQ(fmt::format("{}", WGPUTextureFormat_R16Unorm), "R16Unorm");
}

TEST(GxTextureTable, GpuFormatsFollowTheDevice) {
    const TextureCaps none{}, both{true, true, 8192};
    EXPECT_EQ(gpu_format(GX_TF_C14X2, none), WGPUTextureFormat_R16Sint);
    EXPECT_EQ(gpu_format(GX_TF_R8_PC, none), WGPUTextureFormat_RGBA8Unorm);
    EXPECT_EQ(gpu_format(GX_TF_R8_PC, both), WGPUTextureFormat_R8Unorm);
    EXPECT_EQ(gpu_format(GX_TF_RG8_PC, both), WGPUTextureFormat_RG8Unorm);
    EXPECT_EQ(gpu_format(GX_TF_BC1_PC, none), WGPUTextureFormat_RGBA8Unorm);
    EXPECT_EQ(gpu_format(GX_TF_BC1_PC, both), WGPUTextureFormat_BC1RGBAUnorm);
    EXPECT_EQ(gpu_format(GX_TF_NONE, both), WGPUTextureFormat_RGBA8Unorm);
    EXPECT_EQ(gpu_format(GX_TF_Z24X8, both), WGPUTextureFormat_RGBA8Unorm);
}

TEST(GxTextureTable, DepthAndMissingCodes) {
    for (uint32_t f : {17u, 19u, 22u, 48u, 57u, 58u, 60u})
        EXPECT_TRUE(is_depth_format(f)) << f;
    for (uint32_t f : {0u, 14u, 39u, 70u})
        EXPECT_FALSE(is_depth_format(f)) << f;
    for (uint32_t f : {7u, 11u, 13u, 15u, 16u, 18u, 31u, 33u, 59u, 66u, 77u, 79u, 0xFFFFFFFFu})
        EXPECT_EQ(gx_format_info(f).layout, TexelLayout::None) << f;
    EXPECT_EQ(gx_format_info(GX_TF_RGBA8).tile_bytes, 64);
    EXPECT_EQ(gx_format_info(GX_TF_Z24X8).tile_bytes, 64);
}

} // namespace

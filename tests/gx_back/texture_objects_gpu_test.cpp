// GPU texture objects on both CPU adapters: what is uploaded level by level, and what
// the texture holds when read back, at colours that follow from the format rules.
#include "graphics/gx_back/texture_convert.h"
#include "graphics/gx_back/texture_objects.h"
#include "tests/graphics/cpu_adapter.h"
#include "tests/gx_back/texture_log_capture.h"
#include "tools/contentpack/gx_texel_encoder.h"
#include "tools/gxprobe/texture_readback.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {
using namespace prism::gfx;
using jbx_test::CpuAdapter;
using Bytes = std::vector<uint8_t>;

struct Upload {
    uint32_t bytes_per_row, rows, level, width, height;
};
std::vector<Upload> g_uploads;
WGPUQueue g_queue = nullptr;

// Stands for the frame's upload queue: writes the rows straight into the texture.
void write_now(const void* data, uint32_t bytes_per_row, uint32_t rows,
               TexelCopyTexture&& destination, const Extent3D& extent) {
    g_uploads.push_back({bytes_per_row, rows, destination.mip_level, extent.width, extent.height});
    gxprobe::write_upload_now(g_queue, data, bytes_per_row, rows, destination, extent);
}

class GxTextureGpu : public gx_texture_test::LogCapture,
                     public ::testing::WithParamInterface<CpuAdapter> {
  protected:
    void SetUp() override {
        LogCapture::SetUp();
        jbx_test::select_cpu_adapter(GetParam());
        ASSERT_TRUE(gpu.create(GetParam())) << "no device";
        g_uploads.clear();
        g_queue = gpu.queue.Get();
        set_texture_device({gpu.device.Get(), TextureCaps{}, WGPUTextureFormat_BGRA8Unorm,
                            write_now, WGPUTextureUsage_CopySrc});
    }
    void TearDown() override {
        reset_texture_device();
        g_queue = nullptr;
        EXPECT_TRUE(gpu.errors.empty()) << gpu.errors.front();
        LogCapture::TearDown();
    }

    Bytes read_level(const TextureRef& t, uint32_t level) {
        return gxprobe::read_texture_level(gpu.device.Get(), gpu.queue.Get(), t, level,
                                           [this](WGPUFuture f) { return gpu.wait(f); });
    }

    uint64_t uploaded_bytes() const {
        uint64_t n = 0;
        for (const Upload& u : g_uploads)
            n += uint64_t{u.bytes_per_row} * u.rows;
        return n;
    }

    jbx_test::HeadlessDevice gpu;
};

TEST_P(GxTextureGpu, I4IsOneUploadOfItsRows) {
    // Row y of the 8x8 tile holds intensity y in every texel.
    Bytes src(32);
    for (uint32_t y = 0; y < 8; ++y)
        for (uint32_t b = 0; b < 4; ++b)
            src[y * 4 + b] = static_cast<uint8_t>(y << 4 | y);
    const TextureHandle t =
        new_static_texture_2d(8, 8, 1, GX_TF_I4, {src.data(), 32}, false, "probe");
    ASSERT_TRUE(t && t->texture && t->sampleView);
    EXPECT_FALSE(t->renderView);
    ASSERT_EQ(g_uploads.size(), 1u);
    EXPECT_EQ(g_uploads[0].bytes_per_row, 32u);
    EXPECT_EQ(g_uploads[0].rows, 8u);
    const Bytes level = read_level(*t, 0);
    ASSERT_EQ(level.size(), 8u * 8 * 4);
    for (uint32_t y = 0; y < 8; ++y)
        EXPECT_EQ(level[(y * 8 + 5) * 4], y * 17) << y;
    EXPECT_TRUE(warnings().empty());
}

TEST_P(GxTextureGpu, CmprChainUploadsEveryLevelItsConversionHolds) {
    // 64x64 with 7 levels, each level one solid colour (exact in RGB565).
    const std::array<std::array<uint8_t, 4>, 7> colours = {{{255, 0, 0, 255},
                                                            {0, 255, 0, 255},
                                                            {0, 0, 255, 255},
                                                            {255, 255, 255, 255},
                                                            {132, 130, 132, 255},
                                                            {0, 0, 0, 255},
                                                            {255, 255, 0, 255}}};
    Bytes src;
    for (uint32_t i = 0; i < 7; ++i) {
        const uint32_t s = level_size(64, i);
        Bytes rgba;
        for (uint32_t n = 0; n < s * s; ++n)
            rgba.insert(rgba.end(), colours[i].begin(), colours[i].end());
        const Bytes level = jbx::contentpack::encode_gx_texels(GX_TF_CMPR, s, s, rgba);
        src.insert(src.end(), level.begin(), level.end());
    }
    ASSERT_EQ(src.size(), 2816u);
    const TextureHandle t =
        new_static_texture_2d(64, 64, 7, GX_TF_CMPR, {src.data(), src.size()}, false, "probe");
    ASSERT_TRUE(t && t->texture);
    EXPECT_EQ(t->format, WGPUTextureFormat_RGBA8Unorm);
    EXPECT_EQ(uploaded_bytes(), 21844u);
    EXPECT_TRUE(warnings().empty()) << warnings().front();
    for (uint32_t i = 0; i < 7; ++i) {
        const Bytes level = read_level(*t, i);
        ASSERT_EQ(level.size(), size_t{level_size(64, i)} * level_size(64, i) * 4);
        for (size_t p = 0; p < level.size(); p += 4)
            ASSERT_TRUE(std::equal(colours[i].begin(), colours[i].end(), level.begin() + p))
                << "level " << i << " texel " << p / 4;
    }
}

TEST_P(GxTextureGpu, MoreBytesThanTheTextureUsesAreReported) {
    Bytes src(100, 0x7F);
    const TextureHandle t =
        new_static_texture_2d(4, 4, 1, GX_TF_RGBA8_PC, {src.data(), 100}, false, "probe");
    ASSERT_TRUE(t && t->texture);
    EXPECT_EQ(uploaded_bytes(), 64u);
    EXPECT_EQ(warnings(),
              (std::vector<std::string>{
                  "new_static_texture_2d[probe]: texture used 64 bytes, but given 100 bytes"}));
    // No size given: nothing to compare, nothing said.
    gx_texture_test::captured().clear();
    new_static_texture_2d(4, 4, 1, GX_TF_RGBA8_PC, {src.data(), TextureData::kSizeNotGiven}, false,
                          "probe");
    EXPECT_TRUE(warnings().empty());
}

TEST_P(GxTextureGpu, ShortOrBadSourcesMakeNoTexture) {
    Bytes src(127);
    EXPECT_FALSE(new_static_texture_2d(6, 6, 1, GX_TF_RGB565, {src.data(), 127}, false, "probe"));
    EXPECT_FALSE(new_static_texture_2d(0, 6, 1, GX_TF_RGB565, {src.data(), 127}, false, "probe"));
    EXPECT_TRUE(g_uploads.empty());
}

TEST_P(GxTextureGpu, PaletteBecomesAnEntriesByOneTexture) {
    Bytes rgba;
    for (int e = 0; e < 16; ++e)
        rgba.insert(rgba.end(), {static_cast<uint8_t>(e * 17), 0, 255, 255});
    const Bytes tlut = jbx::contentpack::encode_gx_palette(GX_TL_RGB5A3, rgba);
    ASSERT_EQ(tlut.size(), 32u);
    const TextureHandle t = new_static_texture_2d(16, 7, 3, tlut_texture_format(GX_TL_RGB5A3),
                                                  {tlut.data(), 32}, true, "Loaded TLUT");
    ASSERT_TRUE(t && t->texture);
    EXPECT_EQ(t->width, 16u);
    EXPECT_EQ(t->height, 1u);
    EXPECT_EQ(t->mipCount, 1u);
    const Bytes level = read_level(*t, 0);
    ASSERT_EQ(level.size(), 64u);
    // Entry 5 has red 85; opaque RGB5A3 keeps its top 5 bits (10), widened to 82.
    EXPECT_EQ(level[5 * 4], 82);
    EXPECT_EQ(level[5 * 4 + 2], 255);
}

TEST_P(GxTextureGpu, TargetsShareTheirOnlyLevelsView) {
    const TextureHandle one = new_dynamic_texture_2d(16, 8, GX_TF_RGB565, "copy", 1);
    ASSERT_TRUE(one && one->texture);
    EXPECT_TRUE(one->sampleView == one->renderView);
    EXPECT_EQ(one->format, WGPUTextureFormat_BGRA8Unorm);
    EXPECT_EQ(one->gxFormat, uint32_t{GX_TF_RGB565});
    const TextureHandle nine = new_dynamic_texture_2d(256, 256, GX_TF_RGBA8, "copy", 9);
    ASSERT_TRUE(nine->sampleView && nine->renderView);
    EXPECT_FALSE(nine->sampleView == nine->renderView);
    EXPECT_EQ(nine->mipCount, 9u);
    const TextureHandle render = new_render_texture(8, 8, GX_TF_C8, "conv", 1);
    EXPECT_EQ(render->format, WGPUTextureFormat_R16Sint);
    EXPECT_TRUE(g_uploads.empty());
}

TEST_P(GxTextureGpu, WriteTextureConvertsWithTheTexturesOwnFormat) {
    Bytes zero(32), full(32, 0xFF);
    const TextureHandle t = new_static_texture_2d(8, 4, 1, GX_TF_I8, {zero.data(), 32}, false, "w");
    ASSERT_TRUE(t);
    write_texture(*t, {full.data(), 32});
    const Bytes level = read_level(*t, 0);
    ASSERT_EQ(level.size(), 128u);
    EXPECT_EQ(level[0], 255);
    EXPECT_EQ(level[127], 255);
    EXPECT_EQ(g_uploads.size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(GxTexture, GxTextureGpu,
                         ::testing::Values(CpuAdapter::Vulkan, CpuAdapter::OpenGLES),
                         [](const auto& info) { return jbx_test::cpu_adapter_name(info.param); });

} // namespace

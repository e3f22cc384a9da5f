// Replacements made into GPU textures on both CPU adapters, read back level by level at
// the bytes their files hold.
#include "graphics/gx_back/image_files.h"
#include "tests/graphics/cpu_adapter.h"
#include "tests/gx_back/replacement_fixture.h"
#include "tools/contentpack/image_file_encoder.h"
#include "tools/gxprobe/texture_readback.h"

namespace {
using namespace prism::texture;
using namespace replacement_test;
using jbx_test::CpuAdapter;

WGPUQueue g_queue = nullptr;
void write_now(const void* data, uint32_t bytes_per_row, uint32_t rows,
               prism::gfx::TexelCopyTexture&& destination, const prism::gfx::Extent3D& extent) {
    gxprobe::write_upload_now(g_queue, data, bytes_per_row, rows, destination, extent);
}

// Level n of the test chain: texel i holds (n, i, 255 - n, 200).
Bytes level_bytes(uint32_t level, uint32_t w, uint32_t h) {
    Bytes b;
    for (uint32_t i = 0; i < w * h; ++i)
        b.insert(b.end(), {static_cast<uint8_t>(level), static_cast<uint8_t>(i),
                           static_cast<uint8_t>(255 - level), 200});
    return b;
}

class TextureReplacementGpu : public ReplacementTest,
                              public ::testing::WithParamInterface<CpuAdapter> {
  protected:
    void SetUp() override {
        ReplacementTest::SetUp();
        jbx_test::select_cpu_adapter(GetParam());
        ASSERT_TRUE(gpu.create(GetParam())) << "no device";
        g_queue = gpu.queue.Get();
        prism::gfx::set_texture_device({gpu.device.Get(), prism::gfx::TextureCaps{},
                                        WGPUTextureFormat_BGRA8Unorm, write_now,
                                        WGPUTextureUsage_CopySrc});
    }
    void TearDown() override {
        clear_replacements();
        prism::gfx::reset_texture_device();
        g_queue = nullptr;
        EXPECT_TRUE(gpu.errors.empty()) << gpu.errors.front();
        ReplacementTest::TearDown();
    }
    Bytes read_level(const prism::gfx::TextureRef& t, uint32_t level) {
        return gxprobe::read_texture_level(gpu.device.Get(), gpu.queue.Get(), t, level,
                                           [this](WGPUFuture f) { return gpu.wait(f); });
    }
    jbx_test::HeadlessDevice gpu;
};

TEST_P(TextureReplacementGpu, PngWithMipFilesIsOneTextureOfFourLevels) {
    const std::string root = make_temp_dir("replacement_gpu");
    for (uint32_t level = 0; level < 4; ++level) {
        const uint32_t side = 8 >> level;
        const std::string name = level ? fmt::format("/tex1_8x8_$_5_mip{}.png", level)
                                       : std::string("/tex1_8x8_$_5.png");
        ASSERT_TRUE(prism::gfx::write_file_bytes(
            root + name, image_encode::png_rgba8(side, side, level_bytes(level, side, side))));
    }
    std::vector<RegistrationHandle> handles;
    load_registrations(root, handles, 0);
    ASSERT_EQ(handles.size(), 1u);
    const uint8_t* p = game.place(Bytes(128, 1));
    const auto found = find_replacement(tex_map(p, 8, 8, 5));
    ASSERT_TRUE(found && *found && (*found)->texture);
    const prism::gfx::TextureRef& t = **found;
    EXPECT_EQ(t.mipCount, 4u);
    EXPECT_EQ(t.format, WGPUTextureFormat_RGBA8Unorm);
    EXPECT_EQ(t.gxFormat, prism::gfx::GX_TF_NONE);
    EXPECT_TRUE(t.isReplacement);
    uint64_t total = 0;
    for (uint32_t level = 0; level < 4; ++level) {
        const uint32_t side = 8 >> level;
        const Bytes got = read_level(t, level);
        total += got.size();
        EXPECT_EQ(got, level_bytes(level, side, side)) << "level " << level;
    }
    EXPECT_EQ(total, 340u);
}

TEST_P(TextureReplacementGpu, InMemorySourceIsConvertedFromItsGxFormat) {
    // IA8 2x2 inside one 4x4 tile: texel (x, y) at bytes 2 * (y * 4 + x).
    Bytes tile(32, 0);
    const uint8_t texels[4][2] = {{0xFF, 0x10}, {0x80, 0x20}, {0x40, 0x30}, {0x00, 0x40}};
    for (uint32_t i = 0; i < 4; ++i) {
        const uint32_t x = i % 2, y = i / 2;
        tile[2 * (y * 4 + x)] = texels[i][0];
        tile[2 * (y * 4 + x) + 1] = texels[i][1];
    }
    const uint8_t* bytes = game.place(tile);
    const uint64_t key = 0x80100000;
    register_replacement(key, {bytes, 32, 2, 2, 1, prism::gfx::GX_TF_IA8, "ia8"}, 0);
    prism::gx::TexMap m = tex_map(nullptr, 2, 2, 1);
    m.data = key;
    const auto found = find_replacement(m);
    ASSERT_TRUE(found && *found && (*found)->texture);
    EXPECT_TRUE((*found)->isReplacement);
    EXPECT_EQ(read_level(**found, 0), (Bytes{0x10, 0x10, 0x10, 0xFF, 0x20, 0x20, 0x20, 0x80, 0x30,
                                             0x30, 0x30, 0x40, 0x40, 0x40, 0x40, 0x00}));
}

INSTANTIATE_TEST_SUITE_P(TextureReplacement, TextureReplacementGpu,
                         ::testing::Values(CpuAdapter::Vulkan, CpuAdapter::OpenGLES),
                         [](const auto& info) { return jbx_test::cpu_adapter_name(info.param); });

} // namespace

// DDS and PNG reading and writing at the byte values the formats fix.
#include "graphics/gx_back/image_files.h"
#include "tests/gx_back/texture_log_capture.h"
#include "tests/support/test_process.h"
#include "tools/contentpack/image_file_encoder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace {
using namespace prism::gfx;
using image_encode::Bytes;
using image_encode::DdsHeader;

uint32_t u32_at(const Bytes& b, size_t offset) {
    uint32_t v;
    std::memcpy(&v, b.data() + offset, 4);
    return v;
}

DdsHeader dxt1(uint32_t w, uint32_t h) {
    DdsHeader d;
    d.width = w;
    d.height = h;
    d.fourcc = "DXT1";
    return d;
}

// A file is written beside its place and then replaces it: what stood there (a link to
// someone else's file, a pipe) is replaced, never written through or waited on.
TEST(ImageFiles, WritesReplaceTheFileWhole) {
    const std::string dir = make_temp_dir("image_replace");
    write_file(dir + "/theirs.txt", "theirs");
    ASSERT_EQ(symlink((dir + "/theirs.txt").c_str(), (dir + "/link.dds").c_str()), 0);
    ASSERT_EQ(mkfifo((dir + "/pipe.dds").c_str(), 0644), 0);
    const Bytes bytes = {1, 2, 3};
    for (const char* name : {"link.dds", "pipe.dds", "sub/new.dds"}) {
        ASSERT_TRUE(write_file_bytes(dir + "/" + name, bytes)) << name;
        EXPECT_EQ(read_file_bytes(dir + "/" + name), bytes) << name;
    }
    EXPECT_EQ(read_file(dir + "/theirs.txt"), "theirs");
    const Bytes grey = {9, 8};
    ASSERT_TRUE(write_png_gray8(dir + "/link.dds", grey.data(), 2, 1));
    EXPECT_EQ(read_file(dir + "/theirs.txt"), "theirs");
    std::vector<std::string> left;
    for (const auto& e : std::filesystem::recursive_directory_iterator(dir))
        if (e.path().filename().string().find(".tmp") != std::string::npos)
            left.push_back(e.path().string());
    EXPECT_TRUE(left.empty()) << left.front();
}

TEST(ImageFilesDds, Rgba8WriterHeaderAndRoundTrip) {
    const Bytes pixels = {1, 2, 3, 4, 5, 6, 7, 8};
    const Bytes file = encode_dds_rgba8(2, 1, pixels);
    ASSERT_EQ(file.size(), 136u);
    EXPECT_EQ(std::memcmp(file.data(), "DDS ", 4), 0);
    EXPECT_EQ(u32_at(file, 4), 124u);
    EXPECT_EQ(u32_at(file, 8), 0x100Fu);
    EXPECT_EQ(u32_at(file, 12), 1u);
    EXPECT_EQ(u32_at(file, 16), 2u);
    EXPECT_EQ(u32_at(file, 20), 8u);
    EXPECT_EQ(u32_at(file, 28), 1u);
    EXPECT_EQ(u32_at(file, 76), 32u);
    EXPECT_EQ(u32_at(file, 80), 0x41u);
    EXPECT_EQ(u32_at(file, 88), 32u);
    EXPECT_EQ(u32_at(file, 104), 0xFF000000u);
    EXPECT_EQ(u32_at(file, 108), 0x1000u);
    const auto image = decode_dds(file);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->format, WGPUTextureFormat_RGBA8Unorm);
    EXPECT_EQ(image->width, 2u);
    EXPECT_EQ(image->height, 1u);
    EXPECT_EQ(image->mipCount, 1u);
    EXPECT_EQ(image->data, pixels);
}

TEST(ImageFilesDds, Dxt1LevelsNeedTheirBytes) {
    auto one = decode_dds(image_encode::dds(dxt1(4, 4), 8));
    ASSERT_TRUE(one);
    EXPECT_EQ(one->format, WGPUTextureFormat_BC1RGBAUnorm);
    EXPECT_EQ(one->data.size(), 8u);
    // Trailing bytes are not part of the image.
    EXPECT_EQ(decode_dds(image_encode::dds(dxt1(4, 4), 20))->data.size(), 8u);
    EXPECT_FALSE(decode_dds(image_encode::dds(dxt1(4, 4), 7)));

    const DdsHeader three = image_encode::dds_with_mips(dxt1(4, 4), 3);
    EXPECT_FALSE(decode_dds(image_encode::dds(three, 23)));
    auto chain = decode_dds(image_encode::dds(three, 24));
    ASSERT_TRUE(chain);
    EXPECT_EQ(chain->mipCount, 3u);
    EXPECT_EQ(chain->data.size(), 24u);
    EXPECT_EQ(chain->data[23], 23);
}

TEST(ImageFilesDds, MipCountWithinTheChainAndFlagged) {
    // 8x8 BC1: 32 + 8 + 8 + 8 bytes for the full chain of 4.
    EXPECT_TRUE(decode_dds(image_encode::dds(image_encode::dds_with_mips(dxt1(8, 8), 4), 56)));
    EXPECT_FALSE(decode_dds(image_encode::dds(image_encode::dds_with_mips(dxt1(8, 8), 5), 64)));
    DdsHeader no_complex = image_encode::dds_with_mips(dxt1(8, 8), 3);
    no_complex.caps &= ~0x8u;
    EXPECT_FALSE(decode_dds(image_encode::dds(no_complex, 56)));
    DdsHeader no_count_flag = image_encode::dds_with_mips(dxt1(8, 8), 3);
    no_count_flag.flags &= ~0x20000u;
    EXPECT_FALSE(decode_dds(image_encode::dds(no_count_flag, 56)));
    // A count of 0 or 1 is one level, flags or not.
    DdsHeader zero = dxt1(8, 8);
    zero.mip_count = 0;
    EXPECT_EQ(decode_dds(image_encode::dds(zero, 32))->mipCount, 1u);
}

struct Dx10Case {
    uint32_t dxgi;
    WGPUTextureFormat format; // Undefined: refused
};

TEST(ImageFilesDds, Dx10Formats) {
    const Dx10Case cases[] = {
        {28, WGPUTextureFormat_RGBA8Unorm},      {87, WGPUTextureFormat_BGRA8Unorm},
        {71, WGPUTextureFormat_BC1RGBAUnorm},    {72, WGPUTextureFormat_Undefined}, // BC1 sRGB
        {77, WGPUTextureFormat_BC3RGBAUnorm},    {83, WGPUTextureFormat_BC5RGUnorm},
        {98, WGPUTextureFormat_BC7RGBAUnorm},    {99, WGPUTextureFormat_Undefined},
        {133, WGPUTextureFormat_Undefined}, // ASTC 4x4 typeless
        {134, WGPUTextureFormat_ASTC4x4Unorm},   {135, WGPUTextureFormat_ASTC4x4UnormSrgb},
        {136, WGPUTextureFormat_Undefined},      {138, WGPUTextureFormat_ASTC5x4Unorm},
        {186, WGPUTextureFormat_ASTC12x12Unorm}, {187, WGPUTextureFormat_ASTC12x12UnormSrgb},
        {188, WGPUTextureFormat_Undefined},
    };
    for (const Dx10Case& c : cases) {
        DdsHeader d;
        d.width = d.height = 12;
        d.fourcc = "DX10";
        d.dxgi_format = c.dxgi;
        const auto image = decode_dds(image_encode::dds(d, 12 * 12 * 4));
        if (c.format == WGPUTextureFormat_Undefined) {
            EXPECT_FALSE(image) << c.dxgi;
        } else {
            ASSERT_TRUE(image) << c.dxgi;
            EXPECT_EQ(image->format, c.format) << c.dxgi;
        }
    }
    DdsHeader array;
    array.width = array.height = 4;
    array.fourcc = "DX10";
    array.dxgi_format = 28;
    array.array_size = 6;
    EXPECT_FALSE(decode_dds(image_encode::dds(array, 64)));
    array.array_size = 1;
    array.dimension = 4; // a volume
    EXPECT_FALSE(decode_dds(image_encode::dds(array, 64)));
}

TEST(ImageFilesDds, MaskedFormatsAndRefusals) {
    DdsHeader bgra;
    bgra.width = bgra.height = 2;
    bgra.masks[0] = 0xFF0000;
    bgra.masks[2] = 0xFF;
    EXPECT_EQ(decode_dds(image_encode::dds(bgra, 16))->format, WGPUTextureFormat_BGRA8Unorm);
    DdsHeader rgb24 = bgra;
    rgb24.bit_count = 24;
    EXPECT_FALSE(decode_dds(image_encode::dds(rgb24, 16)));
    DdsHeader odd = bgra;
    odd.masks[3] = 0;
    EXPECT_FALSE(decode_dds(image_encode::dds(odd, 16)));

    DdsHeader d = dxt1(4, 4);
    EXPECT_TRUE(decode_dds(image_encode::dds(d, 8)));
    d.fourcc = "DXT5";
    EXPECT_EQ(decode_dds(image_encode::dds(d, 16))->format, WGPUTextureFormat_BC3RGBAUnorm);
    d.fourcc = "ATI2";
    EXPECT_EQ(decode_dds(image_encode::dds(d, 16))->format, WGPUTextureFormat_BC5RGUnorm);
    d.fourcc = "DXT3";
    EXPECT_FALSE(decode_dds(image_encode::dds(d, 16)));

    DdsHeader cube = dxt1(4, 4);
    cube.caps2 = 0x200;
    EXPECT_FALSE(decode_dds(image_encode::dds(cube, 8)));
    cube.caps2 = 0x200000;
    EXPECT_FALSE(decode_dds(image_encode::dds(cube, 8)));
    EXPECT_FALSE(decode_dds(image_encode::dds(dxt1(0, 4), 8)));
    EXPECT_FALSE(decode_dds(image_encode::dds(dxt1(16385, 4), 8)));
    Bytes file = image_encode::dds(dxt1(4, 4), 8);
    EXPECT_FALSE(decode_dds(std::span(file).first(127)));
    file[0] = 'X';
    EXPECT_FALSE(decode_dds(file));
}

TEST(ImageFilesDds, SidesAboveTheLimitAreRefusedBeforeTheirSizeIsComputed) {
    // 0xFFFFFFFF x 0xFFFFFFFF would overflow any 32-bit size; it must simply be refused.
    EXPECT_FALSE(decode_dds(image_encode::dds(dxt1(0xFFFFFFFF, 0xFFFFFFFF), 8)));
    EXPECT_FALSE(decode_dds(image_encode::dds(dxt1(4, 16385), 8)));
    DdsHeader big;
    big.width = 16384;
    big.height = 1;
    EXPECT_TRUE(decode_dds(image_encode::dds(big, 16384 * 4)));
}

class ImageFilesPng : public gx_texture_test::LogCapture {
  protected:
    std::vector<std::string> errors() const {
        std::vector<std::string> out;
        for (const auto& l : gx_texture_test::captured())
            if (l.level == prism::LOG_ERROR && l.module == "prism::gfx::png")
                out.push_back(l.text);
        return out;
    }
};

TEST_F(ImageFilesPng, Rgba8) {
    const Bytes pixels = {10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120, 130, 140, 150, 160};
    const auto image = decode_png(image_encode::png_rgba8(2, 2, pixels));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->format, WGPUTextureFormat_RGBA8Unorm);
    EXPECT_EQ(image->width, 2u);
    EXPECT_EQ(image->height, 2u);
    EXPECT_EQ(image->mipCount, 1u);
    EXPECT_EQ(image->data, pixels);
    EXPECT_TRUE(errors().empty());
}

TEST_F(ImageFilesPng, PaletteWithTransparencyKeepsItsAlpha) {
    const Bytes entries = {255, 0, 0, 128, 0, 255, 0, 255, 0, 0, 255, 0};
    const auto image = decode_png(image_encode::png_palette(3, 1, {2, 0, 1}, entries));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->data, (Bytes{0, 0, 255, 0, 255, 0, 0, 128, 0, 255, 0, 255}));
}

TEST_F(ImageFilesPng, SixteenBitGreyBecomesOpaqueEightBit) {
    const auto image = decode_png(image_encode::png_gray16(4, 1, {0x0000, 0xFFFF, 0x12FF, 0x8001}));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->data, (Bytes{0, 0, 0, 255, 255, 255, 255, 255, 0x12, 0x12, 0x12, 255, 0x80,
                                  0x80, 0x80, 255}));
}

TEST_F(ImageFilesPng, TruncatedImageDataGivesNothing) {
    Bytes pixels(64 * 64 * 4);
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = static_cast<uint8_t>(i * 7);
    Bytes file = image_encode::png_rgba8(64, 64, pixels);
    file.resize(file.size() / 2);
    EXPECT_FALSE(decode_png(file));
    EXPECT_EQ(errors(), std::vector<std::string>{"libpng encountered an error"});
}

TEST_F(ImageFilesPng, NotAPngAndAboveTheLimit) {
    EXPECT_FALSE(decode_png(Bytes{1, 2, 3}));
    EXPECT_EQ(errors(), std::vector<std::string>{"libpng encountered an error"});
    gx_texture_test::captured().clear();
    // One texel wider than any texture this device takes: refused by libpng's limits.
    EXPECT_FALSE(decode_png(image_encode::png_rgba8(16385, 1, Bytes(16385 * 4))));
    EXPECT_EQ(errors(), std::vector<std::string>{"libpng encountered an error"});
    EXPECT_TRUE(decode_png(image_encode::png_rgba8(16384, 1, Bytes(16384 * 4))));
}

TEST_F(ImageFilesPng, FilesByName) {
    const std::string dir = make_temp_dir("image_files");
    const Bytes pixels = {1, 2, 3, 4};
    const Bytes png = image_encode::png_rgba8(1, 1, pixels);
    ASSERT_TRUE(write_file_bytes(dir + "/deep/er/a.PNG", png));
    const auto loaded = load_image_file(dir + "/deep/er/a.PNG");
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->data, pixels);

    EXPECT_FALSE(load_png_file(dir + "/missing.png"));
    EXPECT_EQ(errors(), std::vector<std::string>{"failed to open file: " + dir + "/missing.png"});
    gx_texture_test::captured().clear();
    // DDS files say nothing when missing.
    EXPECT_FALSE(load_image_file(dir + "/missing.dds"));
    EXPECT_TRUE(errors().empty());

    const Bytes dds = encode_dds_rgba8(1, 1, pixels);
    EXPECT_TRUE(decode_image("x.png.dds", dds));
    EXPECT_FALSE(decode_image("x.png.dds", png));
    EXPECT_TRUE(decode_image("dir/x.Png", png));
    EXPECT_FALSE(decode_image("x.pngx", png));
    ASSERT_TRUE(write_dds_rgba8(dir + "/d/x.dds", 1, 1, pixels));
    EXPECT_EQ(load_image_file(dir + "/d/x.dds")->data, pixels);

    write_file(dir + "/empty.dds", "");
    EXPECT_FALSE(read_file_bytes(dir + "/empty.dds"));
}

TEST_F(ImageFilesPng, GreyWriterRoundTripAndMissingFolder) {
    const std::string dir = make_temp_dir("image_files");
    const Bytes grey = {0, 64, 128, 255, 1, 2};
    ASSERT_TRUE(write_png_gray8(dir + "/g.png", grey.data(), 3, 2));
    const auto image = load_png_file(dir + "/g.png");
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width, 3u);
    EXPECT_EQ(image->height, 2u);
    Bytes expected;
    for (uint8_t v : grey)
        expected.insert(expected.end(), {v, v, v, 255});
    EXPECT_EQ(image->data, expected);

    EXPECT_FALSE(write_png_gray8(dir + "/g.png", nullptr, 3, 2));
    EXPECT_FALSE(write_png_gray8(dir + "/g.png", grey.data(), 0, 2));
    const std::string missing = dir + "/no/such/folder/g.png";
    EXPECT_FALSE(write_png_gray8(missing, grey.data(), 3, 2));
    EXPECT_EQ(errors(), std::vector<std::string>{"write_png_gray8: failed to open " + missing});
}

} // namespace

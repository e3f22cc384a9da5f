// The probe's CPU commands, run as the program they are.
#include "tests/support/test_process.h"
#include "tools/contentpack/gx_texel_encoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
const std::string kProbe = std::string(JBX_BINARY_DIR) + "/bin/jbx_gxprobe";

std::string bytes(const std::vector<uint8_t>& b) {
    return std::string(b.begin(), b.end());
}

class GxTextureProbe : public ::testing::Test {
  protected:
    void SetUp() override { dir = make_temp_dir("gxprobe"); }
    process_result probe(const std::vector<std::string>& args) { return run_process(kProbe, args); }
    std::string dir;
};

TEST_F(GxTextureProbe, TexconvWritesTheConvertedChain) {
    // RGB565 4x4, 2 levels (a 4x4 tile and a 2x2 level in one more tile), all 0x8410.
    std::vector<uint8_t> src(64);
    for (size_t i = 0; i < src.size(); i += 2)
        src[i] = 0x84, src[i + 1] = 0x10;
    write_file(dir + "/in", bytes(src));
    const process_result r = probe({"texconv", "4", "4", "4", "2", dir + "/in", dir + "/out"});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.out, "format=RGBA8Unorm width=4 height=4 mips=2 bytes=80 arbitrary=0\n");
    const std::string out = read_file(dir + "/out");
    ASSERT_EQ(out.size(), 80u);
    EXPECT_EQ(out.substr(76), std::string("\x84\x82\x84\xff", 4));
}

TEST_F(GxTextureProbe, TexconvPassesThroughAndClampsMips) {
    write_file(dir + "/in", std::string(64 * 4 + 16 * 4 + 4 * 4 + 4 + 4, '\0'));
    const process_result r =
        probe({"texconv", "--bc", "70", "8", "8", "9", dir + "/in", dir + "/out"});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.out, "passthrough format=RGBA8Unorm width=8 height=8 mips=4\n");
    EXPECT_FALSE(file_exists(dir + "/out"));
}

TEST_F(GxTextureProbe, TexconvRefusesAShortFile) {
    write_file(dir + "/in", std::string(31, '\0'));
    const process_result r = probe({"texconv", "1", "8", "4", "1", dir + "/in", dir + "/out"});
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_NE(r.err.find("[warning] [prism::gfx] convert_texture: GX_TF_I8 8x4 with 1 levels "
                         "needs 32 bytes, given 31"),
              std::string::npos)
        << r.err;
}

TEST_F(GxTextureProbe, PaletteCommands) {
    const std::vector<uint8_t> tlut = {0x80, 0x40, 0xFF, 0x10};
    write_file(dir + "/tlut", bytes(tlut));
    process_result r = probe({"tlutconv", "3", "2", dir + "/tlut", dir + "/out"});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.out, "format=RGBA8Unorm width=2 height=1 mips=1 bytes=8 arbitrary=0\n");
    EXPECT_EQ(read_file(dir + "/out"), std::string("\x40\x40\x40\x80\x10\x10\x10\xff", 8));

    std::vector<uint16_t> indices(8 * 4, 1);
    indices[0] = 0;
    indices[1] = 2; // past the two entries: transparent black
    write_file(dir + "/idx", bytes(jbx::contentpack::encode_gx_indices(9, 8, 4, indices)));
    r = probe(
        {"tlutapply", "9", "8", "4", "1", dir + "/idx", "0", "2", dir + "/tlut", dir + "/rgba"});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.out, "format=RGBA8Unorm width=8 height=4 mips=1 bytes=128 arbitrary=0\n");
    const std::string rgba = read_file(dir + "/rgba");
    ASSERT_EQ(rgba.size(), 128u);
    EXPECT_EQ(rgba.substr(0, 12), std::string("\x40\x40\x40\x80\0\0\0\0\x10\x10\x10\xff", 12));
}

TEST_F(GxTextureProbe, UploadSizeAndUsage) {
    process_result r = probe({"upload-size", "RGBA8Unorm", "6", "6", "3"});
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.out, "184\n");
    r = probe({"upload-size", "BC1RGBAUnorm", "6", "6", "1"});
    EXPECT_EQ(r.out, "32\n");
    EXPECT_EQ(probe({"upload-size", "NoSuchFormat", "6", "6", "1"}).exit_code, 2);
    EXPECT_EQ(probe({"texconv", "1", "8", "-4", "1", "a", "b"}).exit_code, 2);
    EXPECT_EQ(probe({"frobnicate"}).exit_code, 2);
    EXPECT_EQ(probe({}).exit_code, 2);
}

} // namespace

// The probe's image-file and replacement commands, run as the program they are.
#include "tests/support/test_process.h"
#include "tools/contentpack/image_file_encoder.h"

#include <gtest/gtest.h>

#include <xxhash.h>

#include <fmt/format.h>

#include <string>
#include <vector>

namespace {
const std::string kProbe = std::string(JBX_BINARY_DIR) + "/bin/jbx_gxprobe";

std::string text(const std::vector<uint8_t>& b) {
    return std::string(b.begin(), b.end());
}

class TextureReplacementProbe : public ::testing::Test {
  protected:
    void SetUp() override { dir = make_temp_dir("replacement_probe"); }
    process_result probe(const std::vector<std::string>& args) { return run_process(kProbe, args); }
    std::string dir;
};

TEST_F(TextureReplacementProbe, ImageFiles) {
    write_file(dir + "/px", std::string("\x01\x02\x03\x04\x05\x06\x07\x08", 8));
    process_result r = probe({"encode-dds", "2", "1", dir + "/px", dir + "/a.dds"});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(read_file(dir + "/a.dds").size(), 136u);
    r = probe({"image-info", dir + "/a.dds", "--out", dir + "/raw"});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.out, "format=RGBA8Unorm width=2 height=1 mips=1 bytes=8\n");
    EXPECT_EQ(read_file(dir + "/raw"), read_file(dir + "/px"));

    r = probe({"gray-png", dir + "/g.png", "3", "2", dir + "/px"});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    r = probe({"image-info", dir + "/g.png"});
    EXPECT_EQ(r.out, "format=RGBA8Unorm width=3 height=2 mips=1 bytes=24\n");
    // The name decides the reader: a PNG named .dds is no DDS.
    r = probe({"decode-image", "g.png.dds", dir + "/g.png"});
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.out, "none\n");
    r = probe({"decode-image", "G.PNG", dir + "/g.png"});
    EXPECT_EQ(r.exit_code, 0);

    r = probe({"image-info", dir + "/missing.png"});
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.out, "none\n");
    EXPECT_NE(r.err.find("[error] [prism::gfx::png] failed to open file: " + dir + "/missing.png"),
              std::string::npos)
        << r.err;
    r = probe({"gray-png", dir + "/no/such/g.png", "3", "2", dir + "/px"});
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_NE(r.err.find("write_png_gray8: failed to open " + dir + "/no/such/g.png"),
              std::string::npos);
}

TEST_F(TextureReplacementProbe, NamesAndKeys) {
    process_result r = probe({"parse-name", "tex1_16x16_m_00ff_$_8.png"});
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.out, "16x16 tex=00000000000000ff tlut=$ fmt=8\n");
    r = probe({"parse-name", "tex1_8x8_aa_bb_9_arb.dds"});
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.out, "rejected\n");

    std::vector<uint8_t> indices(32, 2);
    indices[3] = 1;
    write_file(dir + "/c8", text(indices));
    const std::vector<uint8_t> palette = {0, 1, 0, 2, 0, 3, 0, 4};
    write_file(dir + "/pal", text(palette));
    const uint64_t tex = XXH64(indices.data(), 32, 0), tlut = XXH64(palette.data() + 2, 4, 0);
    r = probe({"texkey", "9", "4", "4", dir + "/c8", "--tlut", "1:4:" + dir + "/pal"});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.out, fmt::format("key 4x4 tex={:016x} tlut={:016x} fmt=9\n"
                                 "file tex1_4x4_{:016x}_{:016x}_9.dds\n",
                                 tex, tlut, tex, tlut));
}

TEST_F(TextureReplacementProbe, LookupDumpsAndFindsReplacements) {
    const std::vector<uint8_t> tile(32, 0x80);
    write_file(dir + "/i8", text(tile));
    const uint64_t hash = XXH64(tile.data(), 32, 0);
    process_result r = probe({"lookup", "--cache", dir + "/cache", "--dump", "--repeat", "2", "1",
                              "4", "4", dir + "/i8"});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.out, "none\nnone\n");
    const std::string key = fmt::format("4x4 tex={:016x} fmt=1", hash);
    const std::string line =
        "[warning] [prism::texture] texture_replacement: missing runtime key " + key;
    const size_t at = r.err.find(line);
    ASSERT_NE(at, std::string::npos) << r.err;
    EXPECT_EQ(r.err.find(line, at + 1), std::string::npos) << "reported twice";
    const std::string dumped =
        read_file(dir + fmt::format("/cache/texture_dumps/tex1_4x4_{:016x}_1.dds", hash));
    EXPECT_EQ(dumped.size(), 192u);

    // The dump serves as a replacement under its own name.
    std::vector<std::string> args = {"lookup",   "--root", dir + "/cache/texture_dumps",
                                     "--repeat", "2",      "1",
                                     "4",        "4",      dir + "/i8"};
    r = probe(args);
    EXPECT_EQ(r.exit_code, 0) << r.err;
    const std::string found = fmt::format(
        "replacement TextureReplacement tex1_4x4_{:016x}_1.dds 4x4 mips=1 format=RGBA8Unorm\n",
        hash);
    EXPECT_EQ(r.out, found + found);
    EXPECT_NE(r.err.find("Loaded 1 texture replacement registrations from " + dir +
                         "/cache/texture_dumps"),
              std::string::npos)
        << r.err;
}

} // namespace

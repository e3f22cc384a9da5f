// The folder scan and file loading: which files register, in what order, and how mip
// files join their base.
#include "graphics/gx_back/image_files.h"
#include "tests/gx_back/replacement_fixture.h"
#include "tools/contentpack/image_file_encoder.h"

#include <filesystem>

namespace {
using namespace prism::texture;
using namespace replacement_test;
namespace fs = std::filesystem;
using image_encode::DdsHeader;

class TextureReplacementScan : public ReplacementTest {
  protected:
    void SetUp() override {
        ReplacementTest::SetUp();
        root = make_temp_dir("replacement_root");
    }
    void put(const std::string& relative, const Bytes& bytes) {
        ASSERT_TRUE(prism::gfx::write_file_bytes(root + "/" + relative, bytes));
    }
    // An RGBA8 DDS of w x h with a full chain of `mips` levels (bytes counting up).
    static Bytes rgba_chain(uint32_t w, uint32_t h, uint32_t mips, size_t bytes) {
        DdsHeader d;
        d.width = w;
        d.height = h;
        return image_encode::dds(image_encode::dds_with_mips(d, mips), bytes);
    }
    static Bytes rgba(uint32_t w, uint32_t h, uint8_t v = 0x55) {
        return prism::gfx::encode_dds_rgba8(w, h, Bytes(size_t{w} * h * 4, v));
    }
    std::optional<prism::gfx::TextureHandle> lookup_any(uint32_t w, uint32_t h, uint32_t format) {
        const uint8_t* p = game.place(Bytes(prism::gfx::texture_source_size(format, w, h, 1), 3));
        return find_replacement(tex_map(p, w, h, format));
    }
    std::vector<RegistrationHandle> scan() {
        std::vector<RegistrationHandle> handles;
        load_registrations(root, handles, 0);
        return handles;
    }
    std::string root;
};

TEST_F(TextureReplacementScan, FirstFileInFoldedOrderWins) {
    put("a/tex1_8x8_aa_5.dds", rgba(8, 8));
    put("B/tex1_8x8_aa_5.png", image_encode::png_rgba8(8, 8, Bytes(256)));
    put("B/tex1_8x8_bb_5.txt", rgba(8, 8));
    put("B/tex1_8x8_bb.dds", rgba(8, 8));
    put("c/tex1_8x8_cc_5_mip1.dds", rgba(8, 8));
    const std::vector<RegistrationHandle> handles = scan();
    ASSERT_EQ(handles.size(), 1u);
    EXPECT_EQ(replacement_label(handles[0].key), "TextureReplacement tex1_8x8_aa_5.dds");
    EXPECT_EQ(lines(prism::LOG_INFO),
              std::vector<std::string>{"Loaded 1 texture replacement registrations from " + root});
}

TEST_F(TextureReplacementScan, RescanReplacesTheHandlesAndSkipsTheDumps) {
    prism::config().dump_textures = 1;
    put("tex1_8x8_$_5.dds", rgba(8, 8));
    std::vector<RegistrationHandle> handles;
    root = cache; // the dumps folder lies inside the root
    put("texture_dumps/tex1_4x4_$_5.dds", rgba(4, 4));
    put("Texture_Dumps2/tex1_2x2_$_5.dds", rgba(2, 2));
    put("tex1_8x8_$_5.dds", rgba(8, 8));
    load_registrations(root, handles, 3);
    ASSERT_EQ(handles.size(), 2u);
    EXPECT_TRUE(lookup_any(8, 8, 5));
    EXPECT_TRUE(lookup_any(2, 2, 5));
    EXPECT_FALSE(lookup_any(4, 4, 5));
    fs::remove(root + "/Texture_Dumps2/tex1_2x2_$_5.dds");
    load_registrations(root, handles, 3);
    ASSERT_EQ(handles.size(), 1u);
    EXPECT_FALSE(lookup_any(2, 2, 5));
    // An empty root registers nothing and says nothing.
    captured().clear();
    load_registrations("", handles, 0);
    EXPECT_TRUE(handles.empty());
    EXPECT_TRUE(captured().empty());
    EXPECT_FALSE(lookup_any(8, 8, 5));
}

TEST_F(TextureReplacementScan, ALinkLoopDoesNotEndTheWalk) {
    for (const char* dir : {"a", "b", "c", "d", "e", "f"})
        put(std::string(dir) + "/tex1_" + std::to_string(dir[0] - 'a' + 1) + "x1_$_5.dds",
            rgba(static_cast<uint32_t>(dir[0] - 'a' + 1), 1));
    for (const char* dir : {"a", "c", "e"})
        fs::create_directory_symlink(root, root + "/" + dir + "/loop");
    EXPECT_EQ(scan().size(), 6u);
    EXPECT_TRUE(lookup_any(6, 1, 5));
}

// Links to files and folders outside the root are never followed; a link to a file
// inside it is.
TEST_F(TextureReplacementScan, TheWalkStaysInsideTheRoot) {
    const std::string outside = make_temp_dir("replacement_outside");
    ASSERT_TRUE(prism::gfx::write_file_bytes(outside + "/tex1_3x1_$_5.dds", rgba(3, 1)));
    ASSERT_TRUE(prism::gfx::write_file_bytes(outside + "/deep/tex1_5x1_$_5.dds", rgba(5, 1)));
    put("tex1_1x1_$_5.dds", rgba(1, 1));
    put("inner/tex1_2x1_$_5.dds", rgba(2, 1));
    fs::create_symlink(outside + "/tex1_3x1_$_5.dds", root + "/tex1_3x1_$_5.dds");
    fs::create_directory_symlink(outside, root + "/out");
    fs::create_directory_symlink(root + "/..", root + "/up");
    fs::create_symlink(root + "/inner/tex1_2x1_$_5.dds", root + "/tex1_4x1_$_5.dds");
    EXPECT_EQ(scan().size(), 3u);
    EXPECT_TRUE(lookup_any(1, 1, 5));
    EXPECT_TRUE(lookup_any(2, 1, 5));
    EXPECT_TRUE(lookup_any(4, 1, 5)) << "a link to a file inside the root";
    EXPECT_FALSE(lookup_any(3, 1, 5));
    EXPECT_FALSE(lookup_any(5, 1, 5));
}

TEST_F(TextureReplacementScan, MipFilesJoinTheirBase) {
    put("tex1_8x8_$_5.dds", rgba(8, 8, 1));
    put("tex1_8x8_$_5_mip1.dds", rgba(4, 4, 2));
    put("tex1_8x8_$_5_mip2.dds", rgba(2, 2, 3));
    // A mip whose first level is sliced off a chain of its own.
    put("tex1_4x4_$_5.dds", rgba(4, 4));
    put("tex1_4x4_$_5_mip1.dds", rgba_chain(2, 2, 2, 20));
    // No _mip1: _mip2 is never looked at.
    put("tex1_16x16_$_5.dds", rgba(16, 16));
    put("tex1_16x16_$_5_mip2.dds", rgba(4, 4));
    // A wrong size stops the chain.
    put("tex1_32x32_$_5.dds", rgba(32, 32));
    put("tex1_32x32_$_5_mip1.dds", rgba(15, 16));
    // A full chain in the base ignores the files beside it.
    put("tex1_2x2_$_5.dds", rgba_chain(2, 2, 2, 20));
    put("tex1_2x2_$_5_mip1.dds", rgba(2, 2));
    ASSERT_EQ(scan().size(), 5u);

    EXPECT_EQ(lookup_any(8, 8, 5).value()->mipCount, 3u);
    EXPECT_EQ(lookup_any(4, 4, 5).value()->mipCount, 2u);
    EXPECT_EQ(lookup_any(16, 16, 5).value()->mipCount, 1u);
    EXPECT_EQ(lookup_any(32, 32, 5).value()->mipCount, 1u);
    EXPECT_EQ(lookup_any(2, 2, 5).value()->mipCount, 2u);
    EXPECT_EQ(lines(), std::vector<std::string>{"texture_replacement: expected 16x16 for mip " +
                                                root + "/tex1_32x32_$_5_mip1.dds, got 15x16"});
}

TEST_F(TextureReplacementScan, FilesTheDeviceCannotTake) {
    DdsHeader bc1;
    bc1.width = bc1.height = 30;
    bc1.fourcc = "DXT1";
    put("tex1_30x30_$_5.dds", image_encode::dds(bc1, 512));
    DdsHeader bc3;
    bc3.width = bc3.height = 4;
    bc3.fourcc = "DXT5";
    put("tex1_4x4_$_5.dds", image_encode::dds(bc3, 16));
    put("tex1_2x2_$_5.png", Bytes{1, 2, 3}); // not a PNG
    ASSERT_EQ(scan().size(), 3u);
    EXPECT_FALSE(lookup_any(4, 4, 5));
    EXPECT_FALSE(lookup_any(4, 4, 5));
    EXPECT_FALSE(lookup_any(2, 2, 5));
    prism::gfx::set_texture_device({nullptr, prism::gfx::TextureCaps{true, false, 8192}});
    EXPECT_FALSE(lookup_any(30, 30, 5));
    EXPECT_FALSE(lookup_any(30, 30, 5));
    EXPECT_EQ(lines(),
              (std::vector<std::string>{
                  fmt::format("texture_replacement: failed to load texture {}/"
                              "tex1_4x4_$_5.dds due to unsupported format: {}",
                              root, uint32_t{WGPUTextureFormat_BC3RGBAUnorm}),
                  "texture_replacement: failed to load texture " + root + "/tex1_2x2_$_5.png",
                  "texture_replacement: failed to load texture " + root +
                      "/tex1_30x30_$_5.dds because 30x30 is not aligned to 4x4 texel "
                      "blocks for format 44",
              }));
}

} // namespace

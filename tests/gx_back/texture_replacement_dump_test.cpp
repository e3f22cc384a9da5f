// Texture dumps and missing-key reports, with dumping on and a scratch cache folder.
#include "graphics/gx_back/image_files.h"
#include "tests/gx_back/replacement_fixture.h"

#include <xxhash.h>

#include <filesystem>

namespace {
using namespace prism::texture;
using namespace replacement_test;
namespace fs = std::filesystem;

class TextureReplacementDump : public ReplacementTest {
  protected:
    void SetUp() override {
        ReplacementTest::SetUp();
        prism::config().dump_textures = 1;
    }
    std::string dump_path(const std::string& name) const {
        return cache + "/texture_dumps/" + name;
    }
    static size_t dump_count(const std::string& folder) {
        if (!fs::exists(folder))
            return 0;
        return static_cast<size_t>(std::distance(fs::directory_iterator(folder), {}));
    }
};

TEST_F(TextureReplacementDump, I8TextureIsWrittenOnceAsRgba8) {
    // I8 4x4: one 8x4 tile, texel (x, y) at byte y * 8 + x.
    Bytes tile(32);
    for (uint32_t y = 0; y < 4; ++y)
        for (uint32_t x = 0; x < 8; ++x)
            tile[y * 8 + x] = static_cast<uint8_t>(16 * y + x);
    const prism::gx::TexMap m = tex_map(game.place(tile), 4, 4, 1);
    EXPECT_FALSE(find_replacement(m));
    const uint64_t hash = XXH64(tile.data(), 32, 0);
    const std::string path = dump_path(fmt::format("tex1_4x4_{:016x}_1.dds", hash));
    const auto bytes = prism::gfx::read_file_bytes(path);
    ASSERT_TRUE(bytes);
    EXPECT_EQ(bytes->size(), 192u);
    const auto image = prism::gfx::decode_dds(*bytes);
    ASSERT_TRUE(image);
    Bytes expected;
    for (uint32_t y = 0; y < 4; ++y)
        for (uint32_t x = 0; x < 4; ++x) {
            const uint8_t v = static_cast<uint8_t>(16 * y + x);
            expected.insert(expected.end(), {v, v, v, v});
        }
    EXPECT_EQ(image->data, expected);
    EXPECT_EQ(lines(),
              std::vector<std::string>{fmt::format(
                  "texture_replacement: missing runtime key 4x4 tex={:016x} fmt=1", hash)});

    // Once per key: the second miss logs and writes nothing.
    fs::remove(path);
    captured().clear();
    EXPECT_FALSE(find_replacement(m));
    EXPECT_FALSE(fs::exists(path));
    EXPECT_TRUE(lines().empty());
    // Until everything is cleared.
    clear_replacements();
    EXPECT_FALSE(find_replacement(m));
    EXPECT_TRUE(fs::exists(path));
}

TEST_F(TextureReplacementDump, C8WithItsPalette) {
    Bytes indices(32, 1);
    indices[0] = 0;
    const uint8_t* texels = game.place(indices);
    // IA8 entries: intensity 0x40 alpha 0xFF, then intensity 0x80 alpha 0x20.
    const uint8_t* palette = game.place(Bytes{0xFF, 0x40, 0x20, 0x80});
    prism::gx::draw_state.tluts[2] = {0, 0, 2, address(palette), prism::gfx::GX_TL_IA8};
    const prism::gx::TexMap m = tex_map(texels, 4, 4, prism::gfx::GX_TF_C8, 2);
    const TextureKey key = texture_key(m);
    ASSERT_EQ(key.tlut_hash, XXH64(palette, 4, 0));
    EXPECT_FALSE(find_replacement(m));
    const std::string name =
        fmt::format("tex1_4x4_{:016x}_{:016x}_9.dds", key.texture_hash, key.tlut_hash);
    EXPECT_EQ(parse_replacement_name(name), key);
    const auto image = prism::gfx::load_dds_file(dump_path(name));
    ASSERT_TRUE(image);
    EXPECT_EQ(Bytes(image->data.begin(), image->data.begin() + 8),
              (Bytes{0x40, 0x40, 0x40, 0xFF, 0x80, 0x80, 0x80, 0x20}));
    EXPECT_EQ(lines(), std::vector<std::string>{"texture_replacement: missing runtime key " +
                                                describe_key(key)});
}

TEST_F(TextureReplacementDump, CandidatesNearTheMissingKey) {
    Bytes tile(32, 0x33);
    const prism::gx::TexMap m = tex_map(game.place(tile), 4, 4, 1);
    const TextureKey missing = texture_key(m);
    const ReplacementSource src{game_memory(), 64, 4, 4, 1, prism::gfx::GX_TF_RGBA8_PC, ""};
    register_replacement(TextureKey{missing.texture_hash, 0, 4, 8, 1, false}, src, 0);
    register_replacement(TextureKey{missing.texture_hash, 0, 8, 8, 1, false}, src, 0);
    register_replacement(TextureKey{0x99, 0, 8, 8, 1, false}, src, 0); // other width and hash
    register_replacement(TextureKey{0x99, 0, 4, 4, 2, false}, src, 0); // other format
    register_replacement(uint64_t{0x80000000}, src, 0);
    const auto reader = [](void*, const char*, std::vector<uint8_t>&) { return false; };
    register_replacement_file("in/tex1_4x4_12_1.png", {reader, nullptr}, 0);
    EXPECT_FALSE(find_replacement(m));
    std::vector<std::string> got = lines();
    std::sort(got.begin() + 1, got.end());
    EXPECT_EQ(got, (std::vector<std::string>{
                       "texture_replacement: missing runtime key " + describe_key(missing),
                       "texture_replacement: candidate (same dimensions) 4x4 "
                       "tex=0000000000000012 fmt=1 path=in/tex1_4x4_12_1.png",
                       "texture_replacement: candidate (same texture hash) " +
                           describe_key({missing.texture_hash, 0, 4, 8, 1, false}) + " path=",
                       "texture_replacement: candidate (same texture hash) " +
                           describe_key({missing.texture_hash, 0, 8, 8, 1, false}) + " path=",
                   }));
}

TEST_F(TextureReplacementDump, PaletteOnlyDifferenceAndTheCandidateLimit) {
    Bytes indices(32, 0);
    const uint8_t* palette = game.place(Bytes{0x12, 0x34});
    prism::gx::draw_state.tluts[0] = {0, 0, 1, address(palette), prism::gfx::GX_TL_RGB565};
    const prism::gx::TexMap m = tex_map(game.place(indices), 4, 4, prism::gfx::GX_TF_C8);
    const TextureKey missing = texture_key(m);
    const ReplacementSource src{game_memory(), 64, 4, 4, 1, prism::gfx::GX_TF_RGBA8_PC, ""};
    TextureKey other_palette = missing;
    other_palette.tlut_hash = 0xab;
    register_replacement(other_palette, src, 0);
    EXPECT_FALSE(find_replacement(m));
    EXPECT_EQ(lines(), (std::vector<std::string>{
                           "texture_replacement: missing runtime key " + describe_key(missing),
                           "texture_replacement: candidate (same texture/dimensions) " +
                               describe_key(other_palette) + " path=",
                       }));

    // Eleven candidates: eight are listed, three counted.
    clear_replacements();
    captured().clear();
    register_replacement(other_palette, src, 0);
    for (uint64_t h = 1; h <= 10; ++h)
        register_replacement(TextureKey{h, 0xab, 4, 16, 9, true}, src, 0);
    EXPECT_FALSE(find_replacement(m));
    const std::vector<std::string> got = lines();
    ASSERT_EQ(got.size(), 10u);
    size_t listed = 0;
    for (size_t i = 1; i + 1 < got.size(); ++i)
        listed += got[i].starts_with("texture_replacement: candidate (");
    EXPECT_EQ(listed, 8u);
    EXPECT_EQ(got.back(),
              "texture_replacement: omitted 3 additional candidate(s) for missing key " +
                  describe_key(missing));
}

TEST_F(TextureReplacementDump, ReportedButNotWritten) {
    // BC1 on a BC device stays BC1.
    prism::gfx::set_texture_device({nullptr, prism::gfx::TextureCaps{true, false, 8192}});
    const prism::gx::TexMap bc1 = tex_map(game.place(Bytes(32, 0x5A)), 8, 8, 78);
    EXPECT_FALSE(find_replacement(bc1));
    // C4 whose palette slot holds nothing.
    const prism::gx::TexMap c4 = tex_map(game.place(Bytes(32, 0x12)), 8, 8, 8, 5);
    EXPECT_FALSE(find_replacement(c4));
    // Bytes outside game memory are neither hashed nor dumped.
    const Bytes heap(32, 1);
    EXPECT_FALSE(find_replacement(tex_map(heap.data(), 4, 4, 1)));
    EXPECT_EQ(lines(),
              (std::vector<std::string>{
                  "texture_replacement: missing runtime key " + describe_key(texture_key(bc1)),
                  "texture_replacement: missing runtime key " + describe_key(texture_key(c4)),
                  "texture_replacement: missing runtime key 4x4 tex=0000000000000000 fmt=1",
              }));
    EXPECT_EQ(dump_count(cache + "/texture_dumps"), 0u);
}

TEST_F(TextureReplacementDump, HostLayoutRgba8IsDumpedAsItIs) {
    Bytes px(2 * 2 * 4);
    for (size_t i = 0; i < px.size(); ++i)
        px[i] = static_cast<uint8_t>(i + 1);
    const prism::gx::TexMap m = tex_map(game.place(px), 2, 2, prism::gfx::GX_TF_RGBA8_PC);
    EXPECT_FALSE(find_replacement(m));
    const auto image = prism::gfx::load_dds_file(dump_path(replacement_file_name(m)));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->data, px);
}

TEST_F(TextureReplacementDump, OffMeansNoMessageAndNoFile) {
    prism::config().dump_textures = 0;
    EXPECT_FALSE(find_replacement(tex_map(game.place(Bytes(32, 7)), 4, 4, 1)));
    prism::config().dump_textures = 2; // only 1 means on
    EXPECT_FALSE(find_replacement(tex_map(game.place(Bytes(32, 8)), 4, 4, 1)));
    EXPECT_TRUE(captured().empty());
    EXPECT_FALSE(fs::exists(cache + "/texture_dumps"));
}

} // namespace

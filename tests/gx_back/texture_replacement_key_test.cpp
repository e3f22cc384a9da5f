// Keys of game textures: the file-name grammar, sizes, the palette hash over the used
// entries and the order of the registry search.
#include "tests/gx_back/replacement_fixture.h"

#include <xxhash.h>

namespace {
using namespace prism::texture;
using namespace replacement_test;
using prism::gfx::GX_TF_C8;

struct NameCase {
    const char* name;
    std::optional<TextureKey> key;
};

TEST(TextureReplacementNames, Grammar) {
    const uint64_t any_tex = kAnyTextureHash, any_pal = kAnyPaletteHash;
    const NameCase cases[] = {
        {"tex1_64x32_a1_5.dds", TextureKey{0xa1, 0, 64, 32, 5, false}},
        {"tex1_64x32_m_a1_5.dds", TextureKey{0xa1, 0, 64, 32, 5, false}},
        {"tex1_8x8_aa_$_9.png", TextureKey{0xaa, any_pal, 8, 8, 9, true}},
        {"tex1_8x8_$_9.dds", TextureKey{any_tex, 0, 8, 8, 9, false}},
        {"tex1_8x8_aa_9_arb.dds", TextureKey{0xaa, 0, 8, 8, 9, false}},
        {"tex1_8x8_aa_9.DDS", TextureKey{0xaa, 0, 8, 8, 9, false}},
        {"tex1_16x16_m_00ff_$_8.png", TextureKey{0xff, any_pal, 16, 16, 8, true}},
        {"tex1_008x8_AbC_0009.Png", TextureKey{0xabc, 0, 8, 8, 9, false}},
        // Digits past sixteen push the first ones out.
        {"tex1_1x1_123456789abcdef01_6.dds", TextureKey{0x23456789abcdef01, 0, 1, 1, 6, false}},
        {"tex1_4x4_0000000000000001_00000000000000ab_9.dds", TextureKey{1, 0xab, 4, 4, 9, true}},
        {"tex1_8x8_aa_bb_9_arb.dds", std::nullopt},
        {"TEX1_8x8_aa_9.dds", std::nullopt},
        {"tex1_8x8_aa_9.tga", std::nullopt},
        {"tex1_8x8_aa_9.dds.bak", std::nullopt},
        {"tex1_8_aa_9.dds", std::nullopt},
        {"tex1_8x8_9.dds", std::nullopt},
        {"tex1_8x8_m_9.dds", std::nullopt},
        {"tex1_8x8_aa_bb_cc_9.dds", std::nullopt},
        {"tex1_8x8_ag_9.dds", std::nullopt},
        {"tex1_8x8__9.dds", std::nullopt},
        {"tex1_8x-8_aa_9.dds", std::nullopt},
        {"tex1_8x4294967296_aa_9.dds", std::nullopt},
        {"tex1_8x8_aa_+9.dds", std::nullopt},
        {"tex1_8x8_aa_9.d", std::nullopt},
        {"tex1.dds", std::nullopt},
        {"tex2_8x8_aa_9.dds", std::nullopt},
    };
    for (const NameCase& c : cases)
        EXPECT_EQ(parse_replacement_name(c.name), c.key) << c.name;
}

TEST(TextureReplacementNames, DescribedKeys) {
    EXPECT_EQ(describe_key({0x123, 0, 64, 32, 5, false}), "64x32 tex=0000000000000123 fmt=5");
    EXPECT_EQ(describe_key({1, 0xab, 4, 4, 9, true}),
              "4x4 tex=0000000000000001 tlut=00000000000000ab fmt=9");
    EXPECT_EQ(describe_key({kAnyTextureHash, kAnyPaletteHash, 8, 8, 8, true}),
              "8x8 tex=$ tlut=$ fmt=8");
}

class TextureReplacementKeys : public ReplacementTest {};

TEST_F(TextureReplacementKeys, DataSizes) {
    const struct {
        uint32_t format, w, h, size;
    } cases[] = {
        {65, 5, 3, 15}, {67, 5, 3, 30},
        {70, 5, 3, 60}, {78, 30, 30, 512},
        {1, 4, 4, 32},  {0, 8, 8, 32},
        {6, 4, 4, 64},  {14, 8, 8, 32},
        {9, 3, 3, 32},  {70, 0x10000, 0x10000, 0}, // beyond 32 bits
    };
    for (const auto& c : cases) {
        prism::gx::TexMap m = tex_map(game_memory(), c.w, c.h, c.format);
        EXPECT_EQ(texture_data_size(m), c.size) << c.format << " " << c.w << "x" << c.h;
    }
    // Size and format from image0 when the fields say so.
    prism::gx::TexMap m = tex_map(game_memory(), 16, 8, 1);
    m.width = m.height = 0;
    m.format = 0xFFFFFFFF;
    EXPECT_EQ(texture_data_size(m), 128u);
    EXPECT_EQ(texture_key(m).width, 16u);
    EXPECT_EQ(texture_key(m).height, 8u);
    EXPECT_EQ(texture_key(m).format, 1u);
}

TEST_F(TextureReplacementKeys, TextureHashCoversLevelZeroInGameMemoryOnly) {
    Bytes texels(32);
    for (size_t i = 0; i < texels.size(); ++i)
        texels[i] = static_cast<uint8_t>(i * 3);
    const uint8_t* p = game.place(texels);
    ASSERT_TRUE(jbx_game_memory_owns(address(p), 32));
    const TextureKey key = texture_key(tex_map(p, 4, 4, 1));
    EXPECT_EQ(key, (TextureKey{XXH64(texels.data(), 32, 0), 0, 4, 4, 1, false}));

    // Heap bytes are not the game's: never read, the hash stays 0.
    const Bytes heap = texels;
    ASSERT_FALSE(jbx_game_memory_owns(address(heap.data()), 32));
    EXPECT_EQ(texture_key(tex_map(heap.data(), 4, 4, 1)).texture_hash, 0u);
    EXPECT_EQ(texture_key(tex_map(reinterpret_cast<void*>(0xFFFF), 4, 4, 1)).texture_hash, 0u);
}

TEST_F(TextureReplacementKeys, PaletteHashCoversTheUsedEntries) {
    // C8 4x4 in one 8x4 tile; the indices span 3..7.
    Bytes indices(32, 5);
    indices[0] = 3;
    indices[9] = 7;
    const uint8_t* texels = game.place(indices);
    Bytes entries(32);
    for (size_t i = 0; i < entries.size(); ++i)
        entries[i] = static_cast<uint8_t>(0xA0 + i);
    const uint8_t* palette = game.place(entries);
    const prism::gx::TexMap m = tex_map(texels, 4, 4, GX_TF_C8);

    EXPECT_EQ(palette_hash(m, std::span(palette, 32)), XXH64(entries.data() + 6, 10, 0));
    prism::gx::TlutSlot slot;
    slot.data = address(palette);
    slot.entries = 16;
    EXPECT_EQ(texture_key(m, slot).tlut_hash, XXH64(entries.data() + 6, 10, 0));
    EXPECT_TRUE(texture_key(m, slot).has_tlut);
    slot.entries = 4; // index 7 lies past the palette
    EXPECT_EQ(texture_key(m, slot).tlut_hash, 0u);
    EXPECT_TRUE(texture_key(m, slot).has_tlut);

    // Without a palette object: the draw state's slot the texture names.
    slot.entries = 16;
    prism::gx::draw_state.tluts[3] = slot;
    EXPECT_EQ(texture_key(tex_map(texels, 4, 4, GX_TF_C8, 3)).tlut_hash,
              XXH64(entries.data() + 6, 10, 0));
    EXPECT_EQ(texture_key(tex_map(texels, 4, 4, GX_TF_C8, 2)).tlut_hash, 0u);
    EXPECT_EQ(texture_key(tex_map(texels, 4, 4, GX_TF_C8, 20)).tlut_hash, 0u);
    // A palette outside game memory gives no hash.
    slot.data = address(entries.data());
    EXPECT_EQ(texture_key(m, slot).tlut_hash, 0u);
}

TEST_F(TextureReplacementKeys, C4AndC14X2Indices) {
    Bytes c4(32, 0x22);
    c4[5] = 0x9F; // indices 9 and 15
    const uint8_t* p4 = game.place(c4);
    Bytes entries(64);
    for (size_t i = 0; i < entries.size(); ++i)
        entries[i] = static_cast<uint8_t>(i);
    EXPECT_EQ(palette_hash(tex_map(p4, 8, 8, 8), entries), XXH64(entries.data() + 4, 28, 0));

    Bytes c14(32, 0);
    c14[0] = 0xC0; // high bits masked: index 1
    c14[1] = 0x01;
    c14[2] = 0x00;
    c14[3] = 0x04;
    for (size_t i = 4; i < 32; i += 2)
        c14[i + 1] = 2;
    const uint8_t* p14 = game.place(c14);
    EXPECT_EQ(palette_hash(tex_map(p14, 4, 4, 10), entries), XXH64(entries.data() + 2, 8, 0));
    EXPECT_FALSE(palette_hash(tex_map(p14, 4, 4, 6), entries)); // not indexed
    EXPECT_FALSE(palette_hash(tex_map(p14, 4, 4, 10), {}));
}

TEST_F(TextureReplacementKeys, RegistrySearchOrder) {
    const TextureKey key{0x11, 0x22, 8, 8, 9, true};
    const ReplacementSource src{game_memory(), 256, 8, 8, 1, 70, "x"};
    TextureKey any_palette = key, any_texture = key;
    any_palette.tlut_hash = kAnyPaletteHash;
    any_texture.texture_hash = kAnyTextureHash;
    EXPECT_FALSE(find_registration(key));
    const RegistrationHandle by_texture = register_replacement(any_texture, src, 0);
    EXPECT_EQ(find_registration(key), ReplacementKey(any_texture));
    const RegistrationHandle by_palette = register_replacement(any_palette, src, 0);
    EXPECT_EQ(find_registration(key), ReplacementKey(any_palette));
    register_replacement(key, src, 0);
    EXPECT_EQ(find_registration(key), ReplacementKey(key));
    // Without a palette the any-palette form is not searched.
    TextureKey plain{0x11, 0, 8, 8, 9, false};
    EXPECT_EQ(find_registration(plain), std::nullopt);
    unregister_replacement(by_texture);
    unregister_replacement(by_palette);
}

TEST_F(TextureReplacementKeys, DumpNamesParseBack) {
    Bytes texels(32, 9);
    const uint8_t* p = game.place(texels);
    const prism::gx::TexMap m = tex_map(p, 4, 4, 1);
    const std::string name = replacement_file_name(m);
    EXPECT_EQ(name, fmt::format("tex1_4x4_{:016x}_1.dds", XXH64(texels.data(), 32, 0)));
    EXPECT_EQ(parse_replacement_name(name), texture_key(m));
}

} // namespace

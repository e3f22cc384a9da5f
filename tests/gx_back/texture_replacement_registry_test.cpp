// The registry and loading, without a device: which registration wins, what is cached
// and evicted, what is refused and reported once.
#include "graphics/gx_back/image_files.h"
#include "tests/gx_back/replacement_fixture.h"
#include "tools/contentpack/image_file_encoder.h"

#include <filesystem>
#include <map>

namespace {
using namespace prism::texture;
using namespace replacement_test;
using prism::gfx::TextureHandle;

constexpr uint32_t kRgba8Host = prism::gfx::GX_TF_RGBA8_PC;

class TextureReplacementRegistry : public ReplacementTest {
  protected:
    // A host-layout RGBA8 source of w x h in game memory.
    ReplacementSource source(uint32_t w, uint32_t h, const char* name = "src") {
        const uint8_t* p = game.place(Bytes(size_t{w} * h * 4, 0x40));
        return {p, uint64_t{w} * h * 4, w, h, 1, kRgba8Host, name};
    }
    // Looks up a texture of the size and format with arbitrary contents: registrations
    // under "$" names take it.
    std::optional<TextureHandle> lookup_any(uint32_t w, uint32_t h, uint32_t format) {
        const uint8_t* p = game.place(Bytes(prism::gfx::texture_source_size(format, w, h, 1), 3));
        return find_replacement(tex_map(p, w, h, format));
    }
    // A texture the registry knows by its address.
    prism::gx::TexMap at(uint64_t address_key) {
        prism::gx::TexMap m = tex_map(nullptr, 4, 4, 1);
        m.data = address_key;
        return m;
    }
};

TEST_F(TextureReplacementRegistry, RefusedRegistrations) {
    const ReplacementSource s = source(4, 4);
    EXPECT_EQ(register_replacement(uint64_t{0}, s, 0).id, 0u);
    ReplacementSource bad[4] = {s, s, s, s};
    bad[0].size = 0;
    bad[1].width = 0;
    bad[2].height = 0;
    bad[3].mip_count = 0;
    for (const ReplacementSource& b : bad)
        EXPECT_EQ(register_replacement(uint64_t{0x80000000}, b, 0).id, 0u);
    EXPECT_FALSE(has_replacement(at(0x80000000)));
    EXPECT_EQ(register_replacement_file("x/tex1_4x4_aa_5.dds", {}, 0).id, 0u);
    const auto reader = [](void*, const char*, std::vector<uint8_t>&) { return false; };
    EXPECT_EQ(register_replacement_file("x/tex1_4x4_aa_5.tga", {reader, nullptr}, 0).id, 0u);
    const RegistrationHandle h =
        register_replacement_file("x\\y/tex1_4x4_aa_5.dds", {reader, nullptr}, 0);
    EXPECT_NE(h.id, 0u);
    EXPECT_EQ(h.key, ReplacementKey(TextureKey{0xaa, 0, 4, 4, 5, false}));
}

TEST_F(TextureReplacementRegistry, PriorityThenTheLaterRegistration) {
    const uint64_t key = 0x80001000;
    const RegistrationHandle five = register_replacement(key, source(4, 4, "five"), 5);
    const RegistrationHandle seven = register_replacement(key, source(8, 8, "seven"), 7);
    EXPECT_LT(five.id, seven.id);
    const auto first = find_replacement(at(key));
    ASSERT_TRUE(first && *first);
    EXPECT_EQ((*first)->width, 8u);
    EXPECT_TRUE((*first)->isReplacement);
    EXPECT_EQ(replacement_label(key), "seven");
    // Cached: the same texture again.
    EXPECT_EQ(find_replacement(at(key)).value(), *first);

    // An equal priority registered later wins, and drops the cached texture.
    register_replacement(key, source(16, 16, "later"), 7);
    const auto later = find_replacement(at(key));
    ASSERT_TRUE(later);
    EXPECT_EQ((*later)->width, 16u);
    // Unregistering the winner brings back the one below; old handles stay valid.
    unregister_key(key);
    EXPECT_FALSE(find_replacement(at(key)));
    EXPECT_EQ((*first)->width, 8u);
    EXPECT_EQ((*later)->width, 16u);

    const RegistrationHandle low = register_replacement(key, source(4, 4), 5);
    const RegistrationHandle high = register_replacement(key, source(8, 8), 7);
    EXPECT_EQ(find_replacement(at(key)).value()->width, 8u);
    unregister_replacement(high);
    EXPECT_EQ(find_replacement(at(key)).value()->width, 4u);
    unregister_replacement(high); // twice: nothing more happens
    unregister_replacements(std::vector{low});
    EXPECT_FALSE(find_replacement(at(key)));
    EXPECT_FALSE(has_replacement(at(key)));
}

TEST_F(TextureReplacementRegistry, ContentKeysFindTheirTextures) {
    Bytes texels(32, 0x11);
    const uint8_t* p = game.place(texels);
    const prism::gx::TexMap m = tex_map(p, 4, 4, 1);
    EXPECT_FALSE(has_replacement(m));
    const RegistrationHandle h = register_replacement(texture_key(m), source(8, 8), 0);
    EXPECT_TRUE(has_replacement(m));
    EXPECT_TRUE(find_replacement(m));
    // Another texture of the same size and format does not match...
    const uint8_t* other = game.place(Bytes(32, 0x12));
    EXPECT_FALSE(find_replacement(tex_map(other, 4, 4, 1)));
    // ...unless a registration takes any texture hash.
    TextureKey any = texture_key(m);
    any.texture_hash = kAnyTextureHash;
    register_replacement(any, source(2, 2), 0);
    EXPECT_EQ(find_replacement(tex_map(other, 4, 4, 1)).value()->width, 2u);
    unregister_replacement(h);
    EXPECT_EQ(find_replacement(m).value()->width, 2u);
}

TEST_F(TextureReplacementRegistry, InMemoryRefusals) {
    const uint64_t indexed = 0x80002000, wide = 0x80003000, bc = 0x80004000;
    const uint8_t* p = game.place(Bytes(1024));
    register_replacement(indexed, {p, 32, 4, 4, 1, prism::gfx::GX_TF_C8, "indexed"}, 0);
    EXPECT_FALSE(find_replacement(at(indexed)));
    EXPECT_FALSE(find_replacement(at(indexed)));
    register_replacement(wide, {game_memory(), 16400 * 4, 16400, 1, 1, kRgba8Host, "wide"}, 0);
    EXPECT_FALSE(find_replacement(at(wide)));
    // BC1 on a BC device must fill whole blocks.
    prism::gfx::set_texture_device({nullptr, prism::gfx::TextureCaps{true, false, 8192}});
    register_replacement(bc, {p, 512, 30, 30, 1, prism::gfx::GX_TF_BC1_PC, "bc"}, 0);
    EXPECT_FALSE(find_replacement(at(bc)));
    EXPECT_FALSE(find_replacement(at(bc)));
    EXPECT_EQ(lines(), (std::vector<std::string>{
                           "texture_replacement: failed to load texture indexed because indexed "
                           "formats cannot be sampled",
                           "texture_replacement: failed to load texture wide because 16400x1 "
                           "exceeds the device limit 16384",
                           "texture_replacement: failed to load texture bc because 30x30 is not "
                           "aligned to 4x4 texel blocks for format 44",
                       }));
}

TEST_F(TextureReplacementRegistry, BudgetEvictsTheLeastRecentlyLookedUp) {
    set_cache_budget(160 << 10); // two 64 KiB textures
    const uint64_t a = 0x80010000, b = 0x80020000, c = 0x80030000;
    register_replacement(a, source(128, 128), 0);
    register_replacement(b, source(128, 128), 0);
    register_replacement(c, source(128, 128), 0);
    const TextureHandle ta = find_replacement(at(a)).value();
    const TextureHandle tb = find_replacement(at(b)).value();
    EXPECT_EQ(find_replacement(at(a)).value(), ta); // a is now the most recent
    const TextureHandle tc = find_replacement(at(c)).value();
    EXPECT_EQ(find_replacement(at(a)).value(), ta);
    EXPECT_EQ(find_replacement(at(c)).value(), tc);
    // b went: loaded anew.
    const TextureHandle tb2 = find_replacement(at(b)).value();
    EXPECT_NE(tb2, tb);
    EXPECT_EQ(tb->width, 128u); // the evicted texture lives on with its holder
    // One texture larger than the budget is returned, and not kept.
    set_cache_budget(100 << 10);
    register_replacement(uint64_t{0x80040000}, source(256, 256), 0);
    const TextureHandle big = find_replacement(at(0x80040000)).value();
    EXPECT_NE(find_replacement(at(0x80040000)).value(), big);
}

TEST_F(TextureReplacementRegistry, ReaderFilesAndTheirFailures) {
    struct Files {
        std::map<std::string, Bytes> bytes;
        std::vector<std::string> asked;
    } files;
    const auto read = [](void* user, const char* path, std::vector<uint8_t>& out) {
        Files& f = *static_cast<Files*>(user);
        f.asked.push_back(path);
        const auto it = f.bytes.find(path);
        if (it == f.bytes.end())
            return false;
        out = it->second;
        return true;
    };
    const ReplacementReader reader{read, &files};
    Bytes px(8 * 8 * 4, 7);
    files.bytes["pack/tex1_8x8_$_5.png"] = image_encode::png_rgba8(8, 8, px);
    files.bytes["pack/tex1_8x8_$_5_mip1.png"] = image_encode::png_rgba8(4, 4, Bytes(64, 8));
    files.bytes["pack/tex1_8x8_$_5_mip2.png"] = image_encode::png_rgba8(2, 2, Bytes(16, 9));
    files.bytes["pack/tex1_8x8_$_5_mip3.png"] = image_encode::png_rgba8(1, 1, Bytes(4, 10));
    const RegistrationHandle h = register_replacement_file("pack/tex1_8x8_$_5.png", reader, 0);
    const auto t = lookup_any(8, 8, 5);
    ASSERT_TRUE(t);
    EXPECT_EQ((*t)->mipCount, 4u);
    EXPECT_EQ(prism::gfx::texture_upload_size(WGPUTextureFormat_RGBA8Unorm, 8, 8, 4), 340u);
    EXPECT_EQ((*t)->format, WGPUTextureFormat_RGBA8Unorm);
    EXPECT_EQ(replacement_label(h.key), "TextureReplacement tex1_8x8_$_5.png");
    EXPECT_EQ(files.asked, (std::vector<std::string>{
                               "pack/tex1_8x8_$_5.png", "pack/tex1_8x8_$_5_mip1.png",
                               "pack/tex1_8x8_$_5_mip2.png", "pack/tex1_8x8_$_5_mip3.png"}));

    // A reader that cannot read the base: one warning, then silence.
    const RegistrationHandle missing =
        register_replacement_file("pack/tex1_4x4_$_5.dds", reader, 0);
    EXPECT_NE(missing.id, 0u);
    EXPECT_FALSE(lookup_any(4, 4, 5));
    EXPECT_FALSE(lookup_any(4, 4, 5));
    EXPECT_EQ(lines(), std::vector<std::string>{
                           "texture_replacement: failed to load texture pack/tex1_4x4_$_5.dds"});
}

TEST_F(TextureReplacementRegistry, AReaderCallingBackIsRefusedNotDeadlocked) {
    struct Reentry {
        prism::gx::TexMap texture;
        bool answer = true;
    } reentry;
    const auto read = [](void* user, const char* path, std::vector<uint8_t>& out) {
        Reentry& r = *static_cast<Reentry*>(user);
        r.answer = has_replacement(r.texture);
        out = prism::gfx::encode_dds_rgba8(2, 1, Bytes(8, 1));
        return std::string_view(path) == "tex1_4x4_$_5.dds";
    };
    register_replacement_file("tex1_4x4_$_5.dds", {read, &reentry}, 0);
    reentry.texture = tex_map(game.place(Bytes(32)), 4, 4, 5);
    const auto t = find_replacement(reentry.texture);
    ASSERT_TRUE(t);
    EXPECT_EQ((*t)->width, 2u);
    EXPECT_FALSE(reentry.answer);
    // The base file and its _mip1, each refused once.
    const std::string refused =
        "texture_replacement: has_replacement called back from inside the module; refused";
    EXPECT_EQ(lines(prism::LOG_ERROR), (std::vector<std::string>{refused, refused}));
    // The module is free again afterwards.
    EXPECT_TRUE(has_replacement(reentry.texture));
}

TEST_F(TextureReplacementRegistry, AOneTexelBaseTakesNoMipFiles) {
    // A reader that answers every name with a 1x1 image.
    const auto read = [](void*, const char*, std::vector<uint8_t>& out) {
        out = prism::gfx::encode_dds_rgba8(1, 1, Bytes(4, 1));
        return true;
    };
    register_replacement_file("tex1_1x1_$_5.dds", {read, nullptr}, 0);
    const auto t = lookup_any(1, 1, 5);
    ASSERT_TRUE(t);
    EXPECT_EQ((*t)->mipCount, 1u);
}

} // namespace

// The title art: RGB5A3 decoding, the VXM bitmap lookup and its bounds, the archive
// entries it reads, the window icon crop and the "jbxtex" pictures from the pack.
#include "ui/screens/title_art.h"

#include "graphics/rmlui/texture_providers.h"
#include "runtime/disc/dvd_files.h"
#include "tools/archive/archive_encode.h"
#include "tools/contentpack/gx_texel_encoder.h"
#include "tools/contentpack/vxm_writer.h"
#include "ui/launcher.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace cp = jbx::contentpack;
namespace ar = jbx::archive;
using namespace jbx::ui;

namespace {

using Bytes = std::vector<uint8_t>;

uint32_t get32(const Bytes& b, size_t at) {
    return uint32_t{b[at]} << 24 | uint32_t{b[at + 1]} << 16 | uint32_t{b[at + 2]} << 8 | b[at + 3];
}
void put32(Bytes& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b[at + i] = static_cast<uint8_t>(v >> (24 - 8 * i));
}
void put16(Bytes& b, size_t at, uint16_t v) {
    b[at] = static_cast<uint8_t>(v >> 8);
    b[at + 1] = static_cast<uint8_t>(v);
}

// Texels every RGB5A3 value stands for exactly: opaque 5-bit colours and a translucent one.
Bytes art_rgba(uint32_t w, uint32_t h) {
    Bytes rgba(size_t{w} * h * 4);
    for (uint32_t i = 0; i < w * h; ++i) {
        uint8_t c[4];
        rgb5a3_to_rgba(static_cast<uint16_t>(i % 7 == 3 ? 0x3A5C : 0x8000 | (i * 977 % 0x8000)), c);
        std::memcpy(&rgba[i * 4], c, 4);
    }
    return rgba;
}

cp::VxmBitmap art_bitmap(const std::string& name, uint16_t w, uint16_t h) {
    cp::VxmBitmap b = cp::vxm_bitmap(name, 5, 16, w, h);
    b.pixels = cp::encode_gx_texels(5, w, h, art_rgba(w, h));
    return b;
}

Bytes vxm_with(std::vector<cp::VxmBitmap> bitmaps) {
    cp::Vxm v = cp::vxm_min();
    v.bitmaps = std::move(bitmaps);
    for (auto& a : v.attributes)
        a.bitmap = 0;
    return cp::write_vxm(v);
}

std::unique_ptr<uint8_t[]> find(const Bytes& file, const char* name, uint32_t* w, uint32_t* h) {
    return vxm_find_rgb5a3_bitmap(file.data(), file.size(), name, w, h);
}

TEST(TitleArt, Rgb5a3TexelsWidenByTheGxRule) {
    const struct {
        uint16_t texel;
        std::array<uint8_t, 4> rgba;
    } cases[] = {
        {0xFFFF, {255, 255, 255, 255}},
        {0x8000, {0, 0, 0, 255}},
        {0x3F00, {255, 0, 0, 109}},
        {0x7000 | 0x0123, {0x11, 0x22, 0x33, 255}},
        {0x0000, {0, 0, 0, 0}},
        {0x8000 | 1 << 10 | 2 << 5 | 16, {8, 16, 132, 255}},
    };
    for (const auto& c : cases) {
        std::array<uint8_t, 4> out{};
        rgb5a3_to_rgba(c.texel, out.data());
        EXPECT_EQ(out, c.rgba) << std::hex << c.texel;
    }
}

TEST(TitleArt, ABitmapIsFoundByItsWholeNameAndDecodedFromItsTiles) {
    const Bytes file = vxm_with({art_bitmap("jbx_title", 4, 4), art_bitmap("jbx_title_e", 6, 5)});
    uint32_t w = 0, h = 0;
    const auto pixels = find(file, "jbx_title_e", &w, &h);
    ASSERT_TRUE(pixels);
    ASSERT_EQ(w, 6u);
    ASSERT_EQ(h, 5u);
    const Bytes want = art_rgba(6, 5);
    EXPECT_EQ(Bytes(pixels.get(), pixels.get() + want.size()), want);
    EXPECT_FALSE(find(file, "jbx_title_", &w, &h)) << "a prefix of a name is another name";
    EXPECT_FALSE(find(file, "tavo_ex", &w, &h));
}

TEST(TitleArt, TheFirstBitmapOfANameDecidesEvenInAnotherFormat) {
    const Bytes file = vxm_with({cp::vxm_bitmap("tavo_ex", 4, 16, 4, 4), art_bitmap("tavo_ex", 4, 4)});
    uint32_t w = 0, h = 0;
    EXPECT_FALSE(find(file, "tavo_ex", &w, &h));
}

// Broken files and crafted offsets: each gives no picture and reads nothing outside.
TEST(TitleArt, EveryBoundOfTheVxmFileHolds) {
    const Bytes good = vxm_with({art_bitmap("jbx_title_e", 8, 8)});
    const uint32_t table = get32(good, 80), pool = get32(good, 168);
    const size_t entry = table;
    uint32_t w = 0, h = 0;
    ASSERT_TRUE(find(good, "jbx_title_e", &w, &h));
    const uint32_t name_at = get32(good, entry);
    const uint32_t data_at = get32(good, entry + 28);
    const struct {
        const char* what;
        std::function<void(Bytes&)> edit;
    } cases[] = {
        {"shorter than the header", [](Bytes& b) { b.resize(175); }},
        {"another magic", [](Bytes& b) { b[3] = 'X'; }},
        {"no bitmaps", [](Bytes& b) { put32(b, 84, 0); }},
        {"4097 bitmaps", [](Bytes& b) { put32(b, 84, 4097); }},
        {"a table past the end", [](Bytes& b) { put32(b, 80, static_cast<uint32_t>(b.size() + 1)); }},
        {"a table running past the end",
         [](Bytes& b) { put32(b, 80, static_cast<uint32_t>(b.size() - 31)); }},
        {"the pool at the end", [](Bytes& b) { put32(b, 168, static_cast<uint32_t>(b.size())); }},
        // name offset + pool wraps to the real name in 32 bits
        {"a name offset wrapping round",
         [&](Bytes& b) {
             put32(b, 168, pool + name_at + 1);
             put32(b, entry, 0xFFFFFFFFu);
         }},
        // table + 32 x count + data offset wraps to the real texels in 32 bits
        {"a data offset wrapping round",
         [&](Bytes& b) { put32(b, entry + 28, data_at + (0xFFFFFFFFu - table - 31) + 1); }},
        {"an unterminated name",
         [&](Bytes& b) {
             b.resize(pool + name_at + 11);
         }},
        {"width 0", [&](Bytes& b) { put16(b, entry + 10, 0); }},
        {"width 2049", [&](Bytes& b) { put16(b, entry + 10, 2049); }},
        {"height 2049", [&](Bytes& b) { put16(b, entry + 12, 2049); }},
        {"texels one byte short",
         [&](Bytes& b) {
             put32(b, entry + 28, static_cast<uint32_t>(b.size() - (table + 32) - 128 + 1));
         }},
        {"16 bits but format 4", [&](Bytes& b) { b[entry + 8] = 4; }},
        {"format 5 at 8 bits", [&](Bytes& b) { b[entry + 9] = 8; }},
    };
    for (const auto& c : cases) {
        Bytes bad = good;
        c.edit(bad);
        // Exactly sized, so any read past it is seen by the sanitizer.
        std::unique_ptr<uint8_t[]> exact(new uint8_t[bad.size()]);
        std::memcpy(exact.get(), bad.data(), bad.size());
        EXPECT_FALSE(vxm_find_rgb5a3_bitmap(exact.get(), bad.size(), "jbx_title_e", &w, &h))
            << c.what;
    }
}

struct Archive {
    std::vector<ar::StoredFile> files;
    Bytes image() const { return ar::write_archive(files); }
};

// A title archive of `count` entries, the given ones holding models.
Archive title_archive(uint32_t count, const std::vector<std::pair<uint32_t, Bytes>>& models) {
    Archive a;
    a.files.assign(count, ar::make_file(ar::STORED, {0, 0, 0, 0}));
    for (const auto& [index, vxm] : models)
        a.files[index] = ar::make_file(index % 2 ? ar::STORED : ar::ZLIB, vxm);
    return a;
}

struct Scan {
    title_art_images images;
    std::vector<title_entry_visit> visits;
};

Scan scan(const Bytes& archive) {
    Scan s;
    std::FILE* f = fmemopen(const_cast<uint8_t*>(archive.data()), archive.size(), "rb");
    title_art_scan(f, "title.bin", s.images, &s.visits);
    std::fclose(f);
    return s;
}

std::vector<std::pair<uint32_t, bool>> visits(const Scan& s) {
    std::vector<std::pair<uint32_t, bool>> out;
    for (const auto& v : s.visits)
        out.emplace_back(v.index, v.read);
    return out;
}

using Visits = std::vector<std::pair<uint32_t, bool>>;

TEST(TitleArt, ACountOf20SkipsEntry20AndStillTries19And21) {
    const Scan s = scan(title_archive(20, {{19, vxm_with({art_bitmap("jbx_title_e", 8, 4)})}}).image());
    EXPECT_EQ(visits(s), (Visits{{20, false}, {19, true}, {21, false}}));
    EXPECT_EQ(s.images.wordmark.width, 8u);
    EXPECT_FALSE(s.images.watermark.pixels);
}

TEST(TitleArt, Entry20WithBothImagesReadsNoOtherEntry) {
    testing::internal::CaptureStdout();
    const Bytes both = vxm_with({art_bitmap("tavo_ex", 4, 8), art_bitmap("jbx_title_e", 8, 4)});
    const Scan s = scan(title_archive(22, {{20, both}, {19, both}, {21, both}}).image());
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(visits(s), (Visits{{20, true}}));
    EXPECT_EQ(out, "[LAUNCHER] wordmark: decoded jbx_title_e 8x4 (RGB5A3) from title.bin entry "
                   "0x14 at runtime\n[LAUNCHER] watermark: decoded tavo_ex 4x8 (RGB5A3) from "
                   "title.bin entry 0x14 at runtime\n");
}

TEST(TitleArt, ABadEntryIsSkippedAndTheNextOneTried) {
    const Bytes art = vxm_with({art_bitmap("jbx_title_e", 4, 4)});
    const struct {
        const char* what;
        std::function<void(ar::StoredFile&)> edit;
    } cases[] = {
        {"inflated length differs", [](ar::StoredFile& f) { ++f.decoded_size; }},
        {"decoded size 0", [](ar::StoredFile& f) { f.decoded_size = 0; }},
        {"decoded size past 64 MiB", [](ar::StoredFile& f) { f.decoded_size = 0x4000001; }},
        {"compressed length 0", [](ar::StoredFile& f) { std::memset(f.body.data() + 4, 0, 4); }},
        {"stream cut short", [](ar::StoredFile& f) { f.body.resize(f.body.size() - 3); }},
        {"another type", [](ar::StoredFile& f) { f.type = ar::LZSS; }},
    };
    for (const auto& c : cases) {
        Archive a = title_archive(22, {{20, art}, {19, vxm_with({art_bitmap("tavo_ex", 4, 4)})}});
        c.edit(a.files[20]);
        const Scan s = scan(a.image());
        EXPECT_EQ(visits(s), (Visits{{20, false}, {19, true}, {21, true}})) << c.what;
        EXPECT_FALSE(s.images.wordmark.pixels) << c.what;
        EXPECT_TRUE(s.images.watermark.pixels) << c.what;
    }
}

TEST(TitleArt, AnEntryPastTheFileOrTheLimitsIsSkipped) {
    Bytes a = title_archive(22, {{20, vxm_with({art_bitmap("jbx_title_e", 4, 4)})}}).image();
    Bytes past = a;
    put32(past, 4 + 4 * 20, static_cast<uint32_t>(past.size() - 4));
    EXPECT_EQ(visits(scan(past)), (Visits{{20, false}, {19, true}, {21, true}}));
    Bytes many = a;
    put32(many, 0, 4097);
    EXPECT_EQ(visits(scan(many)), (Visits{{20, false}, {19, false}, {21, false}}));
    const Bytes cut(a.begin(), a.begin() + 90);
    EXPECT_EQ(visits(scan(cut)), (Visits{{20, false}, {19, false}, {21, false}}));
}

TEST(TitleArt, TheIconIsTheWordmarksCentredCropEndingFourPixelsFromTheRight) {
    title_art_image mark;
    mark.width = 130;
    mark.height = 130;
    mark.pixels.reset(new uint8_t[130 * 130 * 4]);
    for (uint32_t y = 0; y < 130; ++y)
        for (uint32_t x = 0; x < 130; ++x) {
            uint8_t* p = &mark.pixels[(y * 130 + x) * 4];
            p[0] = static_cast<uint8_t>(y);
            p[1] = static_cast<uint8_t>(x);
            p[2] = 7;
            p[3] = 255;
        }
    std::vector<uint8_t> icon(kTitleIconBytes);
    ASSERT_TRUE(title_art_icon_pixels(mark, icon.data()));
    EXPECT_EQ(icon[0], 5);
    EXPECT_EQ(icon[1], 6);
    EXPECT_EQ(icon[kTitleIconBytes - 4], 124);
    EXPECT_EQ(icon[kTitleIconBytes - 3], 125);
    mark.width = 127;
    EXPECT_FALSE(title_art_icon_pixels(mark, icon.data())) << "narrower than 128: no icon";
}

TEST(TitleArt, ThePacksPicturesAreServedUnderJbxtex) {
    const std::string pack = JBX_CONTENT_PACK_DIR;
    dvd_files_reset();
    ASSERT_EQ(dvd_files_set_root((pack + "/files").c_str(), (pack + "/sys/fst.bin").c_str()), 0);
    title_art_reset_for_tests();
    testing::internal::CaptureStdout();
    ASSERT_TRUE(jbx_register_texture_provider());
    EXPECT_TRUE(wordmark_available());
    EXPECT_TRUE(watermark_available());
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("[LAUNCHER] wordmark: decoded jbx_title_e " +
                       std::to_string(title_art().wordmark.width) + "x" +
                       std::to_string(title_art().wordmark.height) + " (RGB5A3) from " + pack +
                       "/files/data/title.bin entry 0x14 at runtime\n"),
              std::string::npos)
        << out;
    EXPECT_GE(title_art().wordmark.width, 128u);
    const auto a = prism::rmlui::find_runtime_texture("jbxtex://wordmark");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->pixels, title_art().wordmark.pixels.get());
    EXPECT_EQ(a->size, uint64_t{a->width} * a->height * 4);
    EXPECT_FALSE(a->premultiplied);
    const auto plain = title_art_texture("wordmark");
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->pixels, a->pixels);
    const auto water = prism::rmlui::find_runtime_texture("jbxtex://watermark");
    ASSERT_TRUE(water);
    EXPECT_EQ(water->pixels, title_art().watermark.pixels.get());
    for (const char* other : {"jbxtex://wordmark2", "jbxtex://", "jbxtex://tavo_ex", "other"})
        EXPECT_FALSE(title_art_texture(other)) << other;
    EXPECT_FALSE(prism::rmlui::find_runtime_texture("jbxtex://title"));
    prism::rmlui::unregister_texture_provider("jbxtex");
    dvd_files_reset();
    title_art_reset_for_tests();
}

} // namespace

#include "runtime/memory/game_heaps.h"
#include "src/game/anm_native.h"
#include "src/game/sprite.h"
#include "tests/sprites/sprite_fixture.h"
#include "tests/support/isolated.h"
#include "tools/contentpack/mdsel_pictures.h"

#include <cstring>
#include <functional>
#include <gtest/gtest.h>

using namespace jbx::contentpack;
using testing::internal::CaptureStderr;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStderr;
using testing::internal::GetCapturedStdout;

namespace {
const std::string kReject = "[ANM] rejected malformed/unsized sprite: ";

// The invisible stand-in: 148 bytes laid out as one of everything.
void expect_placeholder(KYANM* a) {
    ASSERT_NE(a, nullptr);
    auto* base = reinterpret_cast<uint8_t*>(a);
    EXPECT_EQ(a->bankNum, 1);
    EXPECT_EQ(a->patNum, 1);
    EXPECT_EQ(static_cast<uint16_t>(a->bmpNum), 0x8001);
    EXPECT_EQ(reinterpret_cast<uint8_t*>(a->bank), base + 32);
    EXPECT_EQ(reinterpret_cast<uint8_t*>(a->pat), base + 48);
    EXPECT_EQ(reinterpret_cast<uint8_t*>(a->bmp), base + 72);
    EXPECT_EQ(reinterpret_cast<uint8_t*>(a->bank[0].frame), base + 104);
    EXPECT_EQ(reinterpret_cast<uint8_t*>(a->pat[0].layer) + 32, base + 148);
    EXPECT_EQ(a->bank[0].frame[0].time, 1);
    EXPECT_EQ(a->pat[0].layer[0].alpha, 0);
    EXPECT_EQ(a->bmp[0].dataSize, 32u);
    EXPECT_EQ(a->bmp[0].dataFmt, 8);
    const uint8_t zero[32] = {};
    EXPECT_EQ(memcmp(a->bmp[0].data, zero, 32), 0);
}

std::string rejection(const Anm& anm) {
    std::string err;
    KYANM* a = anm_read(anm, &err);
    if (a)
        KySprAnimKill(a);
    return err;
}
} // namespace

TEST(AnmNative, ShortBytesOutsideTheHeapGiveThePlaceholder) {
    heap_use();
    static uint8_t bytes[19];
    CaptureStderr();
    KYANM* kept = anm_native_load_keep(bytes, 19);
    EXPECT_EQ(GetCapturedStderr(), kReject + "ANM header outside verified extent (19, 20)\n");
    expect_placeholder(kept);
    KySprAnimKill(kept);
    CaptureStderr();
    KYANM* read = KySprAnimRead(bytes);
    EXPECT_EQ(GetCapturedStderr(), kReject + "ANM header outside verified extent (0, 20)\n");
    expect_placeholder(read);
    KySprAnimKill(read);
}

TEST(AnmNative, AValidFileConvertsEveryRecordAndPointsIntoItsBytes) {
    Anm a = anm_solid(16, 8, 1, 2, 3, 4);
    a.banks.push_back({-7, {{0, 5, -3, 4, 1, 9}, {0, -1}}, {}, {}});
    a.patterns[0].layers[0].flip = 3;
    a.patterns[0].layers[0].shift_x = -12;
    std::vector<uint8_t> bytes = write_anm(a);
    void* src = anm_in_heap(bytes);
    KYANM* n = KySprAnimRead(src);
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->useNum, 0);
    EXPECT_EQ(n->bankNum, 2);
    EXPECT_EQ(n->bmpNum, 1);
    EXPECT_EQ(n->bank[1].unk, -7);
    EXPECT_EQ(n->bank[1].timeNum, 2);
    EXPECT_EQ(n->bank[1].frame, n->bank[0].frame + 1);
    const KYANMFRAME& f = n->bank[1].frame[0];
    EXPECT_EQ(f.time, 5);
    EXPECT_EQ(f.shiftX, -3);
    EXPECT_EQ(f.shiftY, 4);
    EXPECT_EQ(f.flip, 1);
    EXPECT_EQ(f.pad, 9);
    const KYANMLAYER& l = n->pat[0].layer[0];
    EXPECT_EQ(l.flip, 3);
    EXPECT_EQ(l.shiftX, -12);
    EXPECT_EQ(l.vtx[2][0], 16);
    EXPECT_EQ(l.vtx[2][1], 8);
    EXPECT_EQ(n->pat[0].centerX, 8);
    EXPECT_EQ(n->bmp[0].sizeX, 16);
    EXPECT_EQ(n->bmp[0].palData, nullptr);
    // The texels stay in the source, unconverted.
    auto* s = static_cast<uint8_t*>(src);
    ASSERT_GT(static_cast<uint8_t*>(n->bmp[0].data), s);
    EXPECT_LT(static_cast<uint8_t*>(n->bmp[0].data), s + bytes.size());
    EXPECT_EQ(static_cast<uint8_t*>(n->bmp[0].data)[0], 4); // alpha, then red
    EXPECT_EQ(static_cast<uint8_t*>(n->bmp[0].data)[1], 1);
    int32_t heap;
    uint32_t tag;
    ASSERT_TRUE(jbx_heap_block_info(n, &heap, nullptr, &tag));
    EXPECT_EQ(heap, 2);
    EXPECT_EQ(tag, 0x77u);
    KySprAnimKill(n);
}

TEST(AnmNative, ASecondReadSharesTheAnimationUntilItsLastSpriteGoes) {
    heap_use();
    KySprInit();
    int64_t base = heap_baseline();
    int32_t live = anm_cache_live_count();
    void* src = anm_in_heap(write_anm(anm_solid(8, 8, 9, 9, 9, 255)));
    KYANM* a = KySprAnimRead(src);
    KYANM* b = KySprAnimRead(src);
    EXPECT_EQ(a, b);
    EXPECT_EQ(a->useNum, 1);
    EXPECT_EQ(KySprAnimRead(a), a); // the animation itself finds its entry too
    EXPECT_EQ(a->useNum, 2);
    KySprAnimKill(a);
    int16_t s = KySprCreate(a, 0, 0);
    ASSERT_GT(s, 0);
    EXPECT_EQ(a->useNum, 2);
    KySprAnimKill(a);
    EXPECT_EQ(anm_cache_live_count(), live + 1);
    KySprKill(s);
    EXPECT_EQ(anm_cache_live_count(), live);
    EXPECT_EQ(heap_use(), base);
}

TEST(AnmNative, EachBrokenRuleGivesItsReasonAndNumbers) {
    struct Case {
        const char* name;
        std::function<void(Anm&)> mend;
        const char* line; // null: accepted
    };
    const Case cases[] = {
        {"no banks", [](Anm& a) { a.bank_count = 0; },
         "ANM has invalid top-level count (0, 65537)"},
        {"negative patterns", [](Anm& a) { a.pattern_count = -1; },
         "ANM has invalid top-level count (1, 4294901761)"},
        {"bank array past the end", [](Anm& a) { a.bank_offset = 0x10000; },
         "ANM top-level record array outside extent (65536, 28)"},
        {"bitmap array cut", [](Anm& a) { a.bitmap_count = 400; },
         "ANM top-level record array outside extent (20, 28)"},
        {"no frames", [](Anm& a) { a.banks[0].frame_count = 0; },
         "ANM frame array outside extent (0, 0)"},
        {"frames past the end", [](Anm& a) { a.banks[0].frame_offset = 0xFFFFFFF0u; },
         "ANM frame array outside extent (0, 1)"},
        {"pattern index", [](Anm& a) { a.banks[0].frames[0].pattern = 1; },
         "ANM frame has invalid pattern/time (0, 0)"},
        {"time -2", [](Anm& a) { a.banks[0].frames[0].time = -2; },
         "ANM frame has invalid pattern/time (0, 0)"},
        {"time -1", [](Anm& a) { a.banks[0].frames[0].time = -1; }, nullptr},
        {"time 0", [](Anm& a) { a.banks[0].frames[0].time = 0; }, nullptr},
        {"negative layers", [](Anm& a) { a.patterns[0].layer_count = -1; },
         "ANM layer array outside extent (0, 4294967295)"},
        {"no layers", [](Anm& a) { a.patterns[0].layers.clear(); }, nullptr},
        {"layer bitmap", [](Anm& a) { a.patterns[0].layers[0].bitmap = 1; },
         "ANM layer bitmap index outside array (0, 0)"},
        {"bpp 12", [](Anm& a) { a.bitmaps[0].bpp = 12; },
         "ANM bitmap data/dimensions invalid (0, 576)"},
        {"format 11", [](Anm& a) { a.bitmaps[0].format = 11; },
         "ANM bitmap data/dimensions invalid (0, 576)"},
        {"width 0", [](Anm& a) { a.bitmaps[0].width = 0; },
         "ANM bitmap data/dimensions invalid (0, 576)"},
        {"size 575", [](Anm& a) { a.bitmaps[0].data_size = 575; },
         "ANM bitmap data/dimensions invalid (0, 575)"},
        {"image past the end", [](Anm& a) { a.bitmaps[0].image_offset = 0x200; },
         "ANM bitmap data/dimensions invalid (0, 576)"},
        {"palette on RGBA8", [](Anm& a) { a.bitmaps[0].palette_count = 1; },
         "ANM bitmap palette invalid (0, 1)"},
    };
    for (const Case& c : cases) {
        Anm a = anm_solid(10, 10, 1, 1, 1, 255); // 3 x 3 tiles of 64 bytes: 576
        c.mend(a);
        std::string err = rejection(a);
        if (c.line)
            EXPECT_EQ(err, kReject + c.line + "\n") << c.name;
        else
            EXPECT_EQ(err, "") << c.name;
    }
}

TEST(AnmNative, PalettesOfIndexedBitmaps) {
    struct Case {
        uint8_t format, bpp;
        int16_t entries;
        bool at_image;
        bool accepted;
    };
    const Case cases[] = {
        {4, 4, 16, false, true},   {4, 4, 17, false, false},
        {4, 4, 0, false, false},   {3, 8, 256, false, true},
        {3, 8, 257, false, false}, {3, 24, 0, true, true}, // 24-bit index data carries no palette
        {3, 8, 0, true, false},                            // the exception is for 24 bits only
        {3, 24, 0, false, false}, // and only with the palette offset at the image
    };
    for (const Case& c : cases) {
        AnmBitmap bm;
        bm.format = c.format;
        bm.bpp = c.bpp;
        bm.width = bm.height = 8;
        bm.image = anm_tiled_bytes(c.format, 8, 8);
        bm.palette.assign(size_t(c.entries) * 2, 0x80);
        bm.palette_at_image = c.at_image;
        std::string err = rejection(anm_single(bm));
        std::string want = c.accepted ? ""
                                      : kReject + "ANM bitmap palette invalid (0, " +
                                            std::to_string(c.entries) + ")\n";
        EXPECT_EQ(err, want) << int(c.format) << " " << c.entries;
    }
}

TEST(AnmNative, FreeingLiveBytesDirectlyIsFatal) {
    JBX_EXPECT_FATAL(1,
                     "\\[FATAL\\] ANM native loader: direct free bypassed ANM ownership teardown", {
                         void* src = anm_in_heap(write_anm(anm_solid(8, 8, 1, 1, 1, 255)));
                         KySprAnimRead(src);
                         KyMemDirectFree(src);
                     });
}

TEST(AnmNative, AKillAfterTheLastIsFatalNotARead) {
    JBX_EXPECT_FATAL(1, "\\[FATAL\\] ANM native loader: free of unregistered native graph", {
        void* src = anm_in_heap(write_anm(anm_solid(8, 8, 1, 1, 1, 255)));
        KYANM* a = KySprAnimRead(src);
        KySprAnimKill(a);
        KySprAnimKill(a);
    });
}

TEST(AnmNative, TagWideFreesClearEntriesOrRefuseToSplit) {
    int32_t live = anm_cache_live_count();
    void* src = anm_in_heap(write_anm(anm_solid(8, 8, 1, 1, 1, 255)), 2, 0x5150);
    KYANM* a = KySprAnimRead(src);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(anm_cache_live_count(), live + 1);
    KyMemDirectFreeNum(2, 0x5150);
    EXPECT_EQ(anm_cache_live_count(), live);
    JBX_EXPECT_FATAL(1, "bulk free would split native graph from backing bytes", {
        void* bytes = anm_in_heap(write_anm(anm_solid(8, 8, 1, 1, 1, 255)), 2, 0x5151);
        auto* anim = static_cast<KYANM*>(KyMemDirectMallocNum(2, 64, 0x5152));
        anm_cache_insert(bytes, anim, true, 2, 0x5151, 2, 0x5152);
        KyMemDirectFreeNum(2, 0x5151);
    });
}

TEST(AnmNative, EmptyAnimationsForPicturesMadeAtRunTime) {
    heap_use();
    CaptureStdout();
    EXPECT_EQ(KySprAnimMake(0, 16, 0), nullptr);
    EXPECT_EQ(KySprAnimMake(16, 16, 11), nullptr);
    EXPECT_EQ(GetCapturedStdout(), "KySprAnimMake: invalid dimensions/format (0, 16, 0)\n"
                                   "KySprAnimMake: invalid dimensions/format (16, 16, 11)\n");
    int64_t base = heap_baseline();
    KYANM* a = KySprAnimMake(20, 10, 3);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->bmp[0].pixSize, 8);
    EXPECT_EQ(a->bmp[0].dataSize, 200u);
    EXPECT_EQ(a->pat[0].centerX, 10);
    EXPECT_EQ(a->pat[0].layer[0].alpha, 255);
    EXPECT_EQ(a->bank[0].frame[0].time, 10);
    // The caller's image is freed with the animation.
    a->bmp[0].data = KyMemDirectMalloc(2, 200);
    KySprAnimKill(a);
    EXPECT_EQ(heap_use(), base);
}

TEST(AnmNative, TheModeLabelShowsEachModeInItsOwnColour) {
    heap_use();
    std::vector<uint8_t> bytes = mdsel_pictures()[0x0A];
    KYANM* n = KySprAnimRead(anm_in_heap(bytes));
    ASSERT_NE(n, nullptr);
    ASSERT_EQ(n->bankNum, 6);
    for (int16_t k = 0; k < 6; ++k) {
        SCOPED_TRACE(k);
        const KYANMPAT& p = n->pat[n->bank[k].frame[0].patNo];
        ASSERT_EQ(p.layerNum, 1);
        const KYANMBMP& b = n->bmp[p.layer[0].bmpNo];
        EXPECT_EQ(b.sizeX, MDSEL_LABEL_W);
        EXPECT_EQ(b.sizeY, MDSEL_LABEL_H);
        auto c = mdsel_label_color(k);
        std::vector<uint8_t> want =
            anm_rgba8_solid(MDSEL_LABEL_W, MDSEL_LABEL_H, c[0], c[1], c[2], 255);
        ASSERT_EQ(b.dataSize, want.size());
        EXPECT_EQ(memcmp(b.data, want.data(), want.size()), 0);
    }
    EXPECT_NE(mdsel_label_color(0), mdsel_label_color(5));
    KySprAnimKill(n);
}

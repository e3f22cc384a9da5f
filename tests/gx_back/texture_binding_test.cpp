// Texture binding on the draw state the command processor decodes: what each map binds,
// what is converted, cached, queued for the GPU and dropped again.
#include "graphics/gx_back/gx_back.h"
#include "graphics/gx_back/texture_caches.h"
#include "graphics/log.h"
#include "tests/gx_front/gx_decode_fixture.h"
#include "tests/runtime/memory/game_heaps_setup.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {
namespace fifo = prism::gx::fifo;
namespace gfx = prism::gfx;
using prism::gx::draw_state;
using prism::gx::texture_binding_stats;
using prism::gx::TextureBindingStats;

// Texture and palette bytes in the program's writable data, which the runtime counts as
// game memory.
alignas(32) uint8_t g_i8[2][8 * 4];
alignas(32) uint8_t g_i8_mips[8 * 8 + 8 * 4 * 3];
alignas(32) uint8_t g_c8[8 * 4];
alignas(32) uint8_t g_c4[8 * 8];
alignas(32) uint8_t g_palette[2][16 * 2];
alignas(32) uint8_t g_copy_target[2][64];

struct LogLine {
    uint32_t level;
    std::string text;
};
std::vector<LogLine> g_log;
void capture(uint32_t level, const char*, const char* message, size_t length) {
    g_log.push_back({level, std::string(message, length)});
}

std::vector<std::string> lines_at(uint32_t level) {
    std::vector<std::string> out;
    for (const LogLine& l : g_log)
        if (l.level == level)
            out.push_back(l.text);
    return out;
}

prism::gx::ShaderInfo sampling(uint64_t maps) {
    prism::gx::ShaderInfo info;
    info.sampled_textures = maps;
    return info;
}

class GxTextureBinding : public gxtest::Decode {
  protected:
    void SetUp() override {
        gxtest::Decode::SetUp();
        g_log.clear();
        prism::set_log_callback(capture);
        prism::set_log_level(0);
        reset_binding();
        for (int i = 0; i < 2; ++i)
            for (int b = 0; b < 32; ++b) {
                g_i8[i][b] = static_cast<uint8_t>(b + 40 * i);
                g_palette[i][b] = static_cast<uint8_t>(0x80 | (b * 7 + i));
            }
        GXSetTexCopySrc(0, 0, 64, 64);
        GXSetTexCopyDst(64, 64, 1, 0);
    }
    void TearDown() override {
        reset_binding();
        prism::set_log_callback(nullptr);
        prism::set_log_level(1);
        gxtest::Decode::TearDown();
    }
    static void reset_binding() {
        for (prism::gx::TextureBind& b : draw_state.texture_binds)
            b = prism::gx::TextureBind{};
        prism::gx::clear_texture_caches();
        prism::gx::clear_copy_textures();
        texture_binding_stats() = TextureBindingStats{};
    }

    static void load(GXTexObj& obj, const void* data, uint32_t format, uint32_t map, uint16_t w = 8,
                     uint16_t h = 4) {
        GXInitTexObj(&obj, data, w, h, format, 0, 0, 0);
        GXLoadTexObj(&obj, map);
        fifo::flush();
    }
    static void load_ci(GXTexObj& obj, const void* data, uint32_t format, uint32_t map,
                        uint32_t tlut_name, uint16_t w = 8, uint16_t h = 4) {
        GXInitTexObjCI(&obj, data, w, h, format, 0, 0, 0, tlut_name);
        GXLoadTexObj(&obj, map);
        fifo::flush();
    }
    static void load_palette(GXTlutObj& obj, const void* data, uint32_t slot,
                             uint16_t entries = 16) {
        GXInitTlutObj(&obj, data, 2, entries);
        GXLoadTlut(&obj, slot);
        fifo::flush();
    }
    static void copy_into(void* target) {
        GXCopyTex(target, 0);
        fifo::flush();
    }
    static void bind(uint64_t maps) { prism::gx::bind_textures(sampling(maps)); }
    static const gfx::TextureHandle& bound(uint32_t map) {
        return draw_state.texture_binds[map].texture;
    }
    static const gfx::TextureHandle& copy_at(const void* target) {
        return draw_state.copies_by_address.at(reinterpret_cast<uintptr_t>(target)).texture;
    }
    static std::vector<gfx::PaletteConversion> queued_conversions() {
        std::vector<gfx::PaletteConversion> out;
        for (const gfx::RenderPass& pass : packet().passes)
            out.insert(out.end(), pass.palette_conversions.begin(), pass.palette_conversions.end());
        return out;
    }
};

TEST_F(GxTextureBinding, AnUnchangedTextureObjectCostsNoLookupOnTheNextDraw) {
    GXTexObj obj;
    load(obj, g_i8[0], 1, 0);
    bind(1);
    const TextureBindingStats first = texture_binding_stats();
    EXPECT_EQ(first.conversions, 1u);
    EXPECT_EQ(first.cache_lookups, 1u);
    ASSERT_TRUE(bound(0));
    EXPECT_EQ(bound(0)->width, 8u);
    EXPECT_EQ(bound(0)->height, 4u);
    EXPECT_EQ(bound(0)->gxFormat, 1u);
    const gfx::TextureHandle t = bound(0);

    bind(1);
    EXPECT_EQ(texture_binding_stats().kept, first.kept + 1);
    EXPECT_EQ(texture_binding_stats().cache_lookups, first.cache_lookups);
    EXPECT_EQ(texture_binding_stats().conversions, first.conversions);
    EXPECT_EQ(bound(0), t);
}

TEST_F(GxTextureBinding, ADrawSamplingAMapBindsItsTexture) {
    GXTexObj obj;
    GXInitTexObj(&obj, g_i8[0], 8, 4, 1, 0, 0, 0);
    GXLoadTexObj(&obj, 0);
    GXSetNumTevStages(1);
    GXSetTevOrder(0, 0, 0, 4);
    position_format();
    GXBegin(0x80, 0, 4);
    quad_xyz(0, 0);
    GXEnd();
    fifo::flush();
    ASSERT_TRUE(bound(0));
    EXPECT_EQ(draw_state.texture_binds[0].data, reinterpret_cast<uintptr_t>(g_i8[0]));
    EXPECT_EQ(draw_state.texture_binds[0].snapshot.format, 1u);
    EXPECT_FALSE(bound(1)) << "map 1 is not sampled";
}

TEST_F(GxTextureBinding, TwoMapsWithOneObjectShareOneTexture) {
    GXTexObj obj;
    load(obj, g_i8[0], 1, 0);
    GXLoadTexObj(&obj, 1);
    fifo::flush();
    bind(3);
    ASSERT_TRUE(bound(0));
    EXPECT_EQ(bound(0), bound(1));
    EXPECT_EQ(texture_binding_stats().conversions, 1u) << "the second map finds the cache";
}

TEST_F(GxTextureBinding, AnEfbCopyIntoTheAddressIsBoundOnTheNextDraw) {
    GXTexObj obj;
    load(obj, g_copy_target[0], 1, 0);
    bind(1);
    const gfx::TextureHandle converted = bound(0);
    ASSERT_TRUE(converted);
    copy_into(g_copy_target[0]);
    EXPECT_EQ(draw_state.texture_binds[0].snapshot.param_hash, 0u) << "the copy marks the map";
    bind(1);
    EXPECT_EQ(bound(0), copy_at(g_copy_target[0]));
    EXPECT_NE(bound(0), converted);
    EXPECT_EQ(texture_binding_stats().conversions, 1u);
}

// The copy fills 64 x 64 I8 texels (4096 bytes). Texture objects that read no more than
// that sample the copy, whatever their own size; one that reads past it is another
// texture placed at the address, and the copy is forgotten for it and after it.
TEST_F(GxTextureBinding, ATextureObjectReadingPastTheCopyIsAnotherTexture) {
    alignas(32) static uint8_t buffer[128 * 64];
    for (size_t i = 0; i < sizeof buffer; ++i)
        buffer[i] = static_cast<uint8_t>(i * 5);
    copy_into(buffer);
    GXTexObj obj;
    for (const auto& [w, h] : {std::pair<uint16_t, uint16_t>{8, 4}, {64, 64}, {32, 128}}) {
        load(obj, buffer, 1, 0, w, h);
        bind(1);
        EXPECT_EQ(bound(0), copy_at(buffer)) << w << " x " << h << " reads within the copy";
    }
    const uint64_t conversions = texture_binding_stats().conversions;
    load(obj, buffer, 1, 0, 128, 64);
    bind(1);
    EXPECT_FALSE(draw_state.copies_by_address.contains(reinterpret_cast<uintptr_t>(buffer)));
    ASSERT_TRUE(bound(0));
    EXPECT_EQ(bound(0)->width, 128u) << "the texture object's memory, not the copy";
    EXPECT_EQ(texture_binding_stats().conversions, conversions + 1);
    load(obj, buffer, 1, 0, 8, 4);
    bind(1);
    ASSERT_TRUE(bound(0));
    EXPECT_EQ(bound(0)->width, 8u) << "the copy stays forgotten";
}

TEST_F(GxTextureBinding, IndicesFromACopyAreConvertedOnTheGpuOncePerCopy) {
    struct Case {
        uint32_t format;
        uint16_t width, height;
        uint8_t variant;
    };
    for (const Case c : {Case{8, 8, 8, 2}, Case{9, 8, 4, 1}, Case{10, 4, 4, 1}}) {
        SCOPED_TRACE(c.format);
        reset_binding();
        const size_t before = queued_conversions().size();
        GXTlutObj palette;
        load_palette(palette, g_palette[0], 3);
        copy_into(g_copy_target[0]);
        GXTexObj obj;
        load_ci(obj, g_copy_target[0], c.format, 0, 3, c.width, c.height);
        bind(1);
        std::vector<gfx::PaletteConversion> queued = queued_conversions();
        ASSERT_EQ(queued.size(), before + 1);
        const gfx::PaletteConversion q = queued.back();
        EXPECT_EQ(q.variant, c.variant) << "FromFloat4 for C4, FromFloat8 otherwise";
        EXPECT_EQ(q.source, copy_at(g_copy_target[0]));
        EXPECT_EQ(q.destination, bound(0));
        ASSERT_TRUE(q.palette);
        EXPECT_EQ(q.palette->width, 16u);
        EXPECT_EQ(q.palette->height, 1u);
        ASSERT_TRUE(bound(0));
        EXPECT_EQ(bound(0)->width, 64u) << "the copy's size";
        EXPECT_EQ(bound(0)->gxFormat, 6u);
        EXPECT_EQ(texture_binding_stats().conversions, 0u) << "nothing read from memory";

        bind(1);
        EXPECT_EQ(queued_conversions().size(), before + 1) << "no new copy, no new conversion";

        const gfx::TextureHandle converted = bound(0);
        copy_into(g_copy_target[0]);
        bind(1);
        queued = queued_conversions();
        ASSERT_EQ(queued.size(), before + 2) << "a new copy converts again";
        EXPECT_EQ(bound(0), converted) << "into the same texture";
        EXPECT_EQ(queued.back().palette, q.palette) << "the cached palette texture";
    }
}

TEST_F(GxTextureBinding, NewPaletteContentConvertsACopyAgain) {
    GXTlutObj palette;
    load_palette(palette, g_palette[0], 3);
    copy_into(g_copy_target[0]);
    GXTexObj obj;
    load_ci(obj, g_copy_target[0], 9, 0, 3);
    bind(1);
    const size_t once = queued_conversions().size();
    load_palette(palette, g_palette[1], 3);
    bind(1);
    EXPECT_EQ(queued_conversions().size(), once + 1);
}

TEST_F(GxTextureBinding, InvalidatingAPaletteDropsItsTexturesAndKeepsTheNextOneUncached) {
    GXTlutObj palette;
    load_palette(palette, g_palette[0], 2);
    GXTexObj a, b;
    load_ci(a, g_c8, 9, 0, 2);
    bind(1);
    ASSERT_TRUE(bound(0));
    EXPECT_EQ(bound(0)->gxFormat, 70u) << "the palette applied on the CPU";
    EXPECT_EQ(draw_state.texture_binds[0].snapshot.format, 70u);
    const uint32_t palette_hash = draw_state.tluts[2].param_hash;
    ASSERT_NE(palette_hash, 0u);
    ASSERT_TRUE(prism::gx::texture_cache().contains(a.param_hash));
    EXPECT_EQ(prism::gx::texture_cache().at(a.param_hash).tlut_param_hash, palette_hash);

    GXDestroyTlutCache(&palette);
    fifo::flush();
    EXPECT_FALSE(prism::gx::texture_cache().contains(a.param_hash));
    EXPECT_FALSE(prism::gx::palette_cache().contains(palette_hash));
    EXPECT_TRUE(draw_state.tluts[2].flags & 0x80);

    load_ci(b, g_c4, 8, 1, 2, 8, 8);
    bind(2);
    EXPECT_TRUE(bound(1));
    EXPECT_EQ(texture_binding_stats().conversions, 2u);
    EXPECT_FALSE(prism::gx::texture_cache().contains(b.param_hash));
}

TEST_F(GxTextureBinding, InvalidatingATextureMarksTheLoadedSlots) {
    GXTexObj obj;
    load(obj, g_i8[0], 1, 0);
    GXLoadTexObj(&obj, 1);
    fifo::flush();
    bind(1);
    const uint32_t hash = obj.param_hash;
    ASSERT_TRUE(prism::gx::texture_cache().contains(hash));
    GXDestroyTexObjCache(&obj);
    fifo::flush();
    EXPECT_FALSE(prism::gx::texture_cache().contains(hash));
    EXPECT_TRUE(draw_state.tex_maps[0].flags & 0x80);
    EXPECT_TRUE(draw_state.tex_maps[1].flags & 0x80);

    bind(2);
    EXPECT_TRUE(bound(1));
    EXPECT_EQ(texture_binding_stats().conversions, 2u);
    EXPECT_FALSE(prism::gx::texture_cache().contains(hash)) << "a marked slot is not cached";
}

TEST_F(GxTextureBinding, ChangedReplacementsConvertMemoryAgainAndKeepCopies) {
    GXTexObj memory, copied;
    load(memory, g_i8[0], 1, 0);
    copy_into(g_copy_target[1]);
    load(copied, g_copy_target[1], 1, 1);
    bind(3);
    const gfx::TextureHandle converted = bound(0);
    const gfx::TextureHandle copy = bound(1);
    ASSERT_TRUE(converted);
    ASSERT_EQ(copy, copy_at(g_copy_target[1]));
    EXPECT_EQ(texture_binding_stats().conversions, 1u);

    prism::gx::mark_replacements_changed();
    bind(3);
    EXPECT_EQ(texture_binding_stats().conversions, 2u);
    EXPECT_NE(bound(0), converted);
    EXPECT_EQ(bound(1), copy);
    EXPECT_TRUE(prism::gx::texture_cache().contains(memory.param_hash)) << "cached again";
}

TEST_F(GxTextureBinding, AColourIndexedMapWithoutAUsablePaletteBindsNothing) {
    GXTlutObj palette;
    load_palette(palette, g_palette[0], 4);
    GXTexObj obj;
    load_ci(obj, g_c8, 9, 0, 4);
    draw_state.tex_maps[0].tlut_name = 20;
    bind(1);
    EXPECT_FALSE(bound(0)) << "palette slot 20";
    EXPECT_EQ(draw_state.texture_binds[0].snapshot.format, 6u) << "no texture stands as RGBA8";
    EXPECT_EQ(draw_state.texture_binds[0].tlut_param_hash, 0u);

    draw_state.tex_maps[0].tlut_name = 4;
    draw_state.tluts[4].entries = 0;
    bind(1);
    EXPECT_FALSE(bound(0)) << "a palette of no entries";
    EXPECT_EQ(texture_binding_stats().conversions, 0u);
}

TEST_F(GxTextureBinding, TextureDataOutsideGameMemoryIsNeverRead) {
    // The host heap is not game memory: the map binds nothing and warns once.
    std::unique_ptr<uint8_t[]> heap(new uint8_t[32]());
    GXTexObj obj;
    load(obj, heap.get(), 1, 0);
    bind(1);
    bind(1);
    EXPECT_FALSE(bound(0));
    EXPECT_EQ(texture_binding_stats().conversions, 0u);
    const std::string want = fmt::format("bind_textures: texture data {:#x}+32 is not game memory",
                                         reinterpret_cast<uintptr_t>(heap.get()));
    EXPECT_EQ(lines_at(prism::LOG_WARNING), std::vector<std::string>{want});
}

TEST_F(GxTextureBinding, TheBoundSizeIsTheLevelsOfTheTexture) {
    // Max LOD 10 on an 8 x 8 texture names 11 levels; the chain has 4.
    GXTexObj obj;
    GXInitTexObj(&obj, g_i8_mips, 8, 8, 1, 0, 0, 1);
    GXInitTexObjLOD(&obj, 5, 1, 0.0f, 10.0f, 0.0f, 0, 0, 0);
    GXLoadTexObj(&obj, 0);
    fifo::flush();
    bind(1);
    EXPECT_EQ(draw_state.texture_binds[0].mip_count, 4u);
    ASSERT_TRUE(bound(0));
    EXPECT_EQ(bound(0)->mipCount, 4u);
    EXPECT_TRUE(lines_at(prism::LOG_WARNING).empty()) << "the need covers the 4 levels read";
}

TEST_F(GxTextureBinding, CacheEntriesUnusedFor600FramesAreReleased) {
    GXTexObj kept, dropped;
    load(dropped, g_i8[0], 1, 0);
    bind(1);
    load(kept, g_i8[1], 1, 0);
    bind(1);
    ASSERT_TRUE(prism::gx::texture_cache().contains(dropped.param_hash));
    auto next_frame = [] {
        gfx::finish();
        gfx::end_frame();
        ASSERT_TRUE(gfx::begin_frame());
    };
    for (int i = 0; i < 599; ++i) {
        next_frame();
        bind(1);
    }
    EXPECT_TRUE(prism::gx::texture_cache().contains(dropped.param_hash));
    next_frame();
    bind(1);
    EXPECT_FALSE(prism::gx::texture_cache().contains(dropped.param_hash));
    EXPECT_TRUE(prism::gx::texture_cache().contains(kept.param_hash)) << "still bound";
    const std::vector<std::string> debug = lines_at(prism::LOG_DEBUG);
    EXPECT_EQ(std::count(debug.begin(), debug.end(),
                         "texture cache: released 1 entries unused for 600 frames"),
              1);
}

TEST_F(GxTextureBinding, InvalidatingAnAddressDropsItsCopiesAndTheirConversions) {
    GXTlutObj palette;
    load_palette(palette, g_palette[0], 3);
    copy_into(g_copy_target[0]);
    GXTexObj obj;
    load_ci(obj, g_copy_target[0], 9, 0, 3);
    bind(1);
    const uint32_t hash = draw_state.tluts[3].param_hash;
    ASSERT_EQ(prism::gx::palette_cache().at(hash).conversions.size(), 1u);
    GXInvalidateTexData(g_copy_target[0]);
    fifo::flush();
    EXPECT_TRUE(draw_state.copies_by_address.empty());
    EXPECT_TRUE(draw_state.copy_textures.empty());
    EXPECT_TRUE(prism::gx::palette_cache().at(hash).conversions.empty());
}

TEST_F(GxTextureBinding, RebuiltTargetsDropCopiesConversionsAndCaches) {
    GXTlutObj palette;
    load_palette(palette, g_palette[0], 3);
    copy_into(g_copy_target[0]);
    GXTexObj ci, direct;
    load_ci(ci, g_copy_target[0], 9, 0, 3);
    load(direct, g_i8[0], 1, 1);
    bind(3);
    const uint32_t hash = draw_state.tluts[3].param_hash;
    ASSERT_EQ(prism::gx::palette_cache().at(hash).conversions.size(), 1u);
    ASSERT_FALSE(prism::gx::texture_cache().empty());

    // What the device layer calls when it makes the EFB targets again.
    prism::gx::shutdown();
    EXPECT_TRUE(draw_state.copies_by_address.empty());
    EXPECT_TRUE(draw_state.copy_textures.empty());
    EXPECT_TRUE(prism::gx::texture_cache().empty());
    EXPECT_TRUE(prism::gx::palette_cache().empty());

    // The bindings keep what they hold; another map with the same object no longer
    // finds it cached and converts it again.
    const uint64_t conversions = texture_binding_stats().conversions;
    load(direct, g_i8[0], 1, 2);
    bind(4);
    EXPECT_EQ(texture_binding_stats().conversions, conversions + 1);
}

// EFB copies into game memory that the heaps free: the copy is forgotten with the block,
// so a texture the game later places at that address converts its memory. The wipe frees
// its capture buffer this way.
class FreedCopies : public GxTextureBinding {
  protected:
    void SetUp() override {
        GxTextureBinding::SetUp();
        static const bool heaps = (game_heaps_setup(), true);
        (void)heaps;
    }
    // Copies into `block`, then checks that a texture there now binds the copy.
    void copy_and_bind(void* block) {
        copy_into(block);
        GXTexObj obj;
        load(obj, block, 1, 0, 64, 64);
        bind(1);
        ASSERT_TRUE(draw_state.copies_by_address.contains(reinterpret_cast<uintptr_t>(block)));
        ASSERT_EQ(bound(0), copy_at(block));
    }
    // After the free: no copy at the address, and a texture placed there converts memory.
    void expect_forgotten(void* block) {
        fifo::flush();
        EXPECT_FALSE(draw_state.copies_by_address.contains(reinterpret_cast<uintptr_t>(block)));
        auto* bytes = static_cast<uint8_t*>(KyMemDirectMalloc(HEAP_HEAP, 64));
        ASSERT_EQ(bytes, block) << "first fit hands the freed block out again";
        for (int i = 0; i < 32; ++i)
            bytes[i] = static_cast<uint8_t>(i * 3);
        const uint64_t conversions = texture_binding_stats().conversions;
        GXTexObj obj;
        load(obj, bytes, 1, 0);
        bind(1);
        ASSERT_TRUE(bound(0));
        EXPECT_EQ(bound(0)->width, 8u) << "the texture object's memory, not a copy";
        EXPECT_EQ(texture_binding_stats().conversions, conversions + 1);
        KyMemDirectFree(bytes);
    }
};

TEST_F(FreedCopies, AFreedBlockForgetsTheCopiesMadeIntoIt) {
    void* block = KyMemDirectMalloc(HEAP_HEAP, 64);
    ASSERT_NE(block, nullptr);
    copy_and_bind(block);
    KyMemDirectFree(block);
    expect_forgotten(block);
}

TEST_F(FreedCopies, AFreeByTagForgetsTheCopiesOfItsBlocks) {
    void* tagged = KyMemDirectMallocNum(HEAP_HEAP, 64, 0x4A42);
    void* kept = KyMemDirectMallocNum(HEAP_HEAP, 64, 0x4A43);
    ASSERT_TRUE(tagged && kept);
    copy_and_bind(tagged);
    copy_into(kept);
    KyMemDirectFreeNum(HEAP_HEAP, 0x4A42);
    fifo::flush();
    EXPECT_TRUE(draw_state.copies_by_address.contains(reinterpret_cast<uintptr_t>(kept)))
        << "a block of another tag keeps its copy";
    expect_forgotten(tagged);
    KyMemDirectFree(kept);
}

TEST_F(FreedCopies, AMovedReallocationForgetsTheCopiesOfTheOldBlock) {
    void* block = KyMemDirectMalloc(HEAP_HEAP, 64);
    void* after = KyMemDirectMalloc(HEAP_HEAP, 64); // the block cannot grow in place
    ASSERT_TRUE(block && after);
    copy_and_bind(block);
    void* moved = KyMemDirectRealloc(HEAP_HEAP, block, 4096);
    ASSERT_NE(moved, nullptr);
    ASSERT_NE(moved, block);
    fifo::flush();
    EXPECT_FALSE(draw_state.copies_by_address.contains(reinterpret_cast<uintptr_t>(block)));
    KyMemDirectFree(moved);
    KyMemDirectFree(after);
}

TEST_F(FreedCopies, HeapsMadeAgainForgetEveryCopyIntoTheOldOnes) {
    void* block = KyMemDirectMalloc(HEAP_HEAP, 64);
    ASSERT_NE(block, nullptr);
    copy_and_bind(block);
    KyMemHeapsInit();
    fifo::flush();
    EXPECT_FALSE(draw_state.copies_by_address.contains(reinterpret_cast<uintptr_t>(block)));
}

} // namespace

#include "graphics/frame/bind_group_cache.h"
#include "graphics/frame/frame_device.h"
#include "graphics/frame/frame_pushes.h"
#include "graphics/frame/frame_recording.h"
#include "graphics/frame/staging_ring.h"
#include "graphics/log.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>
#include <xxhash.h>

namespace gfx = prism::gfx;

namespace {

std::vector<std::string> g_log;

void capture_log(uint32_t, const char* module, const char* message, size_t length) {
    g_log.push_back(std::string(module) + " " + std::string(message, length));
}

// Pushes into a packet whose buffers own their memory, as between frames in tests.
class FrameBuffers : public ::testing::Test {
  protected:
    void SetUp() override {
        g_log.clear();
        prism::set_log_callback(capture_log);
        gfx::frame_device().uniform_alignment = 256;
        gfx::frame_device().storage_alignment = 32;
        auto& r = gfx::recording();
        r.packets[0].reset();
        r.packet = &r.packets[0];
        r.pass_index = gfx::kNoPass;
    }
    void TearDown() override {
        prism::set_log_callback(nullptr);
        auto& r = gfx::recording();
        r.packet = nullptr;
        r.packets[0].reset();
    }
    static gfx::FramePacket& packet() { return gfx::recording().packets[0]; }
};

} // namespace

TEST_F(FrameBuffers, PushesAlignAsAsked) {
    const uint32_t word = 0x11223344;
    EXPECT_EQ(gfx::push_uniform(&word, 4), gfx::Range(0, 4));
    EXPECT_EQ(gfx::push_uniform(&word, 4), gfx::Range(256, 4));
    EXPECT_EQ(packet().uniforms.size(), 260u);

    const uint8_t six[6] = {1, 2, 3, 4, 5, 6};
    EXPECT_EQ(gfx::push_verts(six, 6, 0), gfx::Range(0, 6));
    EXPECT_EQ(gfx::push_verts(six, 3, 0), gfx::Range(6, 3)) << "alignment 0 packs";
    EXPECT_EQ(gfx::push_verts(six, 2, 4), gfx::Range(12, 2));
    const uint8_t* v = packet().vertices.data();
    EXPECT_EQ(v[9], 0) << "the gap is zero";
    EXPECT_EQ(v[12], 1);

    EXPECT_EQ(gfx::push_storage(six, 1), gfx::Range(0, 1));
    EXPECT_EQ(gfx::push_storage(six, 1), gfx::Range(32, 1));
    EXPECT_EQ(gfx::push_indices(six, 2, 2), gfx::Range(0, 2));
    EXPECT_TRUE(g_log.empty());
}

TEST_F(FrameBuffers, BeginUniformReservesAnAlignedBlock) {
    const uint8_t byte = 7;
    gfx::push_uniform(&byte, 1);
    gfx::UniformWriter writer = gfx::begin_uniform(100);
    EXPECT_EQ(writer.offset, 256u);
    EXPECT_EQ(writer.reserved, 100u);
    EXPECT_EQ(writer.cursor, 0u);
    ASSERT_EQ(writer.staging, &packet().uniforms);
    EXPECT_EQ(writer.data, packet().uniforms.data() + 256);
    EXPECT_EQ(packet().uniforms.size(), 356u);

    struct Case {
        uint32_t size, aligned;
    } cases[] = {{1, 256}, {256, 256}, {257, 512}, {0, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(gfx::align_uniform(c.size), c.aligned) << c.size;
}

TEST_F(FrameBuffers, OwnedBuffersGrowAndBoundOnesDoNot) {
    gfx::ByteBuffer owned;
    gfx::Range range;
    const uint8_t bytes[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    ASSERT_TRUE(owned.append(bytes, 3, 0, range));
    EXPECT_EQ(owned.capacity(), 3u) << "a buffer without memory allocates exactly";
    ASSERT_TRUE(owned.append(bytes, 1, 0, range));
    EXPECT_EQ(owned.capacity(), 6u) << "then doubles";
    ASSERT_TRUE(owned.append(bytes, 10, 0, range));
    EXPECT_EQ(owned.capacity(), 14u) << "or grows to what is needed";
    EXPECT_TRUE(owned.owns_memory());

    uint8_t memory[8] = {};
    gfx::ByteBuffer bound;
    bound.bind(memory, sizeof memory);
    ASSERT_TRUE(bound.append(bytes, 8, 0, range));
    EXPECT_EQ(memory[7], 8);
    EXPECT_FALSE(bound.append(bytes, 1, 0, range));
    EXPECT_EQ(bound.size(), 8u) << "a refused append changes nothing";
    EXPECT_FALSE(bound.owns_memory());
}

TEST_F(FrameBuffers, ClearKeepsOwnedMemoryZeroedAndLetsBoundMemoryGo) {
    const uint8_t bytes[6] = {1, 2, 3, 4, 5, 6};
    gfx::Range range;
    gfx::ByteBuffer owned;
    ASSERT_TRUE(owned.append(bytes, 6, 0, range));
    const uint8_t* memory = owned.data();
    owned.clear(6);
    EXPECT_EQ(owned.size(), 0u);
    EXPECT_EQ(owned.data(), memory) << "its memory is kept";
    uint64_t offset = 1;
    ASSERT_TRUE(owned.reserve(4, 0, offset));
    EXPECT_EQ(offset, 0u);
    EXPECT_EQ(std::vector<uint8_t>(owned.data(), owned.data() + 6), std::vector<uint8_t>(6, 0))
        << "reserved bytes are zero again, and so is the rest";
    owned.clear(5);
    EXPECT_EQ(owned.data(), nullptr) << "more than the kept size is let go";
    EXPECT_EQ(owned.capacity(), 0u);

    uint8_t bound_memory[8] = {};
    gfx::ByteBuffer bound;
    bound.bind(bound_memory, sizeof bound_memory);
    ASSERT_TRUE(bound.append(bytes, 6, 0, range));
    bound.clear(1u << 20);
    EXPECT_EQ(bound.data(), nullptr) << "memory it does not own is never kept";
    EXPECT_EQ(bound_memory[5], 6) << "nor cleared";
}

TEST_F(FrameBuffers, PushesOutsideAFrameWarnAndReturnEmpty) {
    gfx::recording().packet = nullptr;
    const uint8_t byte = 1;
    EXPECT_EQ(gfx::push_storage(&byte, 1), gfx::Range());
    EXPECT_EQ(gfx::push_verts(&byte, 1, 0), gfx::Range());
    EXPECT_EQ(gfx::push_indices(&byte, 1, 0), gfx::Range());
    EXPECT_EQ(gfx::push_uniform(&byte, 1), gfx::Range());
    gfx::UniformWriter writer = gfx::begin_uniform(16);
    EXPECT_EQ(writer.staging, nullptr);
    EXPECT_EQ(writer.data, nullptr);
    EXPECT_EQ(g_log, (std::vector<std::string>{
                         "prism::gfx push_storage: called outside an active frame",
                         "prism::gfx push_verts: called outside an active frame",
                         "prism::gfx push_indices: called outside an active frame",
                         "prism::gfx push_uniform: called outside an active frame",
                         "prism::gfx begin_uniform: called outside an active frame",
                     }));
}

TEST_F(FrameBuffers, TextureRowsAreStagedAtA256BytePitch) {
    std::vector<uint8_t> rows(300);
    for (size_t i = 0; i < rows.size(); ++i)
        rows[i] = static_cast<uint8_t>(i);
    gfx::queue_texture_upload(rows.data(), 100, 3, {}, {25, 3, 1});
    ASSERT_EQ(packet().uploads.size(), 1u);
    const gfx::TextureUpload& up = packet().uploads[0];
    EXPECT_EQ(up.bytes_per_row, 100u);
    EXPECT_EQ(up.rows, 3u);
    EXPECT_EQ(up.staging_offset, 0u);
    EXPECT_FALSE(up.overflow);
    EXPECT_EQ(packet().texture_uploads.size(), 768u);
    const uint8_t* staged = packet().texture_uploads.data();
    EXPECT_EQ(staged[256], 100);
    EXPECT_EQ(staged[512 + 99], static_cast<uint8_t>(299));
    EXPECT_EQ(staged[100], 0) << "row padding stays zero";

    gfx::queue_texture_upload(rows.data(), 100, 1, {}, {25, 1, 1});
    EXPECT_EQ(packet().uploads[1].staging_offset, 768u);
}

// A region grows to at least double, a power of two, never past its limit; the layout
// puts the regions one after the other at 256-byte boundaries.
TEST(StagingSizes, GrowthAndLayout) {
    const struct {
        gfx::StagingRegionIndex region;
        uint64_t capacity, end, want;
    } cases[] = {
        {gfx::REGION_VERTEX, 0x40000, 0x40001, 0x80000},
        {gfx::REGION_VERTEX, 0x40000, 0x130000, 0x200000},
        {gfx::REGION_VERTEX, 0x400000, 0x400001, 0x500000},
        {gfx::REGION_INDEX, 0x10000, 0x100000, 0x100000},
        {gfx::REGION_UNIFORM, 0, 0x1234, 0x2000},
    };
    for (const auto& c : cases)
        EXPECT_EQ(gfx::staging_growth(c.region, c.capacity, c.end), c.want)
            << c.region << " " << c.capacity << " " << c.end;
    const gfx::StagingLayout l = gfx::staging_layout({0x40000, 100, 0x10000, 1, 0x100000});
    EXPECT_EQ(l.offset[1], 0x40000u);
    EXPECT_EQ(l.offset[2], 0x40100u);
    EXPECT_EQ(l.offset[3], 0x50100u);
    EXPECT_EQ(l.offset[4], 0x50200u);
    EXPECT_EQ(l.size[1], 100u);
    EXPECT_EQ(l.total, 0x150200u);
}

namespace {

struct Overflow {
    const char* name;
    uint64_t limit;
    gfx::Range (*push)(const void*, uint64_t);
    const char* message;
};

const Overflow kOverflows[] = {
    {"verts", 0x500000, [](const void* d, uint64_t n) { return gfx::push_verts(d, n, 0); },
     "push_verts: frame data exceeds the 5 MiB vertex staging region"},
    {"uniforms", 0x1800000 - 3840,
     [](const void* d, uint64_t n) { return gfx::push_uniform(d, n); },
     "push_uniform: frame data exceeds the 24 MiB uniform staging region"},
    {"indices", 0x100000, [](const void* d, uint64_t n) { return gfx::push_indices(d, n, 0); },
     "push_indices: frame data exceeds the 1 MiB index staging region"},
    {"storage", 0x800000, [](const void* d, uint64_t n) { return gfx::push_storage(d, n); },
     "push_storage: frame data exceeds the 8 MiB storage staging region"},
};

} // namespace

TEST_F(FrameBuffers, ARegionTakesExactlyItsSize) {
    for (const Overflow& o : kOverflows) {
        packet().reset();
        std::vector<uint8_t> data(o.limit);
        EXPECT_EQ(o.push(data.data(), o.limit).size(), o.limit) << o.name;
        EXPECT_EQ(o.push(data.data(), 0).size(), 0u) << o.name;
    }
    EXPECT_TRUE(g_log.empty());
}

using FrameBuffersDeathTest = FrameBuffers;

TEST_F(FrameBuffersDeathTest, OneByteOverARegionIsFatal) {
    for (const Overflow& o : kOverflows) {
        EXPECT_DEATH(
            {
                prism::set_log_callback(nullptr);
                std::vector<uint8_t> data(o.limit + 1);
                o.push(data.data(), 1);
                o.push(data.data(), o.limit);
            },
            o.message)
            << o.name;
    }
    EXPECT_DEATH(
        {
            prism::set_log_callback(nullptr);
            gfx::frame_device().uniform_alignment = 48;
            gfx::begin_uniform(4);
        },
        "begin_uniform: uniform alignment 48 is not a power of two");
    EXPECT_DEATH(
        {
            prism::set_log_callback(nullptr);
            gfx::begin_uniform(0x1800000 - 3840 + 1);
        },
        "begin_uniform: frame data exceeds the 24 MiB uniform staging region");
}

TEST(BindGroupCache, KeysIgnoreTheEntriesPadding) {
    WGPUBindGroupEntry clean, dirty;
    std::memset(&clean, 0, sizeof clean);
    std::memset(&dirty, 0xAB, sizeof dirty);
    for (WGPUBindGroupEntry* e : {&clean, &dirty}) {
        e->nextInChain = nullptr;
        e->binding = 1;
        e->buffer = nullptr;
        e->offset = 0;
        e->size = 16;
        e->sampler = nullptr;
        e->textureView = reinterpret_cast<WGPUTextureView>(0x1000);
    }
    WGPUBindGroupDescriptor a = WGPU_BIND_GROUP_DESCRIPTOR_INIT, b = a;
    a.layout = b.layout = reinterpret_cast<WGPUBindGroupLayout>(0x2000);
    a.entryCount = b.entryCount = 1;
    a.entries = &clean;
    b.entries = &dirty;
    b.label = {"other", 5};
    EXPECT_EQ(gfx::bind_group_key(a), gfx::bind_group_key(b));
    clean.binding = 2;
    EXPECT_NE(gfx::bind_group_key(a), gfx::bind_group_key(b));
}

// The key is XXH3-64 over the entries with their padding zeroed, seeded with the hash of
// {layout, entry count}: short and long entry lists alike.
TEST(BindGroupCache, KeysHashTheZeroPaddedEntriesSeededByLayoutAndCount) {
    for (const size_t count : {size_t{0}, size_t{1}, size_t{16}, size_t{17}, size_t{40}}) {
        // One more than used, so that no list is empty and its data never null.
        std::vector<WGPUBindGroupEntry> dirty(count + 1), clean(count + 1);
        std::memset(static_cast<void*>(dirty.data()), 0xCD, dirty.size() * sizeof dirty[0]);
        std::memset(static_cast<void*>(clean.data()), 0, clean.size() * sizeof clean[0]);
        for (size_t i = 0; i < count; ++i) {
            for (WGPUBindGroupEntry* e : {&dirty[i], &clean[i]}) {
                e->nextInChain = nullptr;
                e->binding = static_cast<uint32_t>(i);
                e->buffer = nullptr;
                e->offset = 8 * i;
                e->size = 64;
                e->sampler = reinterpret_cast<WGPUSampler>(0x3000 + 16 * i);
                e->textureView = reinterpret_cast<WGPUTextureView>(0x9000 + 16 * i);
            }
        }
        WGPUBindGroupDescriptor d = WGPU_BIND_GROUP_DESCRIPTOR_INIT;
        d.layout = reinterpret_cast<WGPUBindGroupLayout>(0x2000);
        d.entryCount = count;
        d.entries = dirty.data();
        const struct {
            const void* layout;
            uint64_t count;
        } head{d.layout, count};
        const uint64_t seed = XXH3_64bits(&head, sizeof head);
        EXPECT_EQ(gfx::bind_group_key(d),
                  XXH3_64bits_withSeed(clean.data(), count * sizeof(WGPUBindGroupEntry), seed))
            << count << " entries";
    }
}

// The walk of recorded command streams: command lengths, position loads, events on
// command boundaries, and streams the reader would refuse.
#include "tests/features/interp/fi_fixture.h"

using fi_test::Stream;

namespace {

class FiWalk : public FiFixture {};

const float kMatrix[12] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0};

TEST_F(FiWalk, AStreamOfFourCommandsWalksWithItsOneLoad) {
    Stream s;
    s.cp(0x50, 0x200).xf(0, kMatrix, 12).bp(0x40, 0x17).triangle();
    ASSERT_EQ(s.size(), 6u + 53 + 5 + 39);
    jbx_fi_tick_record* r = fi_test::record(s);
    fi_test::tag_model(7, 1);
    EXPECT_EQ(jbx_fi_seal_record(), 1);
    EXPECT_TRUE(r->walk_ok);
    ASSERT_EQ(r->load_count, 1u);
    EXPECT_EQ(r->loads[0], 11u);
    ASSERT_EQ(r->command_count, 4u);
    EXPECT_EQ(r->commands[1].words, 12u);
    EXPECT_EQ(r->commands[3].length, 39u);
    EXPECT_EQ(r->aligned_chunks, 1u);
}

struct BadStream {
    const char* name;
    Stream stream;
};

Stream padded(Stream s, size_t to) {
    while (s.size() < to)
        s.u8(0);
    return s;
}

TEST_F(FiWalk, StreamsTheReaderRefusesFailTheWalk) {
    const BadStream cases[] = {
        // 7 + 12 + 2 x 0x80000000 bytes wraps to 19 in 32 bits.
        {"indexed draw past the stream",
         padded(Stream().ext(0x0041).u8(0x90).u16(1).u32(0x80000000u), 40)},
        {"sized draw past the stream", padded(Stream().ext(0x0040).u8(0x90).u32(0xFFFFFFF0u), 40)},
        {"sized draw of part of a vertex", padded(Stream().ext(0x0040).u8(0x90).u32(5), 40)},
        {"indexed draw that is not of triangles", padded(Stream().ext(0x0041).u8(0x98), 40)},
        {"last command cut short", Stream().triangle().u8(0x90).u16(3).f32(1)},
        {"draw opcode 0x88", Stream().u8(0x88).u16(0)},
        {"draw opcode 0xC0", Stream().u8(0xC0).u16(0)},
        {"unknown opcode", Stream().u8(0x18)},
        {"unknown extension", Stream().ext(0x0042)},
        {"draw without attributes", Stream().cp(0x50, 0).u8(0x90).u16(1)},
    };
    for (const BadStream& c : cases) {
        SCOPED_TRACE(c.name);
        jbx_fi_tick_record* r = fi_test::record(c.stream);
        EXPECT_EQ(jbx_fi_seal_record(), 0);
        EXPECT_FALSE(r->walk_ok);
        EXPECT_FALSE(r->complete);
    }
}

TEST_F(FiWalk, EventsMustFallOnCommandBoundaries) {
    Stream head;
    head.xf(0, kMatrix, 12);
    Stream tail;
    tail.triangle();
    uint8_t desc[JBX_FI_ATTRS], count[JBX_FI_FORMATS][JBX_FI_ATTRS],
        type[JBX_FI_FORMATS][JBX_FI_ATTRS];
    fi_test::position_format(desc, count, type);

    // One event between two chunks, one at the end: both on a boundary.
    jbx_fi_tick_record* r = &g_fi.records[jbx_fi_begin_recording(desc, count, type)];
    jbx_fi_capture_chunk(head.bytes.data(), head.size(), nullptr);
    jbx_fi_record_depth_event(0, 0);
    jbx_fi_capture_chunk(tail.bytes.data(), tail.size(), nullptr);
    jbx_fi_record_depth_event(0, 1);
    fi_test::tag_model(3, 1);
    EXPECT_EQ(jbx_fi_seal_record(), 1);
    EXPECT_EQ(r->chunk_count, 2u);
    EXPECT_EQ(r->aligned_chunks, 2u);

    // A chunk that ends inside a command puts its event inside it.
    r = &g_fi.records[jbx_fi_begin_recording(desc, count, type)];
    jbx_fi_capture_chunk(head.bytes.data(), 20, nullptr);
    jbx_fi_record_depth_event(0, 0);
    jbx_fi_capture_chunk(head.bytes.data() + 20, head.size() - 20, nullptr);
    fi_test::tag_model(3, 1);
    EXPECT_EQ(jbx_fi_seal_record(), 0);
    EXPECT_FALSE(r->walk_ok);
}

TEST_F(FiWalk, TagsAndLoadsMustAgreeInNumber) {
    Stream s;
    s.pos_mtx(0, 1).pos_mtx(1, 2).triangle();
    jbx_fi_tick_record* r = fi_test::record(s);
    fi_test::tag_model(3, 1);
    EXPECT_EQ(jbx_fi_seal_record(), 0);
    EXPECT_TRUE(r->walk_ok);
    EXPECT_EQ(r->load_count, 2u);
    EXPECT_FALSE(r->complete);
}

TEST_F(FiWalk, VertexFormatLoadsChangeTheDrawSize) {
    // Format 1 set up as xy s16 positions (4 bytes a vertex) by a group A load.
    Stream s;
    s.cp(0x71, 0x0 | (3 << 1)).u8(0x91).u16(2).u32(0).u32(0).u8(0x00).u8(0x00);
    jbx_fi_tick_record* r = fi_test::record(s);
    EXPECT_EQ(jbx_fi_seal_record(), 1);
    ASSERT_EQ(r->command_count, 3u); // the two no-ops are one run
    EXPECT_EQ(r->commands[1].length, 3u + 2 * 4);
    EXPECT_EQ(r->commands[2].length, 2u);
}

TEST_F(FiWalk, ATickIsReplayedOnlyWhenItsDrawsKeepTheirSizeFromItsEndState) {
    // The draw comes before the load that halves format 0's vertices.
    Stream s;
    s.triangle().cp(0x70, 3 << 1);
    jbx_fi_tick_record* r = fi_test::record(s);
    ASSERT_EQ(jbx_fi_seal_record(), 1);
    uint8_t desc[JBX_FI_ATTRS], count[JBX_FI_FORMATS][JBX_FI_ATTRS],
        type[JBX_FI_FORMATS][JBX_FI_ATTRS];
    fi_test::position_format(desc, count, type);
    EXPECT_TRUE(jbx_fi_replay_sizes_agree(r, desc, count, type));
    count[0][9] = 0; // xy
    type[0][9] = 3;  // s16
    EXPECT_FALSE(jbx_fi_replay_sizes_agree(r, desc, count, type));
    // Set before the draw, the same end state changes nothing.
    Stream t;
    t.cp(0x70, 1 | 4 << 1).triangle().cp(0x70, 3 << 1);
    r = fi_test::record(t);
    ASSERT_EQ(jbx_fi_seal_record(), 1);
    EXPECT_TRUE(jbx_fi_replay_sizes_agree(r, desc, count, type));
}

} // namespace

// Vertex submission: draw headers, the writers' bytes, and how GXEnd closes a draw.
#include "tests/gx_front/gx_fixture.h"
#include "tests/gx_front/gx_stream_bytes.h"

#include <cmath>
#include <functional>
#include <limits>

namespace {
namespace fifo = prism::gx::fifo;
using gxtest::Bytes;
using gxtest::Stream;

class Vertex : public gxtest::FrontEnd {
  protected:
    // Format 0 with a position of three f32 (12 bytes), everything sent already.
    void position_f32_format() {
        GXClearVtxDesc();
        GXSetVtxAttrFmt(0, 9, 1, 4, 0);
        prism::gx::flush_dirty_state();
        fifo::reset();
    }
};

TEST_F(Vertex, AutomaticCountDrawIsSizedWhenItEnds) {
    position_f32_format();
    GXBegin(0x90, 0, GX_AUTO);
    for (int i = 0; i < 3; ++i)
        GXPosition3f32(1.0f + i, -2.0f, 0.5f);
    GXEnd();
    Stream want;
    want.u8(0x50).u8(0x00).u8(0x40).u8(0x90).u32(0x24);
    for (int i = 0; i < 3; ++i)
        want.f32(1.0f + i).f32(-2.0f).f32(0.5f);
    EXPECT_EQ(gxtest::hex(gxtest::fifo_bytes()), gxtest::hex(want.b));
}

TEST_F(Vertex, CountedDrawWritesTheCountBigEndian) {
    position_f32_format();
    gxtest::LogCapture log;
    GXBegin(0xB8, 5, 0x0102);
    EXPECT_EQ(gxtest::fifo_bytes(), (Bytes{0xBD, 0x01, 0x02}));
    GXEnd();
    EXPECT_EQ(gxtest::fifo_bytes(), (Bytes{0xBD, 0x00, 0x00})) << "no vertex was written";
    EXPECT_EQ(log.count("prism::gx: GXEnd: vertex data not evenly divisible: 0 bytes for 258 "
                        "vertices"),
              1);
}

TEST_F(Vertex, FewerVerticesThanCountedWarnAndTheCountBecomesTheWrittenOnes) {
    position_f32_format();
    gxtest::LogCapture log;
    GXBegin(0x90, 0, 4);
    for (int i = 0; i < 3; ++i)
        GXPosition3f32(0, 0, 0);
    GXEnd();
    EXPECT_EQ(log.count("prism::gx: GXEnd: vertex data not evenly divisible: 36 bytes for 4 "
                        "vertices"),
              1);
    Bytes bytes = gxtest::fifo_bytes();
    ASSERT_EQ(bytes.size(), 3u + 36u);
    EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 3), (Bytes{0x90, 0x00, 0x03}));
}

TEST_F(Vertex, APartialVertexIsDroppedFromAnAutomaticDraw) {
    position_f32_format();
    gxtest::LogCapture log;
    GXBegin(0x90, 0, GX_AUTO);
    GXPosition3f32(0, 0, 0);
    GXPosition2f32(0, 0);
    GXEnd();
    Stream want;
    want.ext(0x40).u8(0x90).u32(12).f32(0).f32(0).f32(0);
    EXPECT_EQ(gxtest::fifo_bytes(), want.b);
    EXPECT_EQ(log.all().size(), 1u);
}

// The draw's bytes take every road: the FIFO growing under them, a flush keeping the open
// draw, a display list. Wherever they went, GXEnd still knows the vertices were written
// last and cuts the partial one.
TEST_F(Vertex, APartialVertexIsCutWhereverTheDrawsBytesWent) {
    struct Case {
        const char* name;
        std::function<void()> before, middle;
        bool flushed;
    } cases[] = {
        {"the FIFO grows for the partial vertex",
         [] {
             // Room for the 8-byte header and three 3-byte vertices, nothing after them.
             const Bytes fill(fifo::capacity() - fifo::size() - 17, 0x00);
             fifo::append_raw(fill.data(), static_cast<uint32_t>(fill.size()));
         },
         [] {}, false},
        {"a flush keeps the open draw", [] {}, [] { fifo::flush(); }, true},
    };
    for (const Case& c : cases) {
        GXClearVtxDesc();
        GXSetVtxAttrFmt(0, 9, 1, 0, 0); // three u8
        prism::gx::flush_dirty_state();
        fifo::reset();
        gxtest::LogCapture log;
        c.before();
        const uint32_t header = fifo::size();
        GXBegin(0x90, 0, GX_AUTO);
        GXPosition3u8(1, 2, 3);
        c.middle();
        const uint32_t start = fifo::size() - 11;
        GXPosition3u8(4, 5, 6);
        GXPosition3u8(7, 8, 9);
        GXPosition2u8(10, 11);
        GXEnd();
        Stream want;
        want.ext(0x40).u8(0x90).u32(9);
        for (uint8_t i = 1; i <= 9; ++i)
            want.u8(i);
        const Bytes bytes = gxtest::fifo_bytes();
        ASSERT_EQ(bytes.size(), start + want.b.size()) << c.name;
        EXPECT_EQ(Bytes(bytes.begin() + start, bytes.end()), want.b) << c.name;
        EXPECT_EQ(start, c.flushed ? 0u : header) << c.name;
        EXPECT_EQ(log.count("prism::gx: GXEnd: vertex data not evenly divisible: 11 bytes for 3 "
                            "vertices"),
                  1)
            << c.name;
    }
    // A counted draw in a display list: cut to its whole vertices, and the count with it.
    fifo::reset();
    std::vector<uint8_t> list(32, 0xEE);
    GXBeginDisplayList(list.data(), 32);
    GXBegin(0x90, 0, 3);
    GXPosition3u8(1, 2, 3);
    GXPosition3u8(4, 5, 6);
    GXPosition2u8(7, 8);
    GXEnd();
    EXPECT_EQ(GXEndDisplayList(), 32u);
    Bytes want = {0x90, 0x00, 0x02, 1, 2, 3, 4, 5, 6};
    want.resize(32, 0);
    EXPECT_EQ(list, want);
    EXPECT_EQ(fifo::size(), 0u);
    // The same format changed to three f32: the next draw is cut by the new size.
    GXSetVtxAttrFmt(0, 9, 1, 4, 0);
    prism::gx::flush_dirty_state();
    fifo::reset();
    GXBegin(0x90, 0, 3);
    GXPosition3f32(1, 2, 3);
    GXPosition3u8(4, 5, 6);
    GXEnd();
    Stream cut;
    cut.u8(0x90).u16(1).f32(1).f32(2).f32(3);
    EXPECT_EQ(gxtest::fifo_bytes(), cut.b);
}

TEST_F(Vertex, ADrawFollowedByOtherCommandsStaysAsWritten) {
    position_f32_format();
    gxtest::LogCapture log;
    GXBegin(0x90, 0, 4);
    GXPosition3f32(0, 0, 0);
    GXInvalidateVtxCache(); // not a vertex: the draw cannot be cut any more
    GXEnd();
    Bytes bytes = gxtest::fifo_bytes();
    ASSERT_EQ(bytes.size(), 3u + 12u + 1u);
    EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 3), (Bytes{0x90, 0x00, 0x04}));
    EXPECT_EQ(log.count("prism::gx: GXEnd: vertex data not evenly divisible: 13 bytes for 4 "
                        "vertices"),
              1);
}

TEST_F(Vertex, EndWithoutBeginDoesNothing) {
    GXEnd();
    EXPECT_EQ(fifo::size(), 0u);
}

TEST_F(Vertex, BeginWithAPrimitiveStillOpenEndsItFirst) {
    position_f32_format();
    gxtest::LogCapture log;
    GXBegin(0x90, 0, GX_AUTO);
    GXPosition3f32(0, 0, 0);
    GXBegin(0xB8, 0, 1);
    GXPosition3f32(0, 0, 0);
    GXEnd();
    GXBegin(0x90, 0, 1);
    GXBegin(0x90, 0, 0);
    Stream want;
    want.ext(0x40).u8(0x90).u32(12).f32(0).f32(0).f32(0);
    want.u8(0xB8).u16(1).f32(0).f32(0).f32(0);
    want.u8(0x90).u16(0).u8(0x90).u16(0);
    EXPECT_EQ(gxtest::hex(gxtest::fifo_bytes()), gxtest::hex(want.b));
    EXPECT_EQ(log.count("prism::gx: GXBegin: previous primitive was never ended -- ended it"), 1)
        << "logged once";
}

TEST_F(Vertex, VertexDataOutsideAPrimitiveIsDropped) {
    gxtest::LogCapture log;
    GXPosition3f32(1, 2, 3);
    GXColor4u8(1, 2, 3, 4);
    EXPECT_EQ(fifo::size(), 0u);
    EXPECT_EQ(log.all().size(), 1u);
}

TEST_F(Vertex, BeginIgnoresAVertexFormatAboveSeven) {
    gxtest::LogCapture log;
    GXBegin(0x90, 8, 3);
    GXBegin(0x90, 9, 3);
    EXPECT_EQ(fifo::size(), 0u);
    EXPECT_EQ(log.count("prism::gx: GXBegin: vertex_format 8 is out of range, call ignored"), 1);
    EXPECT_EQ(log.all().size(), 1u) << "one warning per call name";
}

TEST_F(Vertex, EveryWriterAppendsItsComponentsBigEndian) {
    struct Case {
        const char* name;
        std::function<void()> write;
        Bytes bytes;
    };
    const Case cases[] = {
        {"GXPosition3f32", [] { GXPosition3f32(1.0f, -2.0f, 0.5f); },
         Stream().f32(1.0f).f32(-2.0f).f32(0.5f).b},
        {"GXPosition3u16",
         [] { GXPosition3u16(0x0102, 0x0304, 0xFFFF); },
         {1, 2, 3, 4, 0xFF, 0xFF}},
        {"GXPosition3s16", [] { GXPosition3s16(-1, 2, -32768); }, {0xFF, 0xFF, 0, 2, 0x80, 0}},
        {"GXPosition3u8", [] { GXPosition3u8(1, 2, 255); }, {1, 2, 255}},
        {"GXPosition3s8", [] { GXPosition3s8(-1, 2, -128); }, {0xFF, 2, 0x80}},
        {"GXPosition2f32", [] { GXPosition2f32(3.0f, -0.0f); }, Stream().f32(3.0f).f32(-0.0f).b},
        {"GXPosition2u16", [] { GXPosition2u16(0xABCD, 1); }, {0xAB, 0xCD, 0, 1}},
        {"GXPosition2s16", [] { GXPosition2s16(-2, 640); }, {0xFF, 0xFE, 0x02, 0x80}},
        {"GXPosition2u8", [] { GXPosition2u8(7, 8); }, {7, 8}},
        {"GXPosition2s8", [] { GXPosition2s8(-7, 8); }, {0xF9, 8}},
        {"GXPosition1x16", [] { GXPosition1x16(0x1234); }, {0x12, 0x34}},
        {"GXPosition1x8", [] { GXPosition1x8(0x99); }, {0x99}},
        {"GXNormal3f32", [] { GXNormal3f32(0.0f, 1.0f, -1.0f); },
         Stream().f32(0.0f).f32(1.0f).f32(-1.0f).b},
        {"GXNormal3s16", [] { GXNormal3s16(1, -1, 0x4000); }, {0, 1, 0xFF, 0xFF, 0x40, 0}},
        {"GXNormal3s8", [] { GXNormal3s8(64, -64, 0); }, {64, 0xC0, 0}},
        {"GXNormal1x16", [] { GXNormal1x16(0xFEDC); }, {0xFE, 0xDC}},
        {"GXNormal1x8", [] { GXNormal1x8(3); }, {3}},
        {"GXColor4f32", [] { GXColor4f32(1.0f, 0.5f, 0.0f, 2.0f); }, {0xFF, 0x7F, 0x00, 0xFE}},
        {"GXColor4f32 negative",
         [] { GXColor4f32(-1.0f, -0.001f, 0.999f, 1.5f); },
         {0x01, 0x00, 0xFE, 0x7E}},
        {"GXColor4f32 NaN and out of range",
         [] {
             GXColor4f32(std::numeric_limits<float>::quiet_NaN(), 1e30f,
                         -std::numeric_limits<float>::infinity(), 257.0f);
         },
         {0x00, 0x00, 0x00, 0xFF}},
        {"GXColor4u8", [] { GXColor4u8(1, 2, 3, 4); }, {1, 2, 3, 4}},
        {"GXColor3u8", [] { GXColor3u8(9, 8, 7); }, {9, 8, 7}},
        {"GXColor1u32", [] { GXColor1u32(0x11223344); }, {0x11, 0x22, 0x33, 0x44}},
        {"GXColor1u16", [] { GXColor1u16(0xF800); }, {0xF8, 0x00}},
        {"GXColor1x16", [] { GXColor1x16(0x0203); }, {2, 3}},
        {"GXColor1x8", [] { GXColor1x8(5); }, {5}},
        {"GXTexCoord2f32", [] { GXTexCoord2f32(0.25f, 1.0f); }, Stream().f32(0.25f).f32(1.0f).b},
        {"GXTexCoord2u16", [] { GXTexCoord2u16(1, 0x8000); }, {0, 1, 0x80, 0}},
        {"GXTexCoord2s16", [] { GXTexCoord2s16(-1, 1); }, {0xFF, 0xFF, 0, 1}},
        {"GXTexCoord2u8", [] { GXTexCoord2u8(1, 2); }, {1, 2}},
        {"GXTexCoord2s8", [] { GXTexCoord2s8(-1, -2); }, {0xFF, 0xFE}},
        {"GXTexCoord1f32", [] { GXTexCoord1f32(-4.0f); }, Stream().f32(-4.0f).b},
        {"GXTexCoord1u16", [] { GXTexCoord1u16(0x0A0B); }, {0x0A, 0x0B}},
        {"GXTexCoord1s16", [] { GXTexCoord1s16(-256); }, {0xFF, 0x00}},
        {"GXTexCoord1u8", [] { GXTexCoord1u8(200); }, {200}},
        {"GXTexCoord1s8", [] { GXTexCoord1s8(-3); }, {0xFD}},
        {"GXTexCoord1x16", [] { GXTexCoord1x16(0x0304); }, {3, 4}},
        {"GXTexCoord1x8", [] { GXTexCoord1x8(6); }, {6}},
    };
    for (const Case& c : cases) {
        fifo::reset();
        GXBegin(0x80, 7, GX_AUTO);
        const uint32_t start = fifo::size();
        c.write();
        EXPECT_EQ(gxtest::hex(gxtest::fifo_bytes(start)), gxtest::hex(c.bytes)) << c.name;
        GXEnd();
    }
}

// The same vertex written again and again where the writers have no room: every copy
// lands, and the draw is still cut to its whole vertices.
TEST_F(Vertex, RepeatedEqualVerticesAllLandOnEveryRoad) {
    struct Case {
        const char* name;
        bool display_list;
        uint32_t fill; // bytes left free before the draw header when growing
    } cases[] = {{"a display list", true, 0}, {"the FIFO growing mid-draw", false, 3 + 4 * 3}};
    for (const Case& c : cases) {
        GXClearVtxDesc();
        GXSetVtxAttrFmt(0, 9, 1, 0, 0); // three u8
        prism::gx::flush_dirty_state();
        fifo::reset();
        std::vector<uint8_t> list(64, 0xEE);
        if (c.display_list) {
            GXBeginDisplayList(list.data(), 64);
        } else {
            const Bytes fill(fifo::capacity() - fifo::size() - c.fill, 0x00);
            fifo::append_raw(fill.data(), static_cast<uint32_t>(fill.size()));
        }
        const uint32_t header = fifo::size();
        gxtest::LogCapture log;
        GXBegin(0x90, 0, 9);
        for (int i = 0; i < 9; ++i)
            GXPosition3u8(4, 5, 6);
        GXPosition1x8(7);
        GXEnd();
        Bytes want = {0x90, 0x00, 0x09};
        for (int i = 0; i < 9; ++i)
            want.insert(want.end(), {4, 5, 6});
        if (c.display_list) {
            EXPECT_EQ(GXEndDisplayList(), 32u) << c.name;
            want.resize(32, 0);
            want.resize(64, 0xEE);
            EXPECT_EQ(list, want) << c.name;
        } else {
            EXPECT_EQ(gxtest::fifo_bytes(header), want) << c.name;
        }
        EXPECT_EQ(log.count("prism::gx: GXEnd: vertex data not evenly divisible: 28 bytes for 9 "
                            "vertices"),
                  1)
            << c.name;
    }
}

// A builder's run of index words lands as the writers' calls of the same words do: in a
// list with room for it, in the FIFO, and in a list too small for it (dropped either way).
TEST_F(Vertex, ARunOfWordsLandsAsItsWritersWould) {
    const uint16_t words[9] = {1, 0x0203, 0xFFFF, 4, 5, 0x8006, 7, 8, 0x0900};
    struct Case {
        const char* name;
        bool display_list;
        uint32_t list_room; // bytes of the list written before the draw
    } cases[] = {{"a list with room", true, 0}, {"the FIFO", false, 0}, {"a full list", true, 24}};
    for (const Case& c : cases) {
        struct Result {
            uint32_t size;
            Bytes bytes;
        };
        auto draw = [&](bool run) {
            GXClearVtxDesc();
            GXSetVtxAttrFmt(0, 9, 1, 2, 0); // three u16
            prism::gx::flush_dirty_state();
            fifo::reset();
            std::vector<uint8_t> list(32, 0xEE);
            if (c.display_list) {
                GXBeginDisplayList(list.data(), 32);
                const Bytes before(c.list_room, 0x00);
                fifo::append_raw(before.data(), static_cast<uint32_t>(before.size()));
            }
            const uint32_t header = fifo::size();
            GXBegin(0x90, 0, 3);
            if (run)
                fifo::write_vertex_words(words, 9);
            else
                for (int v = 0; v < 3; ++v)
                    GXPosition3u16(words[3 * v], words[3 * v + 1], words[3 * v + 2]);
            GXEnd();
            if (!c.display_list)
                return Result{0, gxtest::fifo_bytes(header)};
            const uint32_t size = GXEndDisplayList();
            return Result{size, size ? list : Bytes{}};
        };
        const Result writers = draw(false), run = draw(true);
        EXPECT_EQ(run.size, writers.size) << c.name;
        EXPECT_EQ(gxtest::hex(run.bytes), gxtest::hex(writers.bytes)) << c.name;
        EXPECT_EQ(writers.size, c.display_list && !c.list_room ? 32u : 0u) << c.name;
        if (!c.display_list) {
            EXPECT_EQ(writers.bytes.size(), 3u + 18u);
        }
    }
}

TEST_F(Vertex, RawWritersAppendOneValueEachWhereverTheyAreCalled) {
    GXCmd1u8(0x61);
    GXCmd1u16(0x0102);
    GXCmd1u32(0x03040506);
    GXParam1u8(7);
    GXParam1u16(0x0809);
    GXParam1u32(0x0A0B0C0D);
    GXParam1s8(-1);
    GXParam1s16(-2);
    GXParam1s32(-3);
    GXCmd1u64(0x1122334455667788ull);
    GXParam1f32(1.0f);
    GXParam3f32(1.0f, 2.0f, 3.0f);
    GXParam4f32(-1.0f, 0.0f, 0.5f, 4.0f);
    Stream want;
    want.u8(0x61).u16(0x0102).u32(0x03040506).u8(7).u16(0x0809).u32(0x0A0B0C0D);
    want.u8(0xFF).u16(0xFFFE).u32(0xFFFFFFFD).u64(0x1122334455667788ull).f32(1.0f);
    want.f32(1.0f).f32(2.0f).f32(3.0f).f32(-1.0f).f32(0.0f).f32(0.5f).f32(4.0f);
    EXPECT_EQ(gxtest::fifo_bytes(), want.b);
}

} // namespace

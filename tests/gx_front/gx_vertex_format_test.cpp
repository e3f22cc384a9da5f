// Vertex descriptor, attribute formats, arrays and texture-coordinate generators.
#include "graphics/gx_front/gx_vertex_size.h"
#include "tests/gx_front/gx_fixture.h"
#include "tests/gx_front/gx_stream_bytes.h"

namespace {
namespace fifo = prism::gx::fifo;
using gxtest::Bytes;
using gxtest::Stream;
using prism::gx::shadow_state;

class VertexFormat : public gxtest::FrontEnd {};

uint32_t desc(uint32_t attr) {
    uint32_t type = 99;
    GXGetVtxDesc(attr, &type);
    return type;
}

TEST_F(VertexFormat, FormatsSetBeforeAPrimitiveAreSentAtItsBeginInFormatOrder) {
    GXSetVtxAttrFmt(5, 13, 1, 4, 0);
    GXSetVtxAttrFmt(1, 9, 1, 3, 7);
    GXSetVtxAttrFmt(5, 9, 0, 2, 0);
    EXPECT_EQ(fifo::size(), 0u) << "deferred to the next primitive";
    GXBegin(0x90, 1, 0);
    const uint32_t a1 = 1u << 30 | 1 | 3 << 1 | 7 << 4;
    const uint32_t a5 = 1u << 30 | 0 | 2 << 1 | 1 << 21 | 4 << 22;
    Stream want;
    want.cp(0x71, a1).cp(0x81, 1u << 31).cp(0x91, 0);
    want.cp(0x75, a5).cp(0x85, 1u << 31).cp(0x95, 0);
    want.u8(0x91).u16(0);
    EXPECT_EQ(gxtest::hex(gxtest::fifo_bytes()), gxtest::hex(want.b));
    GXEnd();
    fifo::reset();
    GXBegin(0x90, 1, 0);
    EXPECT_EQ(gxtest::fifo_bytes(), (Bytes{0x91, 0, 0})) << "sent once";
}

TEST_F(VertexFormat, DescriptorGoesOutAsTwoCpWritesAndTheXfCounts) {
    GXClearVtxDesc();
    GXSetVtxDesc(0, 1);
    GXSetVtxDesc(10, 1);
    GXSetVtxDesc(11, 2);
    GXSetVtxDesc(12, 1);
    GXSetVtxDesc(13, 3);
    GXSetVtxDesc(20, 1);
    GXBegin(0x80, 0, 0);
    const uint32_t lo = 1 | 1 << 9 | 1 << 11 | 2 << 13 | 1 << 15;
    const uint32_t hi = 3 | 1 << 14;
    Stream want;
    want.cp(0x50, lo).cp(0x60, hi).xf(0x1008, 2 | 1 << 2 | 2 << 4).u8(0x80).u16(0);
    EXPECT_EQ(gxtest::hex(gxtest::fifo_bytes()), gxtest::hex(want.b));
}

TEST_F(VertexFormat, NormalAndNbtShareOneDescriptorField) {
    GXClearVtxDesc();
    GXSetVtxDesc(10, 1);
    GXSetVtxDesc(25, 3);
    EXPECT_EQ(prism::gx::get_field(shadow_state.vcd_lo, 11, 2), 3u);
    EXPECT_EQ(desc(10), 3u);
    EXPECT_EQ(desc(25), 3u);
    GXSetVtxDesc(25, 0);
    EXPECT_EQ(desc(10), 3u) << "the normal is still present with the last non-none type";
    EXPECT_EQ(desc(25), 0u);
    GXClearVtxDesc();
    EXPECT_EQ(desc(10), 0u);
    EXPECT_EQ(desc(9), 1u) << "position direct";
    EXPECT_EQ(shadow_state.nrm_type, 3u);
    GXSetVtxDesc(10, 0);
    EXPECT_EQ(prism::gx::get_field(shadow_state.vcd_lo, 11, 2), 0u);
    EXPECT_EQ(desc(21), 0u);
    EXPECT_EQ(desc(255), 0u);
}

TEST_F(VertexFormat, DescriptorListsReadBackEveryAttribute) {
    GXClearVtxDesc();
    const GXVtxDescList set[] = {{11, 1}, {14, 2}, {25, 3}, {255, 0}};
    GXSetVtxDescv(set);
    GXVtxDescList got[23];
    got[22].type = 0xDEAD;
    GXGetVtxDescv(got);
    for (uint32_t a = 0; a <= 20; ++a) {
        EXPECT_EQ(got[a].attr, a);
        const uint32_t want = a == 9 ? 1 : a == 11 ? 1 : a == 14 ? 2 : 0;
        EXPECT_EQ(got[a].type, want) << a;
    }
    EXPECT_EQ(got[21].attr, 25u);
    EXPECT_EQ(got[21].type, 3u);
    EXPECT_EQ(got[22].attr, 255u);
    EXPECT_EQ(got[22].type, 0xDEADu) << "not written";
}

TEST_F(VertexFormat, AttributeFormatsReadBackAsTheyWereSet) {
    struct Case {
        uint32_t attr, count, type;
        uint8_t frac;
        uint32_t want_count, want_type;
        uint8_t want_frac;
    } cases[] = {
        {9, 1, 4, 0, 1, 4, 0},    {9, 0, 3, 12, 0, 3, 12},  {10, 2, 3, 0, 2, 3, 14},
        {10, 1, 1, 0, 1, 1, 6},   {10, 0, 4, 0, 0, 4, 0},   {25, 1, 3, 0, 1, 3, 14},
        {11, 1, 5, 0, 1, 5, 0},   {12, 0, 0, 0, 0, 0, 0},   {13, 1, 2, 15, 1, 2, 15},
        {14, 1, 4, 3, 1, 4, 3},   {15, 0, 1, 31, 0, 1, 31}, {16, 1, 3, 8, 1, 3, 8},
        {17, 1, 2, 9, 1, 2, 9},   {18, 1, 4, 1, 1, 4, 1},   {19, 0, 3, 2, 0, 3, 2},
        {20, 1, 1, 30, 1, 1, 30}, {5, 1, 4, 3, 1, 0, 0},    {22, 1, 4, 3, 1, 0, 0},
    };
    for (const Case& c : cases) {
        GXSetVtxAttrFmt(2, c.attr, c.count, c.type, c.frac);
        uint32_t count, type;
        uint8_t frac;
        GXGetVtxAttrFmt(2, c.attr, &count, &type, &frac);
        EXPECT_EQ(count, c.want_count) << c.attr;
        EXPECT_EQ(type, c.want_type) << c.attr;
        EXPECT_EQ(frac, c.want_frac) << c.attr;
    }
    EXPECT_EQ(shadow_state.vat_a[2] >> 31, 0u) << "the last normal count was 1";
    GXSetVtxAttrFmt(2, 10, 2, 3, 0);
    EXPECT_EQ(shadow_state.vat_a[2] & (1u << 9 | 1u << 31), 1u << 9 | 1u << 31);
    EXPECT_EQ(prism::gx::get_field(shadow_state.vat_a[2], 10, 3), 3u);
    GXVtxAttrFmtList list[13];
    GXGetVtxAttrFmtv(2, list);
    EXPECT_EQ(list[1].attr, 10u);
    EXPECT_EQ(list[1].cnt, 2u);
    EXPECT_EQ(list[12].attr, 255u);
}

TEST_F(VertexFormat, FormatIndexAboveSevenIsIgnoredWithOneWarning) {
    gxtest::LogCapture log;
    const uint32_t before = shadow_state.dirty;
    GXSetVtxAttrFmt(8, 9, 1, 4, 0);
    GXSetVtxAttrFmt(200, 9, 1, 4, 0);
    EXPECT_EQ(shadow_state.dirty, before);
    EXPECT_EQ(
        log.count("prism::gx: GXSetVtxAttrFmt: vertex_format 8 is out of range, call ignored"), 1);
    EXPECT_EQ(log.all().size(), 1u);
}

TEST_F(VertexFormat, ArraysWriteTheirHostAddressSizeAndStride) {
    static const uint8_t data[64] = {};
    const uint64_t address = reinterpret_cast<uintptr_t>(data);
    GXSetArray(25, data, 1200, 12, 1);
    GXSetArray(9, data, 64, 6, 0);
    GXSetArray(24, data, 0, 0xFF, 0);
    Stream want;
    want.ext(0x0011).u64(address).u32(1200).u8(1).cp(0xB1, 12);
    want.ext(0x0010).u64(address).u32(64).u8(0).cp(0xB0, 6);
    want.ext(0x001F).u64(address).u32(0).u8(0).cp(0xBF, 0xFF);
    EXPECT_EQ(gxtest::hex(gxtest::fifo_bytes()), gxtest::hex(want.b));
}

TEST_F(VertexFormat, ArrayAttributeOutsideNineToTwentyFiveIsIgnored) {
    gxtest::LogCapture log;
    GXSetArray(8, nullptr, 0, 0, 0);
    GXSetArray(26, nullptr, 0, 0, 0);
    EXPECT_EQ(fifo::size(), 0u);
    EXPECT_EQ(log.count("prism::gx: GXSetArray: attribute 8 is out of range, call ignored"), 1);
    EXPECT_EQ(log.all().size(), 1u);
}

TEST_F(VertexFormat, TexCoordGeneratorsWriteTheirWordsAndTheMatrixIndex) {
    struct Case {
        uint32_t coord, func, src, mtx;
        uint8_t normalize;
        uint32_t post;
        uint32_t word, post_word;
    } cases[] = {
        {3, 0, 0, 30, 1, 64, 0x06, 0x100},
        {0, 1, 4, 60, 0, 125, 5 << 7, 61},
        {1, 10, 20, 60, 0, 125, 0x130, 61},
        {2, 10, 19, 60, 0, 125, 0x120, 61},
        {4, 2, 13, 33, 0, 70, 5 << 7 | 0x10 | 1 << 12, 6},
        {5, 9, 18, 36, 1, 80, 5 << 7 | 0x10 | 7 << 15 | 6 << 12, 16 | 0x100},
        {6, 1, 21, 39, 0, 64, 5 << 7, 0},
        {7, 0, 2, 42, 0, 64, 3 << 7 | 1 << 2 | 2, 0},
        {0, 11, 4, 60, 0, 64, 0, 0},
    };
    for (const Case& c : cases) {
        fifo::reset();
        GXSetTexCoordGen2(c.coord, c.func, c.src, c.mtx, c.normalize, c.post);
        uint32_t a = shadow_state.mat_idx_a, b = shadow_state.mat_idx_b;
        if (c.coord <= 3)
            EXPECT_EQ(prism::gx::get_field(a, 6 * (c.coord + 1), 6), c.mtx);
        else
            EXPECT_EQ(prism::gx::get_field(b, c.coord == 7 ? 18 : 6 * (c.coord - 4), 6), c.mtx);
        Stream want;
        want.xf(0x1040 + c.coord, c.word).xf(0x1050 + c.coord, c.post_word);
        if (c.coord <= 3)
            want.cp(0x30, a).xf(0x1018, a);
        else
            want.cp(0x40, b).xf(0x1019, b);
        EXPECT_EQ(gxtest::hex(gxtest::fifo_bytes()), gxtest::hex(want.b)) << c.coord;
    }
}

TEST_F(VertexFormat, LineWidthAndPointSizeShareOneRegister) {
    GXSetLineWidth(9, 3);
    GXSetPointSize(12, 5);
    const uint32_t word = 0x22u << 24 | 9 | 12 << 8 | 3 << 16 | 5 << 19;
    Stream want;
    want.bp(0x22, 9 | 6 << 8 | 3 << 16).bp(0x22, word & 0xFFFFFF);
    EXPECT_EQ(gxtest::fifo_bytes(), want.b);
    uint8_t v;
    uint32_t offset;
    GXGetLineWidth(&v, &offset);
    EXPECT_EQ(v, 9);
    EXPECT_EQ(offset, 3u);
    GXGetPointSize(&v, &offset);
    EXPECT_EQ(v, 12);
    EXPECT_EQ(offset, 5u);
}

TEST(VertexSize, AttributesAreSizedByTypeCountAndComponent) {
    using prism::gx::attribute_size;
    struct Case {
        uint32_t attr, desc, count, type;
        int size;
    } cases[] = {
        {0, 1, 0, 0, 1},  {4, 3, 0, 0, 2},  {9, 1, 0, 3, 4},   {9, 1, 1, 4, 12},  {9, 2, 1, 4, 1},
        {9, 3, 1, 4, 2},  {10, 1, 0, 1, 3}, {10, 1, 1, 3, 18}, {10, 1, 2, 4, 36}, {10, 2, 2, 4, 3},
        {10, 3, 2, 4, 6}, {10, 3, 1, 4, 2}, {11, 1, 0, 0, 2},  {11, 1, 1, 1, 3},  {11, 1, 1, 2, 4},
        {12, 1, 1, 3, 2}, {12, 1, 1, 4, 3}, {12, 1, 1, 5, 4},  {13, 1, 0, 4, 4},  {20, 1, 1, 2, 4},
        {9, 1, 2, 4, -1}, {9, 1, 0, 5, -1}, {11, 1, 1, 6, -1}, {13, 0, 9, 9, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(attribute_size(c.attr, c.desc, c.count, c.type), c.size)
            << c.attr << " " << c.desc << " " << c.count << " " << c.type;
}

} // namespace

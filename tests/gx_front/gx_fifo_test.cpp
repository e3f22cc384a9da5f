// The command FIFO: growth, flush with the capture hook, display lists.
#include "graphics/gx_back/draw_state.h"
#include "tests/gx_front/gx_fixture.h"
#include "tests/gx_front/gx_stream_bytes.h"

#include <cstring>

namespace {
namespace fifo = prism::gx::fifo;
using gxtest::Bytes;
using gxtest::Stream;
using prism::gx::draw_state;

class Fifo : public gxtest::FrontEnd {};

TEST_F(Fifo, GrowsToTwiceItsCapacityOrToWhatOneAppendNeeds) {
    struct Case {
        uint32_t append, capacity;
    } cases[] = {{0, 65536}, {65536, 65536}, {65537, 131072}, {70000, 131072}, {200000, 200000}};
    for (const Case& c : cases) {
        fifo::init();
        EXPECT_EQ(fifo::capacity(), 65536u);
        std::vector<uint8_t> bytes(c.append, 0xAB);
        fifo::append_raw(bytes.data(), c.append);
        EXPECT_EQ(fifo::capacity(), c.capacity) << c.append;
        ASSERT_EQ(fifo::size(), c.append);
        EXPECT_EQ(gxtest::fifo_bytes(), bytes);
    }
}

TEST_F(Fifo, AFifoThatWouldPassOneGibibyteIsFatal) {
    uint8_t byte = 0;
    fifo::append_raw(&byte, 1);
    EXPECT_DEATH(fifo::append_raw(&byte, 0x40000000u),
                 "fifo: cannot grow the command FIFO to 1073741825 bytes");
}

TEST_F(Fifo, PatchOutsideTheWrittenBytesIsFatal) {
    Stream s;
    s.u32(0).u32(0);
    fifo::append_raw(s.b.data(), 8);
    fifo::patch_u32(4, 0x01020304);
    EXPECT_EQ(gxtest::fifo_bytes(), (Bytes{0, 0, 0, 0, 1, 2, 3, 4}));
    EXPECT_DEATH(fifo::patch_u32(5, 1),
                 "fifo::patch_u32: invalid patch offset 5 \\(buffer size 8\\)");
    EXPECT_DEATH(fifo::patch_u32(0xFFFFFFFE, 1), "invalid patch offset 4294967294");
}

struct HookCalls {
    int calls = 0;
    Bytes seen;
    Bytes append;
    bool flush_inside = false;
};

void record_hook(const uint8_t* data, uint64_t size, void* user) {
    auto* h = static_cast<HookCalls*>(user);
    ++h->calls;
    h->seen.assign(data, data + size);
    if (h->flush_inside)
        fifo::flush(); // returns at once: a flush is running
    // Enough to move the buffer, so the flush must read it again.
    if (!h->append.empty())
        fifo::append_raw(h->append.data(), static_cast<uint32_t>(h->append.size()));
}

TEST_F(Fifo, FlushOfAnEmptyFifoCallsNeitherHookNorDecoder) {
    HookCalls h;
    fifo::set_capture_hook(record_hook, &h);
    draw_state.arrays[9].uploaded = 5;
    fifo::flush();
    EXPECT_EQ(h.calls, 0);
    EXPECT_EQ(draw_state.arrays[9].uploaded, 5u) << "nothing decoded";
}

TEST_F(Fifo, FlushHandsTheBytesToTheHookThenTheDecoderWithWhatTheHookAppended) {
    HookCalls h;
    h.append.assign(100000, 0x00);
    h.append[0] = 0x48;
    h.flush_inside = true;
    fifo::set_capture_hook(record_hook, &h);
    const uint8_t nops[2] = {0, 0};
    fifo::append_raw(nops, 2);
    draw_state.arrays[9].uploaded = 5;
    fifo::flush();
    EXPECT_EQ(h.calls, 1);
    EXPECT_EQ(h.seen, (Bytes{0, 0}));
    EXPECT_EQ(draw_state.arrays[9].uploaded, 0u) << "the hook's 0x48 was decoded";
    EXPECT_EQ(fifo::size(), 0u);
}

TEST_F(Fifo, FlushWithAnOpenPrimitiveKeepsItAsTheStartOfTheEmptiedFifo) {
    GXClearVtxDesc();
    GXSetVtxAttrFmt(0, 9, 1, 4, 0);
    GXInvalidateVtxCache();
    GXBegin(0x90, 0, GX_AUTO);
    const Bytes before_draw = gxtest::fifo_bytes();
    const uint32_t header = static_cast<uint32_t>(before_draw.size()) - 8;
    GXPosition3f32(1, 2, 3);
    HookCalls h;
    fifo::set_capture_hook(record_hook, &h);
    fifo::flush();
    EXPECT_EQ(h.seen, Bytes(before_draw.begin(), before_draw.begin() + header))
        << "only the bytes before the draw header are decoded";
    fifo::set_capture_hook(nullptr, nullptr);
    GXPosition3f32(4, 5, 6);
    GXPosition3f32(7, 8, 9);
    GXEnd();
    Stream want;
    want.ext(0x0040).u8(0x90).u32(36);
    for (int i = 1; i <= 9; ++i)
        want.f32(static_cast<float>(i));
    EXPECT_EQ(gxtest::fifo_bytes(), want.b);
}

TEST_F(Fifo, DisplayListIsPaddedWithZeroBytesToAMultipleOf32) {
    struct Case {
        uint32_t written, capacity, size;
    } cases[] = {{70, 96, 96}, {64, 64, 64}, {64, 96, 64}, {1, 32, 32}, {70, 80, 80}};
    for (const Case& c : cases) {
        std::vector<uint8_t> list(c.capacity, 0xEE);
        GXBeginDisplayList(list.data(), c.capacity);
        std::vector<uint8_t> bytes(c.written, 0x48);
        fifo::append_raw(bytes.data(), c.written);
        EXPECT_EQ(fifo::size(), 0u) << "the FIFO does not grow while a list records";
        EXPECT_EQ(GXEndDisplayList(), c.size) << c.written << " in " << c.capacity;
        bytes.resize(c.size, 0);
        bytes.resize(c.capacity, 0xEE);
        EXPECT_EQ(list, bytes);
    }
}

TEST_F(Fifo, AnAppendThatDoesNotFitDropsTheWholeList) {
    gxtest::LogCapture log;
    std::vector<uint8_t> list(96, 0xEE);
    GXBeginDisplayList(list.data(), 96);
    std::vector<uint8_t> bytes(46, 0x48);
    fifo::append_raw(bytes.data(), 46);
    std::vector<uint8_t> big(100, 0x48);
    fifo::append_raw(big.data(), 100);
    fifo::append_raw(bytes.data(), 10); // would fit, but the list already has a hole
    EXPECT_EQ(GXEndDisplayList(), 0u);
    EXPECT_EQ(log.count("prism::gx::fifo: display list overflow: the 96-byte buffer is too small "
                        "-- list dropped"),
              1);
    EXPECT_EQ(list[46], 0xEE) << "nothing landed after the dropped append";
}

TEST_F(Fifo, CallingAListCopiesItInlineIntoTheFifoOrTheListBeingRecorded) {
    const uint8_t called[4] = {0x48, 0x00, 0x48, 0x00};
    GXCallDisplayList(called, 4);
    EXPECT_EQ(gxtest::fifo_bytes(), Bytes(called, called + 4));
    fifo::reset();
    std::vector<uint8_t> list(32, 0xEE);
    GXBeginDisplayList(list.data(), 32);
    GXInvalidateVtxCache();
    GXCallDisplayList(called, 4);
    EXPECT_EQ(GXEndDisplayList(), 32u);
    EXPECT_EQ(fifo::size(), 0u);
    Bytes want = {0x48, 0x48, 0x00, 0x48, 0x00};
    want.resize(32, 0);
    EXPECT_EQ(list, want);
}

TEST_F(Fifo, ListsOfWholeBlocksCopyExactlyAfterAnOddPrefix) {
    for (const uint32_t size : {32u, 96u, 512u, 544u}) {
        fifo::reset();
        Bytes list(size);
        for (uint32_t i = 0; i < size; ++i)
            list[i] = static_cast<uint8_t>(i * 7 + 1);
        const uint8_t prefix[3] = {0x00, 0x00, 0x00};
        fifo::append_raw(prefix, 3);
        GXCallDisplayList(list.data(), size);
        Bytes want(prefix, prefix + 3);
        want.insert(want.end(), list.begin(), list.end());
        EXPECT_EQ(gxtest::fifo_bytes(), want) << size << " bytes";
    }
}

TEST_F(Fifo, StateSetWhileRecordingDoesNotStayInTheShadow) {
    GXClearVtxDesc();
    GXSetVtxDesc(11, 1);
    std::vector<uint8_t> list(256);
    GXBeginDisplayList(list.data(), 256);
    GXSetVtxDesc(11, 0);
    GXSetVtxDesc(13, 3);
    GXSetVtxAttrFmt(3, 9, 0, 3, 0);
    GXBegin(0x80, 3, 0);
    GXEnd();
    EXPECT_GT(GXEndDisplayList(), 0u);
    uint32_t type = 9;
    GXGetVtxDesc(11, &type);
    EXPECT_EQ(type, 1u);
    GXGetVtxDesc(13, &type);
    EXPECT_EQ(type, 0u);
    uint32_t count, comp;
    uint8_t frac;
    GXGetVtxAttrFmt(3, 9, &count, &comp, &frac);
    EXPECT_EQ(comp, 0u);
    EXPECT_EQ(prism::gx::shadow_state.in_display_list, 0);
}

TEST_F(Fifo, AutomaticCountInADisplayListIsFatal) {
    std::vector<uint8_t> list(64);
    GXBeginDisplayList(list.data(), 64);
    EXPECT_DEATH(GXBegin(0x90, 0, GX_AUTO), "GXBegin: GX_AUTO not supported in display lists");
    GXEndDisplayList();
}

} // namespace

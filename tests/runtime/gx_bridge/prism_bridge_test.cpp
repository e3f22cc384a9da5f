// The GX call bridges against the real front end: the size registry, array growth,
// draw bisection and the open-primitive tolerance. Expected bytes are read from the FIFO.
#include "runtime/frame/frame_boundary.h"
#include "runtime/gx_bridge/gxarray_registry.h"
#include "runtime/gx_bridge/prism_bridge.h"
#include "tests/runtime/memory/game_heaps_setup.h"

#include "graphics/gx_front/gx.h"
#include "graphics/gx_front/gx_fifo.h"
#include "graphics/gx_front/gx_shadow.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

namespace {
namespace fifo = prism::gx::fifo;

std::vector<uint8_t> fifo_bytes() {
    return std::vector<uint8_t>(fifo::data(), fifo::data() + fifo::size());
}

// Byte offsets of every array load of attribute `attr` (extension 0x0010 + k) in the FIFO,
// with the size it carries.
std::vector<uint32_t> array_sizes(uint32_t attr) {
    const std::vector<uint8_t> b = fifo_bytes();
    const uint16_t sub = static_cast<uint16_t>(0x10 + (attr == 25 ? 1 : attr - 9));
    std::vector<uint32_t> sizes;
    for (size_t i = 0; i + 16 <= b.size(); ++i)
        if (b[i] == 0x50 && b[i + 1] == (sub >> 8) && b[i + 2] == (sub & 0xFF))
            sizes.push_back(static_cast<uint32_t>(b[i + 11] << 24 | b[i + 12] << 16 |
                                                  b[i + 13] << 8 | b[i + 14]));
    return sizes;
}

class Bridges : public testing::Test {
  protected:
    void SetUp() override {
        GXInit(nullptr, 0);
        fifo::reset();
        frame_boundary_reset_for_test(); // a new frame: draw indices count from 0
        prism_bridge_reset_for_test();
        draw_bisect_reset_for_test();
        unsetenv("JBX_SKIP_DRAWS");
        unsetenv("JBX_ARRAYPROBE");
        gx_open_primitive_record()->open = false;
    }
    void TearDown() override {
        gx_end_bridge();
        unsetenv("JBX_SKIP_DRAWS");
        unsetenv("JBX_ARRAYPROBE");
        draw_bisect_reset_for_test();
    }
};

TEST(GxArrayRegistry, RecordsTheBlockSizeAndForgetsFreedBlocks) {
    static bool heaps = (game_heaps_setup(), true);
    (void)heaps;
    gxarray_registry_reset();
    void* block = KyMemDirectMalloc(0, 512);
    ASSERT_NE(block, nullptr);
    const int32_t user = static_cast<int32_t>(jbx_heap_block_size(block));
    gxarray_registry_record(block, 1000);
    EXPECT_EQ(gxarray_registry_size(block), user);
    gxarray_registry_record(block, 100);
    EXPECT_EQ(gxarray_registry_size(block), 100);
    KyMemDirectFree(block);
    EXPECT_EQ(gxarray_registry_size(block), 0);
    gxarray_registry_record(nullptr, 10);
    EXPECT_EQ(gxarray_registry_count(), 0);
}

// The heaps reach the registry only through the hooks it installs at start-up: a moved
// block and the blocks of a freed tag are forgotten too.
TEST(GxArrayRegistry, TheHeapsForgetMovedBlocksAndFreedTags) {
    static bool heaps = (game_heaps_setup(), true);
    (void)heaps;
    gxarray_registry_reset();
    void* moved = KyMemDirectMalloc(0, 64);
    void* tagged = KyMemDirectMallocNum(0, 64, 0x4321);
    void* other = KyMemDirectMallocNum(0, 64, 0x4322);
    ASSERT_TRUE(moved && tagged && other);
    gxarray_registry_record(moved, 10);
    gxarray_registry_record(tagged, 20);
    gxarray_registry_record(other, 30);
    void* grown = KyMemDirectRealloc(0, moved, 4096);
    ASSERT_NE(grown, nullptr);
    ASSERT_NE(grown, moved);
    EXPECT_EQ(gxarray_registry_size(moved), 0);
    KyMemDirectFreeNum(0, 0x4321);
    EXPECT_EQ(gxarray_registry_size(tagged), 0);
    EXPECT_EQ(gxarray_registry_size(other), 30) << "another tag stays";
    EXPECT_EQ(gxarray_registry_count(), 1);
    KyMemDirectFree(grown);
    KyMemDirectFreeNum(0, 0x4322);
}

TEST(GxArrayRegistry, RemovalKeepsTheEntriesDenseAndFullRegistriesStopAdding) {
    gxarray_registry_reset();
    static uint8_t pool[9000];
    for (int i = 0; i < 8192; ++i)
        gxarray_registry_record(pool + i, i + 1);
    EXPECT_EQ(gxarray_registry_count(), 8192);
    gxarray_registry_record(pool + 8192, 5);
    EXPECT_EQ(gxarray_registry_size(pool + 8192), 0) << "full: not recorded";
    gxarray_registry_record(pool + 7, 77);
    EXPECT_EQ(gxarray_registry_size(pool + 7), 77) << "an update still works";
    for (int i = 0; i < 8192; i += 2)
        gxarray_registry_forget(pool + i);
    EXPECT_EQ(gxarray_registry_count(), 4096);
    for (int i = 1; i < 8192; i += 2)
        EXPECT_EQ(gxarray_registry_size(pool + i), i == 7 ? 77 : i + 1) << i;
    gxarray_registry_reset();
}

TEST_F(Bridges, IndexedArraysWithoutASizeGrowWithTheirDraws) {
    static uint8_t positions[4096];
    GXClearVtxDesc();
    GXSetVtxDesc(9, 3);
    GXSetVtxAttrFmt(0, 9, 1, 4, 0);
    setenv("JBX_ARRAYPROBE", "1", 1);
    CaptureStdout();
    gx_set_array_bridge(9, positions, 12);
    gx_begin_bridge(0x90, 0, 100);
    gx_end_bridge();
    gx_begin_bridge(0x90, 0, 50);
    gx_end_bridge();
    const std::string out = GetCapturedStdout();
    EXPECT_NE(out.find("path=LEARNED size=0"), std::string::npos) << out;
    EXPECT_NE(out.find("[ARRAYPROBE] GROW attr=9 ptr="), std::string::npos) << out;
    EXPECT_NE(out.find("->1200 nverts=100 inDL=0"), std::string::npos) << out;
    EXPECT_EQ(array_sizes(9), (std::vector<uint32_t>{0, 1200})) << "no shrink for 50";
    fifo::reset();
    gxarray_set_tracked(9, positions, 64, 12);
    gx_begin_bridge(0x90, 0, 200);
    gx_end_bridge();
    EXPECT_EQ(array_sizes(9), (std::vector<uint32_t>{64})) << "a known size never grows";
    fifo::reset();
    gx_set_array_bridge(9, positions, 12);
    std::vector<uint8_t> list(4096);
    dlrec_begin(list.data(), 4096);
    gx_begin_bridge(0x90, 0, 3);
    gx_end_bridge();
    dlrec_end();
    EXPECT_EQ(array_sizes(9), (std::vector<uint32_t>{0})) << "no growth while recording";
}

TEST_F(Bridges, SkipDrawsHidesOneDrawAndRestoresTheGameScissor) {
    setenv("JBX_SKIP_DRAWS", "5-5", 1);
    const uint32_t first = gx_draw_count();
    GXSetScissor(0, 0, 848, 480);
    CaptureStdout();
    for (uint32_t i = first; i < 5; ++i) {
        gx_begin_bridge(0x80, 0, 0);
        gx_end_bridge();
    }
    fifo::reset();
    gx_begin_bridge(0x80, 0, 0);
    const std::vector<uint8_t> before_end = fifo_bytes();
    gx_end_bridge();
    const std::string out = GetCapturedStdout();
    EXPECT_NE(out.find("[JBX-DRAWBISECT] JBX_SKIP_DRAWS active: hiding per-frame draw indices "
                       "[5, 5] (every frame; see docs/DEBUGGING.md)"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("[JBX-DRAWBISECT] hiding draw #5 (GXBegin, ret="), std::string::npos) << out;
    // Scissor 0, 0, 0, 0 (BP 0x20 and 0x21) before the draw header.
    const std::vector<uint8_t> hide = {0x61, 0x20, 0x15, 0x61, 0x56, 0x61, 0x21, 0x15, 0x51, 0x55};
    EXPECT_EQ(std::vector<uint8_t>(before_end.begin(), before_end.begin() + 10), hide);
    uint32_t s[4];
    GXGetScissor(&s[0], &s[1], &s[2], &s[3]);
    EXPECT_EQ(s[2], 848u) << "the game's own scissor, not 640";
    EXPECT_EQ(s[3], 480u);
}

TEST_F(Bridges, MalformedSkipRangesAreReportedAndIgnored) {
    struct Case {
        const char* value;
        bool reported;
    } cases[] = {{"5", true}, {"x-3", true}, {"7-3", false}, {"-", true}};
    for (const Case& c : cases) {
        draw_bisect_reset_for_test();
        setenv("JBX_SKIP_DRAWS", c.value, 1);
        CaptureStdout();
        for (uint32_t i = 0; i < 10; ++i)
            EXPECT_FALSE(draw_bisect_hidden(i)) << c.value;
        const std::string out = GetCapturedStdout();
        EXPECT_EQ(out.find("not in 'lo-hi' form -- ignoring") != std::string::npos, c.reported)
            << c.value << ": " << out;
    }
}

TEST_F(Bridges, TwoBeginsInARowCloseTheFirstAndBothCount) {
    const uint32_t before = gx_draw_count();
    CaptureStdout();
    gx_begin_bridge(0x90, 0, 3);
    gx_begin_bridge(0x90, 0, 3);
    const std::string out = GetCapturedStdout();
    EXPECT_NE(out.find("closing it before the next GXBegin"), std::string::npos) << out;
    EXPECT_EQ(gx_draw_count(), before + 2);
    gx_end_bridge();
    EXPECT_FALSE(gx_open_primitive_record()->open);
}

TEST_F(Bridges, DisplayListsRecordThroughTheBridge) {
    std::vector<uint8_t> list(64);
    dlrec_begin(list.data(), 64);
    EXPECT_TRUE(dlrec_recording());
    GXInvalidateVtxCache();
    EXPECT_EQ(dlrec_end(), 32u);
    EXPECT_FALSE(dlrec_recording());
    const uint32_t before = gx_draw_count();
    prism::gx::flush_dirty_state();
    fifo::reset();
    gx_call_display_list_bridge(list.data(), 32);
    EXPECT_EQ(gx_draw_count(), before + 1);
    EXPECT_EQ(fifo::size(), 32u);
}

// A run of list draws sends what the single calls would, draw for draw, and hides a draw
// inside it the way the single call hides it.
TEST_F(Bridges, AListRunSendsWhatTheSingleCallsSend) {
    std::vector<uint8_t> list(64);
    dlrec_begin(list.data(), 64);
    GXInvalidateVtxCache();
    ASSERT_EQ(dlrec_end(), 32u);
    Mtx34 windows[2];
    gx_list_draw draws[3] = {};
    for (int i = 0; i < 3; ++i)
        for (int e = 0; e < 12; ++e)
            draws[i].pos[e / 4][e % 4] = static_cast<float>(100 * i + e) + 0.5f;
    for (int w = 0; w < 2; ++w)
        for (int e = 0; e < 12; ++e)
            windows[w][e / 4][e % 4] = static_cast<float>(w + 1) / static_cast<float>(e + 2);
    draws[0].tex = windows[0];
    draws[2].tex = windows[1];
    const auto sent = [&](auto draw) {
        frame_boundary_reset_for_test();
        draw_bisect_reset_for_test();
        prism::gx::flush_dirty_state();
        fifo::reset();
        CaptureStdout();
        draw();
        GetCapturedStdout();
        EXPECT_EQ(gx_draw_count(), 3u);
        return fifo_bytes();
    };
    const auto singles = [&] {
        for (const gx_list_draw& d : draws) {
            if (d.tex)
                GXLoadTexMtxImm(d.tex, 30, 1);
            gx_load_pos_mtx_bridge(d.pos, 3);
            gx_call_display_list_bridge(list.data(), 32);
        }
    };
    const auto run = [&] { gx_call_display_list_run_bridge(list.data(), 32, draws, 3, 3, 30); };
    std::vector<uint8_t> shown;
    for (const char* skip : {"", "1-1"}) {
        setenv("JBX_SKIP_DRAWS", skip, 1);
        const std::vector<uint8_t> one_by_one = sent(singles);
        EXPECT_EQ(sent(run), one_by_one) << "JBX_SKIP_DRAWS=" << skip;
        if (shown.empty())
            shown = one_by_one;
        else
            EXPECT_NE(one_by_one, shown) << "draw 1 hidden";
    }
}

} // namespace

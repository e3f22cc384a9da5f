#include "runtime/memory/game_heaps.h"

#include "runtime/memory/heap_census.h"
#include "runtime/frame/run_state.h"
#include "src/game/block_allocator.h"
#include "tests/runtime/memory/game_heaps_setup.h"
#include "tests/support/isolated.h"

#include <cstdlib>
#include <string>

using testing::internal::CaptureStderr;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStderr;
using testing::internal::GetCapturedStdout;

namespace {
alignas(32) unsigned char g_small_area[0x100000];
uintptr_t addr(const void* p) {
    return reinterpret_cast<uintptr_t>(p);
}
KYMEMBLOCK* hdr(void* body) {
    return reinterpret_cast<KYMEMBLOCK*>(static_cast<char*>(body) - KYMEM_HEADER);
}
} // namespace

TEST(GameHeaps, FiveHeapsCarvedInOrderAtScaleOne) {
    JBX_ISOLATED({
        unsetenv("JBX_ENH_HEAP_SCALE");
        CaptureStdout();
        game_heaps_setup();
        std::string out = GetCapturedStdout();
        uint32_t want[4] = {0x440000, 0xC0000, 0x5800000, 0x500000};
        uintptr_t at = addr(jbx_arena_base());
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(jbx_heap_capacity(i), want[i]);
            EXPECT_EQ(addr(jbx_heap_handle(i)), at);
            at += want[i];
        }
        uint32_t rest = 0x10000000u - (0x440000 + 0xC0000 + 0x5800000 + 0x500000);
        EXPECT_EQ(jbx_heap_capacity(HEAP_SPACE), rest);
        EXPECT_EQ(addr(jbx_heap_handle(HEAP_SPACE)), at);
        EXPECT_NE(out.find("KyMem> left memory space " + std::to_string(rest / 1024) + "KB(" +
                           std::to_string(rest) + ")\n"),
                  std::string::npos)
            << out;
        EXPECT_NE(out.find("initial block->size=0x00440000 (HeapSizeTbl says 0x00440000)"),
                  std::string::npos);
        kymem_heap_info info;
        ASSERT_TRUE(jbx_heap_info(HEAP_MODEL, &info));
        EXPECT_STREQ(info.name, "HEAP_MODEL");
        EXPECT_EQ(info.active, 1);
        EXPECT_EQ(info.largest_free, 0x5800000);
        EXPECT_FALSE(jbx_heap_info(5, &info));
        EXPECT_FALSE(jbx_heap_info(-1, &info));
        EXPECT_FALSE(jbx_heap_info(0, nullptr));
        EXPECT_EQ(jbx_heap_count(), 5);
    });
}

TEST(GameHeaps, ScaleFourQuadruplesTheFixedHeaps) {
    JBX_ISOLATED({
        setenv("JBX_ENH_HEAP_SCALE", "4", 1);
        setenv("JBX_HEAP_SCALE_PROBE", "1", 1);
        CaptureStdout();
        game_heaps_setup();
        std::string out = GetCapturedStdout();
        EXPECT_EQ(jbx_heap_capacity(0), 0x1100000u);
        EXPECT_EQ(jbx_heap_capacity(1), 0x300000u);
        EXPECT_EQ(jbx_heap_capacity(2), 0x16000000u);
        EXPECT_EQ(jbx_heap_capacity(3), 0x1400000u);
        EXPECT_EQ(jbx_heap_capacity(4), 0x22600000u - 0x18800000u);
        EXPECT_NE(out.find("[HEAPSCALE-PROBE] scale=x4 heap=HEAP_MODEL capacity=0x16000000 "
                           "request=0x08400000 granted=yes\n"),
                  std::string::npos);
        EXPECT_EQ(jbx_heap_used(HEAP_MODEL), 0);
    });
}

TEST(GameHeaps, ArenaHeapTooSmallLeavesLaterHeapsNull) {
    JBX_ISOLATED({
        int32_t os = OSCreateHeap(g_small_area, g_small_area + sizeof g_small_area);
        OSSetCurrentHeap(os);
        CaptureStdout();
        KyMemHeapsInit();
        std::string out = GetCapturedStdout();
        EXPECT_NE(out.find("KyMem> Failed OSAlloc Size:4456448(left:100000)\n"), std::string::npos)
            << out;
        EXPECT_EQ(jbx_heap_handle(HEAP_HEAP), nullptr);
        // Allocation from a heap that does not exist is reported, not followed.
        CaptureStderr();
        EXPECT_EQ(KyMemDirectMalloc(HEAP_HEAP, 16), nullptr);
        EXPECT_EQ(GetCapturedStderr(),
                  "[ALLOC] KyMemDirectMalloc rejected heap 0 (no such heap)\n");
        kymem_heap_info info;
        ASSERT_TRUE(jbx_heap_info(HEAP_HEAP, &info));
        EXPECT_EQ(info.active, 0);
        EXPECT_EQ(info.used, 0);
    });
}

TEST(GameHeaps, DirectSizeRules) {
    JBX_ISOLATED({
        game_heaps_setup();
        void* p = KyMemDirectMalloc(HEAP_HEAP, 0);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(hdr(p)->size, KyMemMemoryBlockSize(32));
        EXPECT_EQ(hdr(p)->num, KYMEM_NUM_NONE);
        EXPECT_GE(jbx_heap_block_size(p), 32u);
        struct {
            uint32_t size;
            bool refused;
        } cases[] = {
            {0x7FFFFFA0u, false}, {0x7FFFFFA1u, true}, {0x7FFFFFE1u, true}, {0xFFFFFFFFu, true}};
        for (auto& c : cases) {
            CaptureStderr();
            CaptureStdout();
            EXPECT_EQ(KyMemDirectMallocNum(HEAP_SOUND, c.size, 1), nullptr);
            EXPECT_EQ(KyMemDirectTailMallocNum(HEAP_SOUND, c.size, 1), nullptr);
            std::string out = GetCapturedStdout();
            std::string err = GetCapturedStderr();
            std::string line = "[ALLOC] KyMemDirectMallocNum rejected invalid/overflowing size " +
                               std::to_string(static_cast<int32_t>(c.size)) + "\n";
            EXPECT_EQ(err.find(line) != std::string::npos, c.refused) << err;
            // Attempted sizes reach the allocator, which reports its own failure.
            EXPECT_EQ(out.find("KyMem>memory alloc error") != std::string::npos, !c.refused);
        }
    });
}

TEST(GameHeaps, HeapIdsOutsideTheFiveAreRefused) {
    JBX_ISOLATED({
        game_heaps_setup();
        void* p = KyMemDirectMalloc(HEAP_HEAP, 64);
        for (int32_t heap : {-1, -7, 5, 100}) {
            CaptureStderr();
            EXPECT_EQ(KyMemDirectMalloc(heap, 16), nullptr);
            EXPECT_EQ(KyMemDirectMallocNum(heap, 16, 1), nullptr);
            EXPECT_EQ(KyMemDirectTailMallocNum(heap, 16, 1), nullptr);
            EXPECT_EQ(KyMemDirectRealloc(heap, p, 16), nullptr);
            KyMemDirectFreeNum(heap, KYMEM_NUM_NONE);
            std::string err = GetCapturedStderr();
            std::string h = " rejected heap " + std::to_string(heap) + " (no such heap)\n";
            for (const char* op :
                 {"KyMemDirectMalloc", "KyMemDirectMallocNum", "KyMemDirectTailMallocNum",
                  "KyMemDirectRealloc", "KyMemDirectFreeNum"})
                EXPECT_NE(err.find(std::string("[ALLOC] ") + op + h), std::string::npos) << err;
            EXPECT_EQ(jbx_heap_handle(heap), nullptr);
            EXPECT_EQ(jbx_heap_capacity(heap), 0u);
            EXPECT_EQ(jbx_heap_used(heap), 0);
        }
        EXPECT_EQ(hdr(p)->used, 1);
    });
}

TEST(GameHeaps, BlockQuestions) {
    JBX_ISOLATED({
        game_heaps_setup();
        void* p = KyMemDirectMallocNum(HEAP_DVD, 100, 0x10000000);
        int32_t heap = 9;
        uint32_t size = 9, tag = 9;
        ASSERT_TRUE(jbx_heap_block_info(p, &heap, &size, &tag));
        EXPECT_EQ(heap, HEAP_DVD);
        EXPECT_EQ(size, static_cast<uint32_t>(KyMemMemoryBlockSize(128)) - 40);
        EXPECT_EQ(tag, 0x10000000u);
        EXPECT_EQ(jbx_model_tag(p), static_cast<uint32_t>(addr(p)));
        EXPECT_FALSE(jbx_heap_block_info(static_cast<char*>(p) + 8, &heap, &size, &tag));
        EXPECT_EQ(heap, -1);
        EXPECT_EQ(size, 0u);
        EXPECT_EQ(tag, 0u);
        // A pointer inside a block that no header could sit before (a particle's colour).
        EXPECT_EQ(jbx_heap_block_size(static_cast<char*>(p) + 68), 0u);
        KyMemDirectFree(p);
        EXPECT_EQ(jbx_heap_block_size(p), 0u);
        // The first byte after a heap belongs to the next one; after the last, to none.
        for (int32_t h = 0; h < 4; ++h)
            EXPECT_EQ(jbx_heap_of(static_cast<char*>(jbx_heap_handle(h)) + jbx_heap_capacity(h)),
                      h + 1);
        EXPECT_EQ(jbx_heap_of(static_cast<char*>(jbx_heap_handle(4)) + jbx_heap_capacity(4)), -1);
        EXPECT_EQ(jbx_heap_of(&heap), -1);
    });
}

TEST(GameHeaps, ModelTagOfNoBlockIsFatal) {
    static int not_a_block;
    JBX_EXPECT_FATAL(1, "\\[FATAL\\] allocation pointer cannot be represented as model tag: 0x",
                     game_heaps_setup();
                     jbx_model_tag(&not_a_block));
}

TEST(GameHeaps, FreeOfNoBlockStartIsRefusedAndChangesNothing) {
    JBX_ISOLATED({
        game_heaps_setup();
        void* p = KyMemDirectMalloc(HEAP_HEAP, 200);
        static int outside;
        int32_t used = jbx_heap_used(HEAP_HEAP);
        for (void* bad : {static_cast<void*>(static_cast<char*>(p) + 8),
                          static_cast<void*>(static_cast<char*>(p) + 32),
                          static_cast<void*>(&outside), jbx_heap_handle(HEAP_HEAP)}) {
            CaptureStderr();
            KyMemDirectFree(bad);
            EXPECT_NE(GetCapturedStderr().find("[ALLOC] KyMemDirectFree refused"),
                      std::string::npos);
        }
        EXPECT_EQ(jbx_heap_used(HEAP_HEAP), used);
        KyMemDirectFree(nullptr);
        KyMemDirectFree(p);
        EXPECT_EQ(jbx_heap_used(HEAP_HEAP), 0);
    });
}

TEST(GameHeaps, ReallocMovesAndFreeByTagEmptiesTheTag) {
    JBX_ISOLATED({
        game_heaps_setup();
        auto* p = static_cast<unsigned char*>(KyMemDirectMallocNum(HEAP_MODEL, 64, 7));
        KyMemDirectMallocNum(HEAP_MODEL, 64, 8);
        for (int i = 0; i < 64; ++i)
            p[i] = static_cast<unsigned char>(i);
        auto* q = static_cast<unsigned char*>(KyMemDirectRealloc(HEAP_MODEL, p, 1000));
        ASSERT_NE(q, nullptr);
        EXPECT_NE(q, p);
        for (int i = 0; i < 64; ++i)
            ASSERT_EQ(q[i], i);
        KyMemDirectTailMallocNum(HEAP_MODEL, 64, 7);
        EXPECT_EQ(jbx_heap_block_count(HEAP_MODEL), 3);
        KyMemDirectFreeNum(HEAP_MODEL, 7);
        EXPECT_EQ(jbx_heap_block_count(HEAP_MODEL), 1);
    });
}

TEST(GameHeaps, FirstGeneralHeapAllocationsAreTraced) {
    JBX_ISOLATED({
        game_heaps_setup();
        CaptureStdout();
        for (int i = 0; i < 70; ++i)
            KyMemDirectMalloc(HEAP_HEAP, 16);
        std::string out = GetCapturedStdout();
        EXPECT_NE(out.find("[HEAPTRACE] #1 KyMemDirectMalloc(HEAP_HEAP, size=16) retaddr=0x"),
                  std::string::npos);
        EXPECT_NE(out.find("[HEAPTRACE] #64 "), std::string::npos);
        EXPECT_EQ(out.find("[HEAPTRACE] #65 "), std::string::npos);
    });
}

// ---- census ----

TEST(HeapCensus, ArmedFromStartTickWithSummariesEverySixtyTicks) {
    JBX_ISOLATED({
        game_heaps_setup();
        setenv("JBX_ALLOC_CENSUS_START_TICK", "100", 1);
        jbx_tick_count = 60;
        CaptureStdout();
        jbx_heap_census_tick();
        std::string out = GetCapturedStdout();
        EXPECT_EQ(out, "[ALLOC-CENSUS] armed: start tick=100, summary every 60 ticks, per-call "
                       "budget 8000\n");
        std::string summaries;
        for (uint32_t t = 100; t <= 240; ++t) {
            jbx_tick_count = t;
            CaptureStdout();
            jbx_heap_census_tick();
            std::string line = GetCapturedStdout();
            if (!line.empty())
                summaries += std::to_string(t) + ":" + line.substr(0, line.find(' ', 16)) + "|";
        }
        EXPECT_EQ(summaries, "120:[ALLOC-CENSUS] tick=120|180:[ALLOC-CENSUS] tick=180|240:[ALLOC-"
                             "CENSUS] tick=240|");
        CaptureStdout();
        jbx_tick_count = 240;
        jbx_heap_census_tick();
        EXPECT_NE(GetCapturedStdout().find(
                      " HEAP_HEAP{used=0 blk=0} HEAP_SOUND{used=0 blk=0} HEAP_MODEL{used=0 blk=0} "
                      "HEAP_DVD{used=0 blk=0} HEAP_SPACE{used=0 blk=0}\n"),
                  std::string::npos);
    });
}

TEST(HeapCensus, ABadStartTickIsRefusedWithALineAndLeavesTheCensusOff) {
    for (const char* bad : {"abc", "12x", "", " 5", "99999999999"}) {
        SCOPED_TRACE(bad);
        JBX_ISOLATED({
            game_heaps_setup();
            setenv("JBX_ALLOC_CENSUS_START_TICK", bad, 1);
            jbx_tick_count = 0;
            CaptureStdout();
            jbx_heap_census_tick();
            KyMemDirectMallocNum(HEAP_DVD, 48, 0x42);
            std::string out = GetCapturedStdout();
            std::string want = *bad ? "[ALLOC-CENSUS] JBX_ALLOC_CENSUS_START_TICK='" +
                                          std::string(bad) +
                                          "' is invalid (expected a decimal tick) -- the "
                                          "census stays off\n"
                                    : "";
            EXPECT_EQ(out, want);
            EXPECT_FALSE(jbx_heap_census_armed());
        });
    }
}

TEST(HeapCensus, CallFreeAndWalkLines) {
    JBX_ISOLATED({
        game_heaps_setup();
        setenv("JBX_ALLOC_CENSUS_START_TICK", "0", 1);
        jbx_tick_count = 5;
        CaptureStdout();
        void* p = KyMemDirectMallocNum(HEAP_DVD, 48, 0x42);
        KyMemDirectFree(p);
        KyMemDirectFree(p);
        KyMemDirectMallocNum(HEAP_DVD, 48, 0x42);
        KyMemDirectFreeNum(HEAP_DVD, 0x42);
        std::string out = GetCapturedStdout();
        EXPECT_NE(out.find("[ALLOC-CENSUS-CALL] #1 tick=5 KyMemDirectMallocNum(heap=HEAP_DVD "
                           "size=48 num=0x00000042) -> 0x"),
                  std::string::npos)
            << out;
        EXPECT_NE(out.find("[ALLOC-CENSUS-CALL] #2 tick=5 KyMemDirectFree(heap=HEAP_DVD ptr="),
                  std::string::npos);
        EXPECT_NE(out.find("magic=205) caller="), std::string::npos);
        EXPECT_NE(out.find("  *** INVALID MAGIC -- KyMemMemoryFree will REJECT this free ***\n"),
                  std::string::npos);
        EXPECT_NE(out.find("KyMemDirectFreeNum(pre)(heap=HEAP_DVD size=0 num=0x00000042) -> (nil)"),
                  std::string::npos);
        EXPECT_NE(out.find("[ALLOC-CENSUS-WALK] BEFORE KyMemDirectFreeNum heap=HEAP_DVD tick=5: 1 "
                           "block(s) tagged num=0x00000042 shown above; heap totals: 1 active "
                           "block(s), 128 active byte(s)\n"),
                  std::string::npos)
            << out;
        EXPECT_NE(out.find("[ALLOC-CENSUS-WALK] AFTER  KyMemDirectFreeNum heap=HEAP_DVD tick=5: 0 "
                           "block(s)"),
                  std::string::npos);
        static int outside;
        CaptureStdout();
        KyMemDirectFree(&outside);
        EXPECT_NE(GetCapturedStdout().find("(heap=?(outside all heaps) ptr="), std::string::npos);
    });
}

TEST(HeapCensus, ConfigRoundTripAndInvalidValuesDisarm) {
    jbx_heap_census_config in = {300, 1, 12}, out{};
    jbx_heap_census_config_set(&in);
    jbx_heap_census_config_get(&out);
    EXPECT_EQ(out.start_tick, 300);
    EXPECT_EQ(out.var_read, 1);
    EXPECT_EQ(out.call_lines, 12);
    for (jbx_heap_census_config bad : {jbx_heap_census_config{5, 2, 0}, {5, 1, 8001}, {5, 0, -1}}) {
        jbx_heap_census_config_set(&bad);
        jbx_heap_census_config_get(&out);
        EXPECT_EQ(out.start_tick, -1);
        EXPECT_EQ(out.var_read, 0);
        EXPECT_EQ(out.call_lines, 0);
    }
}

#include "runtime/memory/arena.h"

#include "runtime/memory/game_memory.h"
#include "tests/support/isolated.h"
#include "tests/support/test_process.h"

#include <cstdlib>
#include <string>
#include <sys/resource.h>

using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

namespace {
alignas(32) unsigned char g_os_area[4096];
uintptr_t a(const void* p) {
    return reinterpret_cast<uintptr_t>(p);
}
} // namespace

TEST(Arena, InitReservesLowArenaAndSetsMarks) {
    JBX_ISOLATED({
        unsetenv("JBX_ENH_HEAP_SCALE");
        jbx_arena_init();
        char* base = static_cast<char*>(jbx_arena_base());
        EXPECT_NE(base, nullptr);
        EXPECT_EQ(jbx_arena_bytes(), 0x10000000u);
        EXPECT_LE(a(base) + 0x10000000u, 0x100000000ull);
        EXPECT_EQ(OSGetArenaLo(), base);
        EXPECT_EQ(OSGetArenaHi(), base + 0x10000000u);
        OSSetArenaLo(base + 64);
        EXPECT_EQ(OSGetArenaLo(), base + 64);
        EXPECT_TRUE(jbx_game_memory_owns(a(base), 0x10000000u));
        EXPECT_FALSE(jbx_game_memory_owns(a(base) + 1, 0x10000000u));
        base[0x10000000u - 1] = 1; // committed to its last byte
    });
    EXPECT_EXIT(
        {
            dup2(2, 1);
            unsetenv("JBX_ENH_HEAP_SCALE");
            jbx_arena_init();
            _exit(0);
        },
        testing::ExitedWithCode(0),
        "\\[BOOT\\] arena: base=0x[0-9a-f]+ size=256MB \\(below 4GB\\)\n");
}

TEST(Arena, HeapScaleFourGives550MB) {
    EXPECT_EXIT(
        {
            dup2(2, 1);
            setenv("JBX_ENH_HEAP_SCALE", "4", 1);
            jbx_arena_init();
            _exit(jbx_arena_bytes() == 576716800u && jbx_arena_size() == 0x22600000u ? 0 : 3);
        },
        testing::ExitedWithCode(0),
        "\\[BOOT\\] heap scale: x4 -- KyMem fixed capacities 392 MB, arena 550 MB \\(retail: x1, "
        "98 MB, 256 MB\\)\n\\[BOOT\\] arena: base=0x[0-9a-f]+ size=550MB \\(below 4GB\\)\n");
}

TEST(Arena, HeapScaleLatchesOnceAndReportsChange) {
    JBX_ISOLATED({
        setenv("JBX_ENH_HEAP_SCALE", "4", 1);
        EXPECT_FALSE(jbx_heap_scale_changed());
        setenv("JBX_ENH_HEAP_SCALE", "1", 1);
        EXPECT_EQ(jbx_heap_scale_latch(), 1u);
        EXPECT_FALSE(jbx_heap_scale_changed());
        setenv("JBX_ENH_HEAP_SCALE", "4", 1);
        EXPECT_TRUE(jbx_heap_scale_changed());
        EXPECT_EQ(jbx_heap_scale_latch(), 1u);
        EXPECT_EQ(jbx_arena_size(), 0x10000000u);
    });
}

TEST(Arena, ProgramShowsTheArenaAtBoot) {
#ifndef JBX_PROGRAM_PATH
    GTEST_SKIP() << "the program is not built here";
#else
    process_options opt;
    opt.env = {"JBX_ENH_HEAP_SCALE=4"};
    process_result r = run_process(JBX_PROGRAM_PATH, {"2"}, opt);
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_NE(r.out.find("[BOOT] heap scale: x4"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("size=550MB (below 4GB)"), std::string::npos) << r.out;
#endif
}

// ---- OS heaps ----

TEST(OsHeap, BumpAllocationRoundsTo32) {
    JBX_ISOLATED({
        int32_t id = OSCreateHeap(g_os_area, g_os_area + sizeof g_os_area);
        EXPECT_EQ(id, 0);
        EXPECT_EQ(jbx_os_heap_current(), 0); // the first heap becomes current
        CaptureStdout();
        void* p1 = OSAllocFromHeap(id, 1);
        void* p2 = OSAllocFromHeap(id, 33);
        void* p3 = OSAllocFromHeap(id, 1);
        std::string out = GetCapturedStdout();
        EXPECT_EQ(p1, g_os_area);
        EXPECT_EQ(p2, g_os_area + 32);
        EXPECT_EQ(p3, g_os_area + 96);
        EXPECT_NE(out.find("size=33/rounded=64"), std::string::npos);
        EXPECT_EQ(OSCheckHeap(id), 4096 - 128);
    });
}

TEST(OsHeap, ZeroAndOverflowingSizesAreRefused) {
    JBX_ISOLATED({
        int32_t id = OSCreateHeap(g_os_area, g_os_area + sizeof g_os_area);
        for (uint32_t size : {0u, 0xFFFFFFF0u, 0xFFFFFFE1u}) {
            CaptureStdout();
            EXPECT_EQ(OSAllocFromHeap(id, size), nullptr);
            std::string want = "[HEAPTRACE] OSAllocFromHeap(heap=0, size=" + std::to_string(size) +
                               ") -> NULL (zero/rounding overflow)\n";
            EXPECT_EQ(GetCapturedStdout(), want);
        }
        EXPECT_NE(OSAllocFromHeap(id, 0xFE0u), nullptr);
    });
}

TEST(OsHeap, ExhaustedAndBadBoundsHeaps) {
    JBX_ISOLATED({
        int32_t full = OSCreateHeap(g_os_area, g_os_area);
        int32_t bad = OSCreateHeap(g_os_area + 64, g_os_area);
        CaptureStdout();
        EXPECT_EQ(OSAllocFromHeap(full, 1), nullptr);
        EXPECT_EQ(OSAllocFromHeap(bad, 1), nullptr);
        std::string out = GetCapturedStdout();
        EXPECT_NE(out.find("-> NULL (exhausted: cur="), std::string::npos) << out;
        EXPECT_NE(out.find("-> NULL (invalid heap bounds: cur="), std::string::npos) << out;
        EXPECT_EQ(OSCheckHeap(bad), 0);
    });
}

TEST(OsHeap, IdsOutsideCreatedHeapsAreRefusedEverywhere) {
    JBX_ISOLATED({
        int32_t id = OSCreateHeap(g_os_area, g_os_area + sizeof g_os_area);
        for (int32_t heap : {-1, -2, -2147483647 - 1, 1, 15, 16, 1000}) {
            CaptureStdout();
            EXPECT_EQ(OSAllocFromHeap(heap, 32), nullptr);
            EXPECT_EQ(OSSetCurrentHeap(heap), id);
            EXPECT_EQ(OSCheckHeap(heap), 0);
            OSDumpHeap(heap);
            std::string out = GetCapturedStdout();
            std::string h = std::to_string(heap);
            EXPECT_NE(out.find("OSAllocFromHeap(heap=" + h +
                               ", size=32) -> NULL (invalid/inactive heap)"),
                      std::string::npos)
                << out;
            EXPECT_NE(out.find("OSSetCurrentHeap(heap=" + h + ") -> refused"), std::string::npos)
                << out;
            EXPECT_EQ(out.find("OSDumpHeap(" + h + ")"), std::string::npos) << out;
            EXPECT_EQ(jbx_os_heap_current(), id);
        }
        jbx_os_heap_stat st;
        EXPECT_FALSE(jbx_os_heap_stats(-1, &st));
        EXPECT_FALSE(jbx_os_heap_stats(16, &st));
        EXPECT_FALSE(jbx_os_heap_stats(0, nullptr));
    });
}

TEST(OsHeap, HeapEndingExactlyAt4GBCountsItsFreeBytes) {
    JBX_ISOLATED({
        int32_t id = OSCreateHeap(reinterpret_cast<void*>(0xFFFFF000u),
                                  reinterpret_cast<void*>(0x100000000ull));
        EXPECT_EQ(OSCheckHeap(id), 0x1000);
        jbx_os_heap_stat st;
        ASSERT_TRUE(jbx_os_heap_stats(id, &st));
        EXPECT_EQ(st.active, 1);
        EXPECT_EQ(st.end, 0x100000000ull);
        EXPECT_EQ(st.free_bytes, 0x1000u);
        CaptureStdout();
        OSDumpHeap(id);
        EXPECT_EQ(GetCapturedStdout(), "[SDK] OS.OSDumpHeap(...)\n[BOOT] OSDumpHeap(0): 4096 bytes "
                                       "free\n");
    });
}

TEST(OsHeap, SeventeenthHeapFails) {
    JBX_ISOLATED({
        for (int i = 0; i < 16; ++i)
            EXPECT_EQ(OSCreateHeap(g_os_area, g_os_area + 64), i);
        CaptureStdout();
        EXPECT_EQ(OSCreateHeap(g_os_area, g_os_area + 64), -1);
        std::string out = GetCapturedStdout();
        EXPECT_NE(out.find("-> FAILED (JBX_MAX_HEAPS exceeded)\n"), std::string::npos);
        EXPECT_EQ(jbx_os_heap_count(), 16);
        EXPECT_EQ(OSSetCurrentHeap(15), 0);
        EXPECT_EQ(jbx_os_heap_current(), 15);
    });
}

TEST(OsHeap, InitAllocIsAPassthrough) {
    CaptureStdout();
    EXPECT_EQ(OSInitAlloc(g_os_area, g_os_area + 64, 4), g_os_area);
    EXPECT_NE(GetCapturedStdout().find("(no-op passthrough)\n"), std::string::npos);
    EXPECT_EQ(OSAllocFixed(nullptr, nullptr), nullptr);
}

TEST(Arena, NoLowMemoryIsFatal) {
    JBX_EXPECT_FATAL(1,
                     "\\[FATAL\\] jbx_arena_init: could not reserve an entirely low-4GB game arena "
                     "of 268435456 bytes\n",
                     unsetenv("JBX_ENH_HEAP_SCALE");
                     jbx_leave_no_address_space(); jbx_arena_init());
}

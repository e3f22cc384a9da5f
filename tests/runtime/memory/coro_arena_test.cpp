#include "runtime/memory/coro_arena.h"

#include "runtime/memory/game_memory.h"
#include "tests/support/isolated.h"

#include <cstdlib>

namespace {
int g_steps;
uintptr_t g_local_addr;

// Counts its runs and yields after each; never returns.
void counting_entry(KYPROCESS*) {
    for (;;) {
        g_local_addr = reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
        ++g_steps;
        coro_arena_switch(nullptr);
    }
}

void returning_entry(KYPROCESS*) {
    ++g_steps;
}

KYPROCESS* tag(uintptr_t n) {
    return reinterpret_cast<KYPROCESS*>(n);
}
} // namespace

TEST(CoroArena, SlotsHandedOutInOrderAndReusedAfterDestroy) {
    JBX_ISOLATED({
        EXPECT_EQ(coro_arena_base(), nullptr);
        EXPECT_FALSE(coro_arena_slot_live(0));
        coro_arena_slot* s0 = coro_arena_create(counting_entry, tag(1), 4096);
        coro_arena_slot* s1 = coro_arena_create(counting_entry, tag(2), 4096);
        EXPECT_EQ(s0->slot_index, 0);
        EXPECT_EQ(s1->slot_index, 1);
        EXPECT_EQ(s1->process, tag(2));
        char* base = static_cast<char*>(coro_arena_base());
        ASSERT_NE(base, nullptr);
        EXPECT_LE(reinterpret_cast<uintptr_t>(base) + coro_arena_size(), 0x100000000ull);
        EXPECT_EQ(coro_arena_slot_addr(1), base + 0x110000);
        EXPECT_EQ(coro_arena_slot_addr(128), nullptr);
        EXPECT_EQ(coro_arena_slot_addr(-1), nullptr);
        EXPECT_TRUE(coro_arena_slot_live(0));
        coro_arena_destroy(s0);
        EXPECT_FALSE(coro_arena_slot_live(0));
        EXPECT_EQ(s0->slot_index, -1);
        EXPECT_EQ(s0->coroutine, nullptr);
        coro_arena_destroy(s0); // already released: nothing
        coro_arena_destroy(nullptr);
        coro_arena_slot* again = coro_arena_create(counting_entry, tag(3), 0);
        EXPECT_EQ(again->slot_index, 0);
        EXPECT_EQ(coro_arena_peak(), 2);
        EXPECT_TRUE(jbx_game_memory_owns(reinterpret_cast<uintptr_t>(base), coro_arena_size()));
        EXPECT_EQ(coro_arena_size(), 0x8800000u);
        EXPECT_EQ(coro_arena_slot_size(), 0x110000u);
        EXPECT_EQ(coro_arena_slot_count(), 128);
    });
}

TEST(CoroArena, SwitchRunsOnTheSlotStackUntilEachYield) {
    JBX_ISOLATED({
        g_steps = 0;
        coro_arena_slot* s = coro_arena_create(counting_entry, tag(1), 0);
        EXPECT_EQ(g_steps, 0); // created suspended
        for (int i = 1; i <= 3; ++i) {
            coro_arena_switch(s);
            EXPECT_EQ(g_steps, i);
        }
        uintptr_t slot = reinterpret_cast<uintptr_t>(coro_arena_slot_addr(s->slot_index));
        EXPECT_GT(g_local_addr, slot + CORO_ARENA_CTL_RESERVE);
        EXPECT_LT(g_local_addr, slot + CORO_ARENA_CTL_RESERVE + 0x100000);
        // Destroying a suspended coroutine and reusing its slot starts afresh.
        coro_arena_destroy(s);
        coro_arena_slot* t = coro_arena_create(counting_entry, tag(2), 0);
        coro_arena_switch(t);
        EXPECT_EQ(g_steps, 4);
        coro_arena_switch(nullptr); // nothing runs: no effect
    });
}

TEST(CoroArena, FinishedCoroutineIsNotResumedAgain) {
    JBX_ISOLATED({
        g_steps = 0;
        coro_arena_slot* s = coro_arena_create(returning_entry, tag(1), 0);
        coro_arena_switch(s);
        coro_arena_switch(s);
        EXPECT_EQ(g_steps, 1);
        EXPECT_TRUE(coro_arena_slot_live(0));
        coro_arena_destroy(s);
        EXPECT_FALSE(coro_arena_slot_live(0));
    });
}

TEST(CoroArena, StackSizes) {
    struct {
        size_t requested, stack;
    } cases[] = {{0, 0x100000},  {1, 0x8000},      {4096, 0x8000},   {32768, 0x8000},
                 {32769, 32784}, {100000, 100000}, {100001, 100016}, {1112384, 1112384}};
    for (auto& c : cases)
        EXPECT_EQ(coro_arena_stack_size(c.requested), c.stack) << c.requested;
}

TEST(CoroArena, StackTooLargeForSlotIsFatal) {
    JBX_EXPECT_FATAL(1,
                     "\\[FATAL\\] coro_arena: fcontext block 1114128 bytes exceeds slot 1114112 "
                     "\\(stack_size=1112385\\) -- widen JBX_CORO_SLOT_SIZE\n",
                     coro_arena_create(counting_entry, tag(1), 1112385));
}

TEST(CoroArena, CoroutineAfterTheLastSlotIsFatal) {
    JBX_EXPECT_FATAL(
        1,
        "created 128\n\\[FATAL\\] coro_arena: too many concurrent KyPrc coroutines \\(max 128\\)\n",
        {
            for (int i = 0; i < 128; ++i)
                coro_arena_create(counting_entry, tag(1), 0x8000);
            fprintf(stderr, "created 128\n");
            coro_arena_create(counting_entry, tag(1), 0x8000);
        });
}

TEST(CoroArena, DebugLinesNameTheCoroutineLibrary) {
    EXPECT_EXIT(
        {
            dup2(2, 1);
            setenv("JBX_CORO_DEBUG", "", 1);
            coro_arena_create(counting_entry, tag(1), 0);
            exit(0);
        },
        testing::ExitedWithCode(0),
        "\\[CORO\\] arena pool: base=0x[0-9a-f]+ size=136MB slots=128 slot=1088KB stack=1024KB "
        "\\(below 4GB\\) \\[Boost.Context fcontext v1\\.[0-9]+\\.[0-9]+\\]\n"
        "\\[CORO\\] arena backend peak concurrency: 1 / 128 slots \\(136 MB pool committed\\)\n");
}

TEST(CoroArena, NoLowMemoryForThePoolIsFatal) {
    JBX_EXPECT_FATAL(1,
                     "\\[FATAL\\] coro_arena: could not reserve a 142606336-byte low-4GB coroutine "
                     "stack pool\n",
                     jbx_leave_no_address_space();
                     coro_arena_create(counting_entry, tag(1), 0));
}

#include "runtime/memory/process.h"

#include "runtime/memory/coro_arena.h"
#include "src/game/block_allocator.h"
#include "tests/runtime/memory/game_heaps_setup.h"
#include "tests/support/isolated.h"

#include <cstring>
#include <string>

using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

namespace {
// What the processes did, in order: one letter per run.
char g_log[256];
int g_log_len;
int g_pass;
int g_runs_at[16];
int g_destructed;

void note(char c) {
    if (g_log_len < 255)
        g_log[g_log_len++] = c;
}
std::string log_text() {
    return std::string(g_log, static_cast<size_t>(g_log_len));
}

void reset_log() {
    g_log_len = 0;
    g_pass = 0;
    g_destructed = 0;
    memset(g_runs_at, 0, sizeof g_runs_at);
}

void run_passes(int n) {
    for (int i = 0; i < n; ++i) {
        ++g_pass;
        KyPrcRunAll(1);
    }
}

void setup() {
    game_heaps_setup();
    KyPrcListReset();
    reset_log();
}

template <char C> void forever() {
    for (;;) {
        note(C);
        KyPrcYield();
    }
}

void once_then_end() {
    note('e');
    KyPrcEnd();
}

void on_destruct() {
    ++g_destructed;
}

void sleeper() {
    int n = 0;
    for (;;) {
        g_runs_at[n++ & 15] = g_pass;
        KyPrcSleepTicks(3);
    }
}

void sleeps_forever() {
    note('s');
    KyPrcSleepTicks(-1);
    note('!');
    KyPrcEnd();
}

void child_ends_first_run() {
    note('c');
    g_runs_at[1] = g_pass;
    KyPrcEnd();
}

void waiting_parent() {
    note('p');
    KyPrcChildCreate(child_ends_first_run, 5, 0, 0, KyPrcSelf());
    KyPrcWaitChildren();
    g_runs_at[0] = g_pass;
    note('P');
    KyPrcEnd();
}

void returns() {}

void stomps_guard() {
    static_cast<unsigned char*>(KyPrcSelf()->heap)[4] = 0;
    KyPrcYield();
}

int32_t heap_blocks() {
    return jbx_heap_block_count(HEAP_HEAP);
}
} // namespace

TEST(ProcessScheduler, PriorityOrderWithEqualPrioritiesInCreationOrder) {
    JBX_ISOLATED({
        setup();
        KyPrcCreate(forever<'a'>, 10, 0, 0);
        KyPrcCreate(forever<'b'>, 20, 0, 0);
        KyPrcCreate(forever<'c'>, 10, 0, 0);
        EXPECT_EQ(KyPrcCount(), 3);
        run_passes(2);
        EXPECT_EQ(log_text(), "bacbac");
        EXPECT_EQ(prc_fiber_live_count(), 3);
        EXPECT_EQ(prc_fiber_max(), 128);
    });
}

TEST(ProcessScheduler, SleepThreeRunsAgainInTheFourthPassAfter) {
    JBX_ISOLATED({
        setup();
        KyPrcCreate(sleeper, 10, 0, 0);
        run_passes(9);
        EXPECT_EQ(g_runs_at[0], 1);
        EXPECT_EQ(g_runs_at[1], 5);
        EXPECT_EQ(g_runs_at[2], 9);
    });
}

TEST(ProcessScheduler, SleepForeverUntilKilledThenRemoved) {
    JBX_ISOLATED({
        setup();
        int32_t base_blocks = heap_blocks();
        KYPROCESS* p = KyPrcCreate(sleeps_forever, 10, 0, 0);
        KyPrcSetDestructorOf(p, on_destruct);
        run_passes(50);
        EXPECT_EQ(log_text(), "s");
        EXPECT_EQ(KyPrcTerminate(p), 0);
        EXPECT_EQ(KyPrcTerminate(p), -1);
        run_passes(1);
        EXPECT_EQ(log_text(), "s");
        EXPECT_EQ(g_destructed, 1);
        EXPECT_EQ(KyPrcCount(), 0);
        EXPECT_EQ(prc_fiber_live_count(), 0);
        EXPECT_EQ(heap_blocks(), base_blocks);
    });
}

TEST(ProcessScheduler, EndRemovesAtOnceAndThePassGoesOn) {
    JBX_ISOLATED({
        setup();
        int32_t base_blocks = heap_blocks();
        KYPROCESS* e = KyPrcCreate(once_then_end, 20, 0, 0);
        KyPrcSetDestructorOf(e, on_destruct);
        KyPrcCreate(forever<'b'>, 10, 0, 0);
        run_passes(2);
        EXPECT_EQ(log_text(), "ebb");
        EXPECT_EQ(g_destructed, 1);
        EXPECT_EQ(KyPrcCount(), 1);
        EXPECT_EQ(prc_fiber_live_count(), 1);
        EXPECT_EQ(heap_blocks(), base_blocks + 1);
    });
}

TEST(ProcessScheduler, WaitingParentRunsAfterItsLastChildEnds) {
    JBX_ISOLATED({
        // Parent visited before the child: it runs again in the next pass.
        setup();
        KyPrcCreate(waiting_parent, 50, 0, 0);
        run_passes(3);
        EXPECT_EQ(log_text(), "pcP");
        EXPECT_EQ(g_runs_at[1], 1);
        EXPECT_EQ(g_runs_at[0], 2);
        EXPECT_EQ(KyPrcCount(), 0);
    });
    JBX_ISOLATED({
        // Parent visited after the child: it runs again in the same pass.
        setup();
        KyPrcCreate(waiting_parent, 1, 0, 0);
        run_passes(3);
        EXPECT_EQ(log_text(), "pcP");
        EXPECT_EQ(g_runs_at[1], 2);
        EXPECT_EQ(g_runs_at[0], 2);
    });
}

TEST(ProcessScheduler, PauseGroupsKeepExemptProcesses) {
    JBX_ISOLATED({
        setup();
        KYPROCESS* a = KyPrcCreate(forever<'a'>, 20, 0, 0);
        KYPROCESS* x = KyPrcCreate(forever<'x'>, 10, 0, 0);
        KyPrcFlagsSet(x, KYPRC_FLAG_EXEMPT_A);
        KyPrcPauseGroupA(1);
        EXPECT_EQ(a->flags, KYPRC_FLAG_PAUSED_A);
        EXPECT_EQ(x->flags, KYPRC_FLAG_EXEMPT_A);
        run_passes(1);
        EXPECT_EQ(log_text(), "x");
        KyPrcPauseGroupA(0);
        EXPECT_EQ(a->flags, 0);
        EXPECT_EQ(x->flags, KYPRC_FLAG_EXEMPT_A);
        KyPrcPauseGroupB(1);
        EXPECT_EQ(x->flags, KYPRC_FLAG_EXEMPT_A | KYPRC_FLAG_PAUSED_B);
        run_passes(1);
        EXPECT_EQ(log_text(), "x");
        // A paused process that is killed is still removed.
        KyPrcTerminate(a);
        run_passes(1);
        EXPECT_EQ(KyPrcCount(), 1);
        KyPrcPauseGroupB(0);
        KyPrcFlagsClear(x, KYPRC_FLAG_EXEMPT_A);
        EXPECT_EQ(x->flags, 0);
        run_passes(1);
        EXPECT_EQ(log_text(), "xx");
    });
}

TEST(ProcessScheduler, CreateLaysOutRecordAndStackInItsOwnHeap) {
    JBX_ISOLATED({
        setup();
        CaptureStdout();
        KYPROCESS* p = KyPrcCreate(forever<'a'>, 7, 0, 256);
        std::string out = GetCapturedStdout();
        ASSERT_NE(p, nullptr);
        EXPECT_NE(out.find("[HEAPTRACE] KyPrcCreate: nested KyMemHeapInit(heap="),
                  std::string::npos);
        EXPECT_NE(out.find("allocSize=4864) [sizeof(KYPROCESS)=336 stackSize=4096 heapSize=256]"),
                  std::string::npos)
            << out;
        EXPECT_NE(out.find("prio=7 -> process="), std::string::npos);
        auto* heap = static_cast<KYMEMBLOCK*>(p->heap);
        EXPECT_EQ(reinterpret_cast<char*>(p), reinterpret_cast<char*>(heap) + 40);
        EXPECT_EQ(heap->caller, 0xA5A5A5A5u);
        KYMEMBLOCK* stack = heap->next;
        EXPECT_EQ(stack->size, KyMemMemoryBlockSize(4096));
        EXPECT_EQ(stack->caller, 0xA5A5A5A5u);
        uint32_t stack_body = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(stack)) + 40;
        EXPECT_EQ(p->stack_top, stack_body + 4096 - 8);
        EXPECT_EQ(p->saved_sp, p->stack_top);
        EXPECT_EQ(p->priority, 7);
        EXPECT_EQ(p->state, KYPRC_STATE_RUN);
        EXPECT_EQ(p->entry, static_cast<uint32_t>(reinterpret_cast<uintptr_t>(&forever<'a'>)));
    });
}

TEST(ProcessScheduler, BadSizesAreRefused) {
    JBX_ISOLATED({
        setup();
        struct {
            uint32_t stack, heap;
            const char* line;
        } cases[] = {
            {5, 0, "process> invalid sizes stack 5 heap 0\n"},
            {0x7FFFFFB9u, 0, "process> invalid sizes stack 2147483577 heap 0\n"},
            {8, 0x7FFFFFB9u, "process> invalid sizes stack 8 heap 2147483577\n"},
            {0x7FFFFF00u, 0x1000, "process> allocation size overflow stack 2147483392 heap 4096\n"},
        };
        for (auto& c : cases) {
            CaptureStdout();
            EXPECT_EQ(KyPrcCreate(forever<'a'>, 1, c.stack, c.heap), nullptr);
            EXPECT_EQ(GetCapturedStdout(), c.line);
        }
        CaptureStdout();
        EXPECT_EQ(KyPrcCreate(forever<'a'>, 1, 0x10000000, 0), nullptr);
        EXPECT_NE(GetCapturedStdout().find("process> malloc error size "), std::string::npos);
        EXPECT_EQ(KyPrcCount(), 0);
    });
}

TEST(ProcessScheduler, KillingAParentDetachesTheWholeFamily) {
    JBX_ISOLATED({
        setup();
        int32_t base_blocks = heap_blocks();
        // The parent is removed before its descendants in the same pass.
        KYPROCESS* parent = KyPrcCreate(forever<'p'>, 30, 0, 0);
        KYPROCESS* child = KyPrcChildCreate(forever<'c'>, 20, 0, 0, parent);
        KYPROCESS* sibling = KyPrcChildCreate(forever<'s'>, 20, 0, 0, parent);
        KYPROCESS* grandchild = KyPrcChildCreate(forever<'g'>, 10, 0, 0, child);
        EXPECT_EQ(parent->child, sibling);
        EXPECT_EQ(sibling->next_sibling, child);
        EXPECT_EQ(child->prev_sibling, sibling);
        run_passes(1);
        EXPECT_EQ(KyPrcTerminate(parent), 0);
        for (KYPROCESS* p : {child, sibling, grandchild}) {
            EXPECT_EQ(p->state, KYPRC_STATE_KILLED);
            EXPECT_EQ(p->parent, nullptr);
            EXPECT_EQ(p->next_sibling, nullptr);
            EXPECT_EQ(p->prev_sibling, nullptr);
        }
        EXPECT_EQ(parent->child, nullptr);
        EXPECT_EQ(child->child, nullptr);
        run_passes(1);
        EXPECT_EQ(log_text(), "pcsg");
        EXPECT_EQ(KyPrcCount(), 0);
        EXPECT_EQ(prc_fiber_live_count(), 0);
        EXPECT_EQ(heap_blocks(), base_blocks);
    });
}

TEST(ProcessScheduler, TerminatingAChildLeavesItsParentsList) {
    JBX_ISOLATED({
        setup();
        KYPROCESS* parent = KyPrcCreate(forever<'p'>, 30, 0, 0);
        KYPROCESS* older = KyPrcChildCreate(forever<'o'>, 20, 0, 0, parent);
        KYPROCESS* middle = KyPrcChildCreate(forever<'m'>, 20, 0, 0, parent);
        KYPROCESS* newer = KyPrcChildCreate(forever<'n'>, 20, 0, 0, parent);
        KyPrcTerminate(middle);
        EXPECT_EQ(parent->child, newer);
        EXPECT_EQ(newer->next_sibling, older);
        EXPECT_EQ(older->prev_sibling, newer);
        EXPECT_EQ(middle->parent, nullptr);
        run_passes(1);
        EXPECT_EQ(log_text(), "pon");
        EXPECT_EQ(KyPrcCount(), 3);
    });
}

TEST(ProcessScheduler, FiberEntriesAreReused) {
    JBX_ISOLATED({
        setup();
        for (int round = 0; round < 300; ++round) {
            KyPrcCreate(once_then_end, 10, 0, 0);
            run_passes(1);
        }
        EXPECT_EQ(prc_fiber_live_count(), 0);
        EXPECT_EQ(coro_arena_peak(), 1);
    });
}

TEST(ProcessScheduler, ProcessFunctionThatReturnsIsFatal) {
    JBX_EXPECT_FATAL(
        1,
        "\\[FATAL\\] process_native: a KyPrc process function returned instead of calling "
        "KyPrcEnd\\(\\) -- unsupported\n",
        {
            setup();
            KyPrcCreate(returns, 10, 0, 0);
            run_passes(1);
        });
}

TEST(ProcessScheduler, NullEntryIsFatal) {
    JBX_EXPECT_FATAL(
        1, "\\[FATAL\\] process_native: KyPrc process dispatched with a NULL entry function", {
            setup();
            KyPrcCreate(nullptr, 10, 0, 0);
            run_passes(1);
        });
}

TEST(ProcessScheduler, DamagedStackGuardIsFatal) {
    JBX_EXPECT_FATAL(1, "\\[FATAL\\] stack overlap error.\\(process pointer 0x[0-9a-f]+\\)\n", {
        setup();
        KyPrcCreate(stomps_guard, 10, 0, 0);
        run_passes(1);
    });
}

TEST(ProcessScheduler, MoreThan128FibersIsFatal) {
    JBX_EXPECT_FATAL(
        1,
        "created 129\n\\[FATAL\\] process_native: too many concurrent KyPrc fibers \\(max 128\\)\n",
        {
            setup();
            for (int i = 0; i < 129; ++i)
                ASSERT_NE(KyPrcCreate(forever<'a'>, 10, 0, 0), nullptr);
            fprintf(stderr, "created 129\n");
            run_passes(1);
        });
}

TEST(ProcessScheduler, WaitingCallsOutsideAProcessAreFatal) {
    JBX_EXPECT_FATAL(1,
                     "\\[FATAL\\] process_native: KyPrcYield\\(\\) called with no KyPrc process "
                     "running\n",
                     KyPrcYield());
    JBX_EXPECT_FATAL(1, "KyPrcSleepTicks\\(\\) called with no KyPrc process", KyPrcSleepTicks(2));
    JBX_EXPECT_FATAL(1, "KyPrcWaitChildren\\(\\) called with no KyPrc process",
                     KyPrcWaitChildren());
    JBX_EXPECT_FATAL(1, "KyPrcEnd\\(\\) called with no KyPrc process", KyPrcEnd());
    // A destructor runs on the scheduler's own stack: no process is running there.
    JBX_EXPECT_FATAL(1, "KyPrcYield\\(\\) called with no KyPrc process running", {
        setup();
        KYPROCESS* p = KyPrcCreate(forever<'a'>, 10, 0, 0);
        KyPrcSetDestructorOf(p, KyPrcYield);
        KyPrcTerminate(p);
        run_passes(1);
    });
}

TEST(ProcessScheduler, TerminateOfNothingCurrentIsRefused) {
    EXPECT_EQ(KyPrcSelf(), nullptr);
    EXPECT_EQ(KyPrcTerminate(nullptr), -1);
}

TEST(ProcessScheduler, ChildWithoutParentStandsAlone) {
    game_heaps_setup();
    KYPROCESS* p = KyPrcChildCreate(forever<'o'>, 20, 0, 0, nullptr);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->parent, nullptr);
    EXPECT_EQ(p->next_sibling, nullptr);
}

// The game process scheduler: a priority list walked once per tick, each runnable
// process resumed on its pool coroutine until it yields.
//
// A process record lives in its own heap block, so removing a process frees it. To
// keep anything from following a freed record, a process leaving leaves no links to
// it behind: its children's parent and sibling links are cleared, and the pass takes
// the successor before the record is freed.
#include "runtime/memory/game_memory.h"
#include "runtime/memory/process.h"

#include "features/features.h"
#include "runtime/memory/coro_arena.h"
#include "runtime/memory/game_heaps.h"
#include "runtime/host/host.h"
#include "runtime/host/host_section.h"
#include "src/game/block_allocator.h"
#include "src/null/shims_manual.h"

#include <cstdio>

namespace {
constexpr uint32_t kRecordSize = sizeof(KYPROCESS);
constexpr int32_t kFibers = 128;
constexpr size_t kProcessStack = 0x100000;

enum : int32_t { REASON_YIELD = 1, REASON_END = 2 };

struct fiber_entry {
    KYPROCESS* process;
    coro_arena_slot* slot;
};

KYPROCESS* s_head;
uint16_t s_count;
KYPROCESS* s_current; // the process being visited
KYPROCESS* s_running; // the process whose coroutine runs now, else null
int32_t s_reason;
fiber_entry s_fibers[kFibers];
int32_t s_fiber_count;
// Installed when the program starts: port state, never brought back by a save state.
JBX_HOST_BSS void (*s_pass_hook)(void);

KYPROCESS* running_or_fatal(const char* op) {
    if (!s_running) {
        fprintf(stderr, "[FATAL] process_native: %s() called with no KyPrc process running\n", op);
        fflush(stderr);
        jbx_exit(1);
    }
    return s_running;
}

void guard_check(KYPROCESS* p) {
    if (static_cast<const uint8_t*>(p->heap)[4] != KYMEM_MAGIC_USED) {
        fprintf(stderr, "[FATAL] stack overlap error.(process pointer %p)\n",
                static_cast<void*>(p));
        fflush(stderr);
        jbx_exit(1);
    }
}

void list_insert(KYPROCESS* p) {
    if (!s_head || s_head->priority < p->priority) {
        p->prev = nullptr;
        p->next = s_head;
        if (s_head)
            s_head->prev = p;
        s_head = p;
        return;
    }
    KYPROCESS* after = s_head;
    while (after->next && after->next->priority >= p->priority)
        after = after->next;
    p->prev = after;
    p->next = after->next;
    if (after->next)
        after->next->prev = p;
    after->next = p;
}

void list_remove(KYPROCESS* p) {
    if (p->prev)
        p->prev->next = p->next;
    else if (s_head == p)
        s_head = p->next;
    if (p->next)
        p->next->prev = p->prev;
}

// Leaves the parent's child list; the process keeps no link into it.
void leave_parent(KYPROCESS* p) {
    if (KYPROCESS* parent = p->parent) {
        if (p->prev_sibling)
            p->prev_sibling->next_sibling = p->next_sibling;
        else if (parent->child == p)
            parent->child = p->next_sibling;
        if (p->next_sibling)
            p->next_sibling->prev_sibling = p->prev_sibling;
    }
    p->parent = nullptr;
    p->next_sibling = nullptr;
    p->prev_sibling = nullptr;
}

void kill(KYPROCESS* p) {
    if (p->state != KYPRC_STATE_KILLED) {
        p->sleep = 0;
        p->state = KYPRC_STATE_KILLED;
    }
}

fiber_entry* fiber_of(KYPROCESS* p) {
    for (int32_t i = 0; i < s_fiber_count; ++i)
        if (s_fibers[i].process == p && s_fibers[i].slot)
            return &s_fibers[i];
    return nullptr;
}

fiber_entry* fiber_take() {
    for (int32_t i = 0; i < s_fiber_count; ++i)
        if (!s_fibers[i].process)
            return &s_fibers[i];
    if (s_fiber_count >= kFibers) {
        fprintf(stderr, "[FATAL] process_native: too many concurrent KyPrc fibers (max %d)\n",
                kFibers);
        fflush(stderr);
        jbx_exit(1);
    }
    return &s_fibers[s_fiber_count++];
}

void fiber_release(KYPROCESS* p) {
    if (fiber_entry* f = fiber_of(p)) {
        coro_arena_destroy(f->slot);
        *f = {nullptr, nullptr};
    }
}

void fiber_body(KYPROCESS* p) {
    auto func = reinterpret_cast<KYPROCESS_FUNC>(static_cast<uintptr_t>(p->entry));
    if (!func) {
        fprintf(stderr,
                "[FATAL] process_native: KyPrc process dispatched with a NULL entry function "
                "(process=%p) -- exiting cleanly instead of segfaulting.\n",
                static_cast<void*>(p));
        fflush(stderr);
        jbx_exit(1);
    }
    func();
    fprintf(stderr, "[FATAL] process_native: a KyPrc process function returned instead of calling "
                    "KyPrcEnd() -- unsupported\n");
    fflush(stderr);
    jbx_exit(1);
}

void resume(KYPROCESS* p) {
    fiber_entry* f = fiber_of(p);
    if (!f) {
        f = fiber_take();
        f->process = p;
        f->slot = coro_arena_create(fiber_body, p, kProcessStack);
    }
    bool timed = jbx_stat_anything_visible() != 0;
    int64_t t0 = timed ? host_monotonic_ns() : 0;
    s_reason = 0;
    s_running = p;
    coro_arena_switch(f->slot);
    s_running = nullptr;
    if (timed)
        jbx_stat_profile_process(p->entry, host_monotonic_ns() - t0);
}

void yield_now() {
    s_reason = REASON_YIELD;
    coro_arena_switch(nullptr);
}

// Frees a removed record; returns its successor, taken before the free.
KYPROCESS* release(KYPROCESS* p, KYPROCESS* next) {
    guard_check(p);
    KyMemDirectFree(p->heap);
    return next;
}

KYPROCESS* remove_killed(KYPROCESS* p) {
    if (p->destructor)
        p->destructor();
    KyPrcTerminateChildren(p);
    leave_parent(p);
    KYPROCESS* next = p->next;
    list_remove(p);
    --s_count;
    fiber_release(p);
    return release(p, next);
}
} // namespace

extern "C" void KyPrcListReset(void) {
    // Processes of an earlier list (a game started again in one process) are dropped
    // with their coroutines, so their slots are free for the new list.
    for (int32_t i = 0; i < s_fiber_count; ++i)
        if (s_fibers[i].slot) {
            coro_arena_destroy(s_fibers[i].slot);
            s_fibers[i] = {nullptr, nullptr};
        }
    s_head = nullptr;
    s_count = 0;
}

extern "C" KYPROCESS* KyPrcCreate(KYPROCESS_FUNC func, uint16_t priority, uint32_t stack_size,
                                  uint32_t heap_size) {
    if (stack_size == 0)
        stack_size = 4096;
    if (stack_size < 8 || stack_size > 0x7FFFFFB8u || heap_size >= 0x7FFFFFB9u) {
        sdk_report_printf("process> invalid sizes stack %u heap %d\n", stack_size,
                          static_cast<int32_t>(heap_size));
        return nullptr;
    }
    int64_t parts[3] = {KyMemMemoryBlockSize(static_cast<int32_t>(kRecordSize)),
                        KyMemMemoryBlockSize(static_cast<int32_t>(stack_size)),
                        KyMemMemoryBlockSize(static_cast<int32_t>(heap_size))};
    int64_t sum = parts[0] + parts[1] + parts[2];
    if (parts[0] <= 0 || parts[1] <= 0 || parts[2] <= 0 || sum > INT32_MAX) {
        sdk_report_printf("process> allocation size overflow stack %u heap %d\n", stack_size,
                          static_cast<int32_t>(heap_size));
        return nullptr;
    }
    int32_t size = static_cast<int32_t>(sum);
    void* block = KyMemDirectMalloc(HEAP_HEAP, static_cast<uint32_t>(size));
    if (!block) {
        sdk_report_printf("process> malloc error size %d\n", size);
        return nullptr;
    }
    printf("[HEAPTRACE] KyPrcCreate: nested KyMemHeapInit(heap=%p, allocSize=%d) "
           "[sizeof(KYPROCESS)=%zu stackSize=%u heapSize=%d]\n",
           block, size, static_cast<size_t>(kRecordSize), stack_size,
           static_cast<int32_t>(heap_size));
    fflush(stdout);
    void* heap = KyMemHeapInit(block, size);
    auto* p = static_cast<KYPROCESS*>(
        KyMemMemoryAlloc(heap, static_cast<int32_t>(kRecordSize), 0xA5A5A5A5u));
    void* stack =
        p ? KyMemMemoryAlloc(heap, static_cast<int32_t>(stack_size), 0xA5A5A5A5u) : nullptr;
    if (!p || !stack) {
        sdk_report_printf("process> inner heap allocation failed size %d\n", size);
        KyMemDirectFree(block);
        return nullptr;
    }
    *p = {};
    p->heap = heap;
    p->state = KYPRC_STATE_RUN;
    p->priority = priority;
    p->stack_top = addr32(stack) + stack_size - 8;
    p->entry = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(func));
    p->saved_sp = p->stack_top;
    list_insert(p);
    ++s_count;
    printf("[PRC] KyPrcCreate: func=%p prio=%u -> process=%p\n", reinterpret_cast<void*>(func),
           static_cast<unsigned>(priority), static_cast<void*>(p));
    fflush(stdout);
    return p;
}

extern "C" KYPROCESS* KyPrcChildCreate(KYPROCESS_FUNC func, uint16_t priority, uint32_t stack_size,
                                       uint32_t heap_size, KYPROCESS* parent) {
    KYPROCESS* child = KyPrcCreate(func, priority, stack_size, heap_size);
    if (!child)
        return nullptr;
    // Without a parent (called from outside any process) the child stands alone.
    if (parent) {
        child->parent = parent;
        child->prev_sibling = nullptr;
        child->next_sibling = parent->child;
        if (parent->child)
            parent->child->prev_sibling = child;
        parent->child = child;
    }
    printf("[PRC] KyPrcChildCreate: parent=%p -> child=%p\n", static_cast<void*>(parent),
           static_cast<void*>(child));
    fflush(stdout);
    return child;
}

extern "C" KYPROCESS* KyPrcSelf(void) {
    return s_current;
}

extern "C" void KyPrcYield(void) {
    running_or_fatal("KyPrcYield");
    yield_now();
}

extern "C" void KyPrcSleepTicks(int32_t ticks) {
    KYPROCESS* p = running_or_fatal("KyPrcSleepTicks");
    if (ticks != 0 && p->state != KYPRC_STATE_KILLED) {
        p->state = KYPRC_STATE_SLEEP;
        p->sleep = ticks;
    }
    yield_now();
}

extern "C" void KyPrcWaitChildren(void) {
    KYPROCESS* p = running_or_fatal("KyPrcWaitChildren");
    if (!p->child)
        return;
    p->state = KYPRC_STATE_WAIT_CHILDREN;
    yield_now();
}

extern "C" void KyPrcTerminateChildren(KYPROCESS* process) {
    KYPROCESS* c = process->child;
    while (c) {
        KYPROCESS* next = c->next_sibling;
        KyPrcTerminateChildren(c);
        kill(c);
        // The child may outlive this record while it waits for removal.
        c->parent = nullptr;
        c->next_sibling = nullptr;
        c->prev_sibling = nullptr;
        c = next;
    }
    process->child = nullptr;
}

extern "C" int32_t KyPrcTerminate(KYPROCESS* process) {
    KYPROCESS* p = process ? process : s_current;
    if (!p)
        return -1;
    KyPrcTerminateChildren(p);
    leave_parent(p);
    if (p->state == KYPRC_STATE_KILLED)
        return -1;
    kill(p);
    return 0;
}

extern "C" void KyPrcEnd(void) {
    KYPROCESS* p = running_or_fatal("KyPrcEnd");
    KyPrcTerminateChildren(p);
    leave_parent(p);
    if (p->destructor)
        p->destructor();
    list_remove(p);
    --s_count;
    s_reason = REASON_END;
    coro_arena_switch(nullptr);
    // The scheduler destroys this coroutine; it is never resumed again.
    fprintf(stderr, "[FATAL] process_native: an ended KyPrc process was resumed\n");
    fflush(stderr);
    jbx_exit(1);
}

extern "C" void KyPrcSetDestructorOf(KYPROCESS* process, void (*destructor)(void)) {
    process->destructor = destructor;
}

extern "C" void KyPrcFlagsSet(KYPROCESS* process, uint16_t bits) {
    process->flags |= bits;
}
extern "C" void KyPrcFlagsClear(KYPROCESS* process, uint16_t bits) {
    process->flags = static_cast<uint16_t>(process->flags & ~bits);
}

namespace {
void pause_group(int32_t on, uint16_t paused, uint16_t exempt) {
    for (KYPROCESS* p = s_head; p; p = p->next) {
        if (!on)
            p->flags = static_cast<uint16_t>(p->flags & ~paused);
        else if (!(p->flags & exempt))
            p->flags |= paused;
    }
}
} // namespace

extern "C" void KyPrcPauseGroupA(int32_t on) {
    pause_group(on, KYPRC_FLAG_PAUSED_A, KYPRC_FLAG_EXEMPT_A);
}
extern "C" void KyPrcPauseGroupB(int32_t on) {
    pause_group(on, KYPRC_FLAG_PAUSED_B, KYPRC_FLAG_EXEMPT_B);
}

extern "C" uint16_t KyPrcCount(void) {
    return s_count;
}

extern "C" int32_t prc_fiber_live_count(void) {
    int32_t n = 0;
    for (int32_t i = 0; i < s_fiber_count; ++i)
        if (s_fibers[i].process)
            ++n;
    return n;
}

extern "C" int32_t prc_fiber_max(void) {
    return kFibers;
}

extern "C" void prc_set_pass_hook(void (*start)(void)) {
    s_pass_hook = start;
}

extern "C" void KyPrcRunAll(int32_t ticks) {
    s_current = s_head;
    if (s_current && s_pass_hook)
        s_pass_hook();
    while (KYPROCESS* p = s_current) {
        if (p->flags & (KYPRC_FLAG_PAUSED_A | KYPRC_FLAG_PAUSED_B)) {
            if (p->state == KYPRC_STATE_KILLED) {
                s_current = remove_killed(p);
                continue;
            }
        } else if (p->state == KYPRC_STATE_RUN) {
            resume(p);
            if (s_reason == REASON_END) {
                // KyPrcEnd already left the list; its next link still names the successor.
                KYPROCESS* next = p->next;
                fiber_release(p);
                s_current = release(p, next);
                continue;
            }
        } else if (p->state == KYPRC_STATE_SLEEP) {
            if (p->sleep > 0) {
                p->sleep -= ticks;
                if (p->sleep < 1) {
                    p->sleep = 0;
                    p->state = KYPRC_STATE_RUN;
                }
            }
        } else if (p->state == KYPRC_STATE_WAIT_CHILDREN) {
            if (!p->child) {
                p->state = KYPRC_STATE_RUN;
                continue;
            }
        } else if (p->state == KYPRC_STATE_KILLED) {
            s_current = remove_killed(p);
            continue;
        }
        guard_check(p);
        s_current = p->next;
    }
}

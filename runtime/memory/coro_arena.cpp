// Coroutines over Boost.Context's fcontext switch, created in place in pool slots.
//
// A slot holds the control block at its start and the stack right after it. The
// switch state (the coroutine's own context) is saved on its stack; the resumer's
// context is taken afresh from every resume's transfer, never kept across runs.
#include "runtime/memory/coro_arena.h"

#include "features/features.h"
#include "runtime/memory/arena.h"
#include "runtime/host/address_sanitizer.h"
#include "runtime/host/host_section.h"
#include "runtime/host/switch_text.h"

#include <boost/context/detail/fcontext.hpp>
#include <boost/version.hpp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#ifdef JBX_ADDRESS_SANITIZER
#include <sanitizer/asan_interface.h>
#include <sanitizer/common_interface_defs.h>
#define JBX_CORO_ASAN 1
#endif

namespace ctx = boost::context::detail;

enum coro_state : int32_t { CORO_SUSPENDED = 1, CORO_RUNNING = 2, CORO_FINISHED = 3 };

struct coro_arena_ctl {
    ctx::fcontext_t self;   // the coroutine's saved context while suspended
    ctx::fcontext_t caller; // the resumer's context while running
    coro_arena_slot* slot;
    coro_arena_ctl* resumed_from; // the coroutine that was running when this one resumed
    int32_t state;
    uint32_t stack_size;
    char* stack_lo;
#ifdef JBX_CORO_ASAN
    void* fake_stack;
    const void* caller_stack_lo;
    size_t caller_stack_size;
#endif
};
static_assert(sizeof(coro_arena_ctl) <= CORO_ARENA_CTL_RESERVE, "control block outgrew its room");

namespace {
constexpr uint64_t k4GB = 0x100000000ull;

// Where the pool is mapped: a fact of the process. The slot records and the free
// stack are the game's state, captured with the pool.
JBX_HOST_BSS char* s_pool;
coro_arena_slot s_slots[CORO_ARENA_SLOTS];
uint16_t s_free[CORO_ARENA_SLOTS];
int32_t s_free_top;
int32_t s_live;
int32_t s_peak;
coro_arena_ctl* s_running;

[[noreturn]] void fatal_out() {
    fflush(stderr);
    jbx_exit(1);
}

void exit_report() {
    printf("[CORO] arena backend peak concurrency: %d / %d slots (%d MB pool committed)\n", s_peak,
           static_cast<int>(CORO_ARENA_SLOTS), static_cast<int>(CORO_ARENA_SIZE >> 20));
    fflush(stdout);
}

// Set to anything but an off text, even empty, turns the pool's report lines on.
bool coro_debug() {
    const char* v = getenv("JBX_CORO_DEBUG");
    return v && !jbx_switch_text_off(v);
}

void pool_create() {
    void* p = jbx_host_arena_reserve(reinterpret_cast<void*>(0xC0000000u), CORO_ARENA_SIZE);
    if (!p) {
        fprintf(stderr,
                "[FATAL] coro_arena: could not reserve a %zu-byte low-4GB coroutine stack "
                "pool\n",
                static_cast<size_t>(CORO_ARENA_SIZE));
        fatal_out();
    }
    auto a = reinterpret_cast<uintptr_t>(p);
    if (a >= k4GB || k4GB - a < CORO_ARENA_SIZE) {
        fprintf(stderr,
                "[FATAL] coro_arena: coroutine stack pool at %p (+%zu bytes) is NOT entirely below "
                "4GB -- KyPrc process stacks must be <4GB (process-stack locals escape into u32 "
                "fields). No low candidate base was free.\n",
                p, static_cast<size_t>(CORO_ARENA_SIZE));
        fatal_out();
    }
    s_pool = static_cast<char*>(p);
    for (uint32_t i = 0; i < CORO_ARENA_SLOTS; ++i) {
        s_free[i] = static_cast<uint16_t>(CORO_ARENA_SLOTS - 1 - i);
        s_slots[i] = {nullptr, nullptr, nullptr, -1};
    }
    s_free_top = CORO_ARENA_SLOTS;
    if (coro_debug()) {
        atexit(exit_report);
        printf("[CORO] arena pool: base=%p size=%dMB slots=%d slot=%dKB stack=%dKB (below 4GB) "
               "[Boost.Context fcontext v%d.%d.%d]\n",
               p, static_cast<int>(CORO_ARENA_SIZE >> 20), static_cast<int>(CORO_ARENA_SLOTS),
               static_cast<int>(CORO_ARENA_SLOT_SIZE >> 10), 1024, BOOST_VERSION / 100000,
               BOOST_VERSION / 100 % 1000, BOOST_VERSION % 100);
        fflush(stdout);
    }
}

// Switches from the running context to `to`; returns the transfer that resumed us.
ctx::transfer_t switch_to(ctx::fcontext_t to, void* data, void** fake_save, const void* lo,
                          size_t size) {
#ifdef JBX_CORO_ASAN
    __sanitizer_start_switch_fiber(fake_save, lo, size);
#else
    (void)fake_save, (void)lo, (void)size;
#endif
    return ctx::jump_fcontext(to, data);
}

// Back to the resumer, for a yield or for good.
ctx::transfer_t yield_to_caller(coro_arena_ctl* c) {
#ifdef JBX_CORO_ASAN
    void** save = c->state == CORO_FINISHED ? nullptr : &c->fake_stack;
    ctx::transfer_t t = switch_to(c->caller, c, save, c->caller_stack_lo, c->caller_stack_size);
    __sanitizer_finish_switch_fiber(c->fake_stack, &c->caller_stack_lo, &c->caller_stack_size);
#else
    ctx::transfer_t t = switch_to(c->caller, c, nullptr, nullptr, 0);
#endif
    c->caller = t.fctx;
    return t;
}

void trampoline(ctx::transfer_t t) {
    auto* c = static_cast<coro_arena_ctl*>(t.data);
    c->caller = t.fctx;
#ifdef JBX_CORO_ASAN
    __sanitizer_finish_switch_fiber(nullptr, &c->caller_stack_lo, &c->caller_stack_size);
#endif
    coro_arena_slot* slot = c->slot;
    slot->entry(slot->process);
    c->state = CORO_FINISHED;
    for (;;)
        yield_to_caller(c);
}
} // namespace

extern "C" size_t coro_arena_stack_size(size_t requested) {
    size_t stack = requested == 0        ? 0x100000
                   : requested <= 0x8000 ? 0x8000
                                         : (requested + 15) & ~size_t{15};
    size_t block = stack + CORO_ARENA_CTL_RESERVE;
    if (block > CORO_ARENA_SLOT_SIZE) {
        fprintf(stderr,
                "[FATAL] coro_arena: fcontext block %zu bytes exceeds slot %zu (stack_size=%zu) -- "
                "widen JBX_CORO_SLOT_SIZE\n",
                block, static_cast<size_t>(CORO_ARENA_SLOT_SIZE), requested);
        fatal_out();
    }
    return stack;
}

extern "C" coro_arena_slot* coro_arena_create(coro_arena_entry entry, KYPROCESS* process,
                                              size_t stack_size) {
    if (!s_pool)
        pool_create();
    if (s_free_top <= 0) {
        fprintf(stderr, "[FATAL] coro_arena: too many concurrent KyPrc coroutines (max %d)\n",
                static_cast<int>(CORO_ARENA_SLOTS));
        fatal_out();
    }
    int32_t index = s_free[--s_free_top];
    coro_arena_slot* slot = &s_slots[index];
    *slot = {nullptr, entry, process, index};
    size_t stack = coro_arena_stack_size(stack_size);

    char* base = s_pool + static_cast<size_t>(index) * CORO_ARENA_SLOT_SIZE;
#ifdef JBX_CORO_ASAN
    // A destroyed coroutine's frames never returned; drop what they left poisoned.
    ASAN_UNPOISON_MEMORY_REGION(base, CORO_ARENA_SLOT_SIZE);
#endif
    memset(base, 0, CORO_ARENA_CTL_RESERVE);
    auto* c = reinterpret_cast<coro_arena_ctl*>(base);
    c->slot = slot;
    c->stack_size = static_cast<uint32_t>(stack);
    c->stack_lo = base + CORO_ARENA_CTL_RESERVE;
    c->self = ctx::make_fcontext(c->stack_lo + stack, stack, trampoline);
    if (!c->self) {
        fprintf(stderr, "[FATAL] coro_arena: make_fcontext failed (%s)\n", "no context");
        fatal_out();
    }
    c->state = CORO_SUSPENDED;
    slot->coroutine = c;
    if (++s_live > s_peak)
        s_peak = s_live;
    return slot;
}

extern "C" void coro_arena_switch(coro_arena_slot* slot) {
    if (!slot) {
        coro_arena_ctl* c = s_running;
        if (!c)
            return;
        s_running = c->resumed_from;
        c->state = CORO_SUSPENDED;
        yield_to_caller(c);
        return;
    }
    coro_arena_ctl* c = slot->coroutine;
    if (!c || c->state != CORO_SUSPENDED)
        return;
    c->resumed_from = s_running;
    c->state = CORO_RUNNING;
    s_running = c;
#ifdef JBX_CORO_ASAN
    void* fake = nullptr;
    ctx::transfer_t t = switch_to(c->self, c, &fake, c->stack_lo, c->stack_size);
    __sanitizer_finish_switch_fiber(fake, nullptr, nullptr);
#else
    ctx::transfer_t t = switch_to(c->self, c, nullptr, nullptr, 0);
#endif
    c->self = t.fctx;
    // The resumer's context is on a stack outside the pool: a suspended coroutine keeps
    // none of it, so a captured slot holds no address of another run's stacks.
    c->caller = nullptr;
    if (c->state == CORO_FINISHED)
        s_running = c->resumed_from;
}

extern "C" void coro_arena_destroy(coro_arena_slot* slot) {
    if (!slot)
        return;
    slot->coroutine = nullptr;
    int32_t index = slot->slot_index;
    if (index < 0 || index >= static_cast<int32_t>(CORO_ARENA_SLOTS))
        return;
    s_free[s_free_top++] = static_cast<uint16_t>(index);
    slot->slot_index = -1;
    --s_live;
}

extern "C" void* coro_arena_base(void) {
    return s_pool;
}
extern "C" size_t coro_arena_size(void) {
    return CORO_ARENA_SIZE;
}
extern "C" size_t coro_arena_slot_size(void) {
    return CORO_ARENA_SLOT_SIZE;
}
extern "C" int32_t coro_arena_slot_count(void) {
    return CORO_ARENA_SLOTS;
}
extern "C" int32_t coro_arena_peak(void) {
    return s_peak;
}

extern "C" bool coro_arena_slot_live(int32_t index) {
    if (index < 0 || index >= static_cast<int32_t>(CORO_ARENA_SLOTS) || !s_pool)
        return false;
    return s_slots[index].slot_index == index && s_slots[index].coroutine != nullptr;
}

extern "C" bool coro_arena_in_coroutine(void) {
    return s_running != nullptr;
}

extern "C" void* coro_arena_slot_addr(int32_t index) {
    if (index < 0 || index >= static_cast<int32_t>(CORO_ARENA_SLOTS) || !s_pool)
        return nullptr;
    return s_pool + static_cast<size_t>(index) * CORO_ARENA_SLOT_SIZE;
}

// The coroutine stack pool: 128 slots of 1088 KB in one low reservation, so every
// process stack (whose locals end up in 32-bit fields) lies below 4 GB.
//
// Each coroutine keeps its control block and its stack inside its slot; a suspended
// coroutine's stack holds only addresses of the program image and the pool, so the
// pool can be captured and resumed by save states. Destroying a suspended coroutine
// does not unwind its stack.
#pragma once

#include <cstddef>
#include <cstdint>

struct KYPROCESS;
struct coro_arena_ctl; // the control block at the start of a slot

typedef void (*coro_arena_entry)(KYPROCESS* process);

struct coro_arena_slot {
    coro_arena_ctl* coroutine; // null while free or not yet created
    coro_arena_entry entry;
    KYPROCESS* process;
    int32_t slot_index; // -1 after release
};

enum : uint32_t {
    CORO_ARENA_SLOTS = 128,
    CORO_ARENA_SLOT_SIZE = 0x110000,
    CORO_ARENA_SIZE = CORO_ARENA_SLOTS * CORO_ARENA_SLOT_SIZE,
    // Room kept at the start of each slot for the control block and context.
    CORO_ARENA_CTL_RESERVE = 1728,
};

extern "C" {
coro_arena_slot* coro_arena_create(coro_arena_entry entry, KYPROCESS* process, size_t stack_size);
// With a slot: resumes it and returns when it yields or finishes. With null: the
// running coroutine yields back to whoever resumed it.
void coro_arena_switch(coro_arena_slot* slot);
void coro_arena_destroy(coro_arena_slot* slot);
void* coro_arena_base(void);
size_t coro_arena_size(void);
size_t coro_arena_slot_size(void);
int32_t coro_arena_slot_count(void);
int32_t coro_arena_peak(void);
bool coro_arena_slot_live(int32_t index);
void* coro_arena_slot_addr(int32_t index);
// A coroutine of the pool is running: the caller is on its stack.
bool coro_arena_in_coroutine(void);
// The stack a slot's coroutine gets for a requested size (fatal when it cannot fit).
size_t coro_arena_stack_size(size_t requested);
}

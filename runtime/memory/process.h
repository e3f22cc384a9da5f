// Game processes: cooperative coroutines that run once per tick in priority order
// and wait for later ticks by yielding, sleeping or waiting for their children.
//
// Each process runs on a coroutine of the low-address pool. A process that is ended
// or killed while suspended is never unwound: its stack is simply dropped. Process
// code must therefore not hold owning C++ objects (containers, strings, smart
// pointers, locks) across a yield, sleep or wait; their destructors would never run.
#pragma once

#include <cstdint>

typedef void (*KYPROCESS_FUNC)(void);

struct KYPROCESS {
    KYPROCESS* next; // next in the priority list (lower or equal priority)
    KYPROCESS* prev;
    KYPROCESS* child; // most recently created child
    KYPROCESS* parent;
    KYPROCESS* next_sibling; // older child of the same parent
    KYPROCESS* prev_sibling; // newer child of the same parent
    void* heap;              // the process's own heap block; its first header is the guard
    uint16_t state;
    uint16_t flags;
    uint16_t priority;
    int32_t sleep;
    uint32_t stack_top;
    uint32_t entry; // the process function's address (the image lies below 4 GB)
    uint32_t saved_sp;
    uint8_t saved_context[240]; // the console's register save area, kept for its layout
    void (*destructor)(void);
    void* user;
};
static_assert(sizeof(KYPROCESS) == 336, "the creation trace reports this size");

enum : uint16_t {
    KYPRC_STATE_RUN = 0,
    KYPRC_STATE_SLEEP = 1,
    KYPRC_STATE_WAIT_CHILDREN = 2,
    KYPRC_STATE_KILLED = 3,
};

enum : uint16_t {
    KYPRC_FLAG_PAUSED_A = 0x1,
    KYPRC_FLAG_PAUSED_B = 0x2,
    KYPRC_FLAG_EXEMPT_A = 0x4,
    KYPRC_FLAG_EXEMPT_B = 0x8,
};

extern "C" {
void KyPrcListReset(void);
KYPROCESS* KyPrcCreate(KYPROCESS_FUNC func, uint16_t priority, uint32_t stack_size,
                       uint32_t heap_size);
KYPROCESS* KyPrcChildCreate(KYPROCESS_FUNC func, uint16_t priority, uint32_t stack_size,
                            uint32_t heap_size, KYPROCESS* parent);
KYPROCESS* KyPrcSelf(void);
void KyPrcYield(void);
void KyPrcSleepTicks(int32_t ticks);
void KyPrcWaitChildren(void);
int32_t KyPrcTerminate(KYPROCESS* process);
void KyPrcTerminateChildren(KYPROCESS* process);
[[noreturn]] void KyPrcEnd(void);
void KyPrcSetDestructorOf(KYPROCESS* process, void (*destructor)(void));
void KyPrcFlagsSet(KYPROCESS* process, uint16_t bits);
void KyPrcFlagsClear(KYPROCESS* process, uint16_t bits);
void KyPrcPauseGroupA(int32_t on);
void KyPrcPauseGroupB(int32_t on);
uint16_t KyPrcCount(void);
int32_t prc_fiber_live_count(void);
int32_t prc_fiber_max(void);
void KyPrcRunAll(int32_t ticks);
// Called as each pass over the processes begins, when there is one to run (the module
// test lever starts from here); installed when the program starts.
void prc_set_pass_hook(void (*start)(void));
}

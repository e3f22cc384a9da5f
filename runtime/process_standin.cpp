// Stand-in for the game process scheduler until it is built: processes are recorded
// but never run, nothing is ever current, and a pass over the list runs nothing.
// Creation fails once the record table is spent, as the real scheduler does when its
// heap is.
#include "runtime/process.h"

#include <cstdio>

struct KYPROCESS {
    KyPrcFunc func;
    uint16_t priority;
    KYPROCESS* parent;
};

namespace {
enum { STANDIN_PROCESSES = 16 };
KYPROCESS s_processes[STANDIN_PROCESSES];
int s_process_count;
} // namespace

extern "C" void KyPrcListReset(void) { s_process_count = 0; }
extern "C" void KyPrcRunAll(int32_t) {}

extern "C" KYPROCESS* KyPrcCreate(KyPrcFunc func, uint16_t priority, uint32_t, uint32_t) {
    if (s_process_count >= STANDIN_PROCESSES)
        return nullptr;
    KYPROCESS* p = &s_processes[s_process_count++];
    p->func = func;
    p->priority = priority;
    p->parent = nullptr;
    printf("[PRC] KyPrcCreate: func=%p prio=%u -> process=%p\n", reinterpret_cast<void*>(func),
           priority, static_cast<void*>(p));
    fflush(stdout);
    return p;
}

extern "C" KYPROCESS* KyPrcChildCreate(KyPrcFunc func, uint16_t priority, uint32_t stack_size,
                                       uint32_t heap_size, KYPROCESS* parent) {
    KYPROCESS* p = KyPrcCreate(func, priority, stack_size, heap_size);
    if (!p)
        return nullptr;
    p->parent = parent;
    printf("[PRC] KyPrcChildCreate: parent=%p -> child=%p\n", static_cast<void*>(parent),
           static_cast<void*>(p));
    fflush(stdout);
    return p;
}

extern "C" KYPROCESS* KyPrcSelf(void) {
    return nullptr;
}
extern "C" void KyPrcYield(void) {}

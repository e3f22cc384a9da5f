// The game process scheduler: cooperative game processes on coroutines.
#pragma once

#include <cstdint>

extern "C" {
struct KYPROCESS;
typedef void (*KyPrcFunc)(void);

KYPROCESS* KyPrcCreate(KyPrcFunc func, uint16_t priority, uint32_t stack_size, uint32_t heap_size);
KYPROCESS* KyPrcChildCreate(KyPrcFunc func, uint16_t priority, uint32_t stack_size,
                            uint32_t heap_size, KYPROCESS* parent);
KYPROCESS* KyPrcSelf(void);
// Empties the process list and zeroes the count.
void KyPrcListReset(void);
// One scheduler pass over the process list.
void KyPrcRunAll(int32_t ticks);
void KyPrcYield(void);
}

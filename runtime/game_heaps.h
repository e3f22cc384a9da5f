// The five game heaps carved from the arena at boot.
#pragma once

extern "C" {
// Creates the five heaps from the current OS heap.
void KyMemHeapsInit(void);
}

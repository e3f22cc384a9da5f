// Stand-in for the game heaps until they are built: no heap is created.
#include "runtime/game_heaps.h"

extern "C" void KyMemHeapsInit(void) {}

// Stand-in for the fatal error screen until it is built: nothing is drawn into.
#include "src/game/fault.h"

extern "C" void KyFaultScreenInit(const render_mode_record*) {}
extern "C" void KyFaultFrameBufferSet(int32_t, void*) {}

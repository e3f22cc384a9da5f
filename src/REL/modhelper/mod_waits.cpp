// The module processes' waits: a number of frames, the end of the wipe.
#include "src/REL/modhelper/modhelper.h"

#include "runtime/memory/process.h"
#include "src/game/wipe.h"

extern "C" {
void ModFrameWait(int32_t frames) {
    for (int32_t i = 0; i < frames; ++i)
        KyPrcYield();
}

void ModWipeWait(void) {
    while (KyWipeStatGet())
        KyPrcYield();
}
}

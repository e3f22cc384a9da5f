// Stand-in for the screen wipes until they are built: no wipe ever runs.
#include "src/game/wipe.h"

extern "C" void KyWipeInit(void) {}
extern "C" void KyWipeExec(void) {}

extern "C" int32_t KyWipeStatGet(void) {
    return 0;
}
extern "C" int32_t KyWipeCheck(void) {
    return 0;
}

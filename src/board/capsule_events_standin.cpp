// Stand-in for the thief and miracle events until they are built: each process ends at
// once and the thief event's offer keeps nothing.
#include "src/board/capsule_events.h"

#include "runtime/memory/process.h"

extern "C" {
void tqEventMiracleProc(void) {
    KyPrcEnd();
}
void tqEvent46Proc(void) {
    KyPrcEnd();
}
void tqEventMiracleClean(void) {}
void tqEvent46Clean(void) {}
void tqEvent46OptionSet(int32_t, int32_t, tqEvent46ActionHook, tqEvent46FadeHook) {}
}

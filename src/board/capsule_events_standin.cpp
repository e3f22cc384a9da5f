// Stand-in for the miracle event until it is built: its process ends at once.
#include "src/board/capsule_events.h"

#include "runtime/memory/process.h"

extern "C" {
void tqEventMiracleProc(void) {
    KyPrcEnd();
}
void tqEventMiracleClean(void) {}
}

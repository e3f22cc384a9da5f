// Stand-in for the capsule events until they are built: each event's process ends at
// once and the thief event's offer keeps nothing.
#include "src/board/capsule_events.h"

#include "runtime/memory/process.h"

extern "C" {
void tqEventDuelProc(void) {
    KyPrcEnd();
}
void tqEventMiracleProc(void) {
    KyPrcEnd();
}
void tqEventAntagonistProc(void) {
    KyPrcEnd();
}
void tqEventGuestProc(void) {
    KyPrcEnd();
}
void tqEvent46Proc(void) {
    KyPrcEnd();
}
void tqEventDuelClean(void) {}
void tqEventMiracleClean(void) {}
void tqEventAntagonistClean(void) {}
void tqEventGuestClean(void) {}
void tqEvent46Clean(void) {}
void tqEvent46OptionSet(int32_t, int32_t, tqEvent46ActionHook, tqEvent46FadeHook) {}
}

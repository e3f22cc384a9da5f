// Stand-in for the capsule items until they are built: no capsules, and the events a
// board restarts into end at once.
#include "src/board/capsule.h"

extern "C" {
void tqCapsuleInit(void) {}
void tqCapsuleStateClear(void) {}
void tqCapsuleModelInit(void) {}
void tqCapsuleDispenserInit(void) {}
void tqCapsuleRingNop(void) {}
int32_t tqCapsuleGroupGet(int32_t) {
    return 0;
}
void tqCapsuleDispenserExec(int32_t, int32_t) {}
int32_t tqCapsuleUse(int32_t, int32_t, int32_t, int32_t) {
    return 0;
}
int32_t tqSpaceCapsuleOwnerGet(int32_t) {
    return -1;
}
int32_t tqSpaceCapsuleClassGet(int32_t) {
    return 0;
}
void tqEventMiracleStart(int32_t, int32_t) {}
void tqEventDuelStart(int32_t, int32_t, int32_t) {}
void tqEventGuestStart(int32_t) {}
void tqEventAntagonistStart(int32_t) {}
void tqEventDuelStartV(int32_t) {}
void tqEventGuestStartV(int32_t) {}
void tqEventAntagonistStartV(int32_t) {}
// No capsule is held, so the ring closes at once.
int32_t tqCapsuleRingExec(void) {
    return -7;
}
int32_t tqCapsuleSpaceTrigger(int32_t, int32_t, int32_t) {
    return 0;
}
void tqCapsule21Exec(int32_t) {}
void tqEvent40Start(int32_t) {}
}

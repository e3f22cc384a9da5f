// Stand-in for the capsule items until they are built: no capsules, and the events a
// board restarts into end at once.
#include "src/board/capsule.h"

#include <cstring>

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
int32_t tqCapsuleClassGet(int32_t) {
    return 0;
}
// No space takes a capsule and the list is empty.
int32_t tqCapsulePlaceCheck(int32_t) {
    return 0;
}
int32_t tqCapsuleListShuffle(uint8_t* out, int32_t n) {
    for (int32_t i = 0; out && i < n; ++i) {
        memset(out + TQ_CAPSULE_ROW * i, 0, TQ_CAPSULE_ROW);
        out[TQ_CAPSULE_ROW * i] = TQ_CAPSULE_EMPTY;
    }
    return 0;
}
void tqCapsuleThrowExec(int32_t, int32_t, int32_t) {}
}

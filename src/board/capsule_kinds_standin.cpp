// Stand-in for the dice, swap, star-carry and ride capsules until they are built: each
// effect process ends at once.
#include "src/board/capsule_kinds.h"

#include "runtime/memory/process.h"

extern "C" {
void tqCapsuleDiceProc(void) {
    KyPrcEnd();
}
void tqCapsuleDice4Proc(void) {
    KyPrcEnd();
}
void tqCapsuleSwapProc(void) {
    KyPrcEnd();
}
void tqCapsuleStarCarryProc(void) {
    KyPrcEnd();
}
void tqEventRideProc(void) {
    KyPrcEnd();
}
void tqCapsuleDiceClean(void) {}
void tqCapsuleDice4Clean(void) {}
void tqCapsuleSwapClean(void) {}
void tqCapsuleStarCarryClean(void) {}
void tqEventRideClean(void) {}
}

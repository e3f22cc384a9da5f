// The effect processes of the dice, swap, star-carry and ride capsules with their
// clean-up functions, as the dispatch table names them.
#pragma once

extern "C" {
// Kinds 0, 1, 2, 3 and 7; kind 4; kind 5; kind 6; kind 40.
void tqCapsuleDiceProc(void);
void tqCapsuleDice4Proc(void);
void tqCapsuleSwapProc(void);
void tqCapsuleStarCarryProc(void);
void tqEventRideProc(void);
void tqCapsuleDiceClean(void);
void tqCapsuleDice4Clean(void);
void tqCapsuleSwapClean(void);
void tqCapsuleStarCarryClean(void);
void tqEventRideClean(void);
}

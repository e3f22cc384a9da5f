// The effect processes of the dice, swap, star-carry and ride capsules with their
// clean-up functions, as the dispatch table names them, and the objects and spawners
// they run.
#pragma once

#include <cstdint>

struct OMOBJECT;
struct Vec3;
struct CapsuleEffectWork;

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

// The dice capsules' sparkle object and the colour of one sparkle of a kind (R, G, B, A;
// all 0 for a kind without sparkles).
void tqCapsuleSparkleObj(OMOBJECT* object);
void tqCapsuleSparkleColor(int32_t kind, uint8_t* out);
// The star carrier's trail of sparkles.
void tqCapsuleCarryTrailObj(OMOBJECT* object);
// One exhaust pair behind the ride's vehicle, and one dust puff.
void tqEventRideExhaust(CapsuleEffectWork* work, const Vec3* point, const Vec3* rotation);
void tqEventRideDust(CapsuleEffectWork* work, const Vec3* point, const Vec3* rotation);
}

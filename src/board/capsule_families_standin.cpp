// Stand-in for the capsule effect families until they are built: creators return null,
// spawners -1 and counts 0.
#include "graphics/gx_front/gxmath.h"

#include <cstdint>

struct OMOBJECT;

extern "C" {
OMOBJECT* tqFxDriftCreate(void) {
    return nullptr;
}
void tqFxDriftRelease(OMOBJECT*) {}
int32_t tqFxDriftCountGet(OMOBJECT*) {
    return 0;
}
int32_t tqFxDriftBurst(OMOBJECT*, const Vec3*, const Vec3*, int32_t) {
    return -1;
}
}

// Stand-in for attaching texture animations until texture animation is built: no texture
// takes one, so every texture keeps its own bitmap.
#include "src/game/scene3d/texanim_set.h"

extern "C" {
int16_t Ky3DTexAnimSet(KYANM*, int16_t, const char*) {
    return -1;
}
void Ky3DTexAnimDataSet(int16_t, KYANM*) {}
void Ky3DTexAnimKill(int16_t) {}
}

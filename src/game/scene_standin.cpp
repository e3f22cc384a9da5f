// Stand-in for the 3D scene engine until it is built: no camera is active and there
// are no models, but the frame still runs the sprite steps in the engine's order.
#include "src/game/scene.h"

#include "src/game/sprite.h"

extern "C" void Ky3DInit(void) {}
extern "C" void Ky3DPreExec(void) {}

extern "C" void Ky3DExec(void) {
    KySprOrderBuild();
    KySprDrawSetup();
    KySprLayerDraw(0);
    KySprExec();
}

extern "C" {
void Ky3DAllKill(void) {}
void Ky3DPauseSet(int32_t on) {
    Ky3DPauseFlag = on != 0;
}
void Ky3DModelPosSet(int16_t, float, float, float) {}
void Ky3DModelRotSet(int16_t, float, float, float) {}
void Ky3DModelScaleSet(int16_t, float, float, float) {}
void Ky3DCameraScissorSet(uint16_t, int32_t, int32_t, int32_t, int32_t) {}
void Ky3DCameraPosSet(uint16_t, float, float, float, float, float, float, float, float, float) {}
void Ky3DCameraPosSetV(uint16_t, const Vec3*, const Vec3*, const Vec3*) {}
}

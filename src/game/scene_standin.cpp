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

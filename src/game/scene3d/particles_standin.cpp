// Stand-in for emitters until they are built: none exists.
#include "src/game/scene3d/emitter.h"

extern "C" {
void Ky3DEmitterInit(void) {}
void Ky3DEmitterAllKill(void) {}
}

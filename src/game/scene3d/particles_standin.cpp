// Stand-in for texture animation tables and emitters until they are built: nothing is
// bound, stepped or held.
#include "src/game/scene3d/emitter.h"
#include "src/game/scene3d/texanim.h"

extern "C" {
void Ky3DTexAnimInit(void) {}
void Ky3DTexAnimExec(void) {}
void Ky3DTexAnimModelKill(int16_t) {}
void Ky3DTexAnimAllKill(void) {}
void Ky3DEmitterInit(void) {}
void Ky3DEmitterAllKill(void) {}
VXMTexAnim* Ky3DTexAnimRecordDup(VXMTexAnim* record, uint32_t) {
    return record;
}
}

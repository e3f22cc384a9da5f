// Stand-in for model drawing until it is built: nothing is queued or drawn and there
// are no lights to reset.
#include "src/game/scene3d/draw.h"

extern "C" {
void Ky3DDrawListInit(void) {}
void Ky3DDrawListReset(void) {}
void Ky3DDraw(KY3DMODEL*, Mtx34, Vec3*) {}
void ObjDrawDeferred(void) {}
void Ky3DLightAllReset(void) {}
void Ky3DLightAllKill(void) {}
void Ky3DGLightKill(int16_t) {}
void Ky3DLLightKill(int16_t, int16_t) {}
}

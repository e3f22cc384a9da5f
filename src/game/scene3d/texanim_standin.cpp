// Stand-in for texture animation and scroll until they are built: no layer is animated,
// so an animated layer keeps its own bitmap and a scroll does not move.
#include "src/game/scene3d/texanim.h"

extern "C" {
int32_t Ky3DTexAnimLoad(KY3DMODEL*, VXMAttribute*, uint32_t) {
    return 0;
}
uint16_t Ky3DTexAnimAttrGet(int16_t) {
    return 0x4;
}
void Ky3DTexScrollMtxGet(int16_t, Mtx34 out) {
    PSMTXIdentity(out);
}
}

// Stand-in for the board models' effect records until they are built: no effect.
#include "src/board/events.h"

extern "C" {
void tqModelFxTv02Create(int16_t) {}
void tqModelFxTv02ParamSet(int16_t, int32_t, float, int32_t) {}
// No frozen picture: the board shows through behind the option menu.
void tqMenuCaptureCreate(void) {}
void tqMenuCaptureKill(void) {}
}

#include "src/game/scene3d/draw.h"
#include "src/game/scene3d/vxm_data.h"

extern "C" {
// The engine's own material set-up until the star lighting is built.
void tqStarModelDrawHook(Ky3DDrawEntry* entry, VXMMaterial* material) {
    if (material->attrNum > 0)
        Ky3DMaterialSet(entry, material, 0);
    else
        Ky3DMaterialLightSet(entry, material);
}
}

// Stand-in for the board models' effect records until they are built: no effect.
#include "src/board/events.h"

extern "C" {
void tqModelFxTv02Create(int16_t) {}
void tqModelFxTv02ParamSet(int16_t, int32_t, float, int32_t) {}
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

// Showing and hiding a model or a sprite.
#include "src/REL/modhelper/modhelper.h"

#include "src/game/scene3d/model.h"
#include "src/game/sprite.h"

extern "C" {
void ModModelShow(int16_t model, bool on) {
    if (model < 0)
        return;
    if (on)
        Ky3DModelAttrReset(model, KY3D_ATTR_DISPOFF);
    else
        Ky3DModelAttrSet(model, KY3D_ATTR_DISPOFF);
}

void ModSprShow(int16_t grp, int16_t member, bool on) {
    if (on)
        KySprAttrReset(grp, member, KYSPR_ATTR_DISPOFF);
    else
        KySprAttrSet(grp, member, KYSPR_ATTR_DISPOFF);
}
}

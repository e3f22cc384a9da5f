// The shared walk context and its depth guard.
#include "src/game/scene3d/draw_context.h"

#include "src/game/scene3d/vxm_data.h"
#include "src/null/shims_manual.h"

Ky3DDrawContext Ky3DDrawCtx;

VXMTransform* Ky3DObjTransform(VXMObject* object) {
    return Ky3DDrawCtx.transformSel ? &object->node.cur : &object->node.base;
}

bool Ky3DWalkDepthOk(int32_t depth, const char* walk) {
    if (depth < KY3D_WALK_DEPTH_MAX)
        return true;
    if (!Ky3DDrawCtx.deepReported) {
        Ky3DDrawCtx.deepReported = 1;
        sdk_report_printf("Error: %s: object tree deeper than %d levels -- rest skipped\n", walk,
                          KY3D_WALK_DEPTH_MAX);
    }
    return false;
}

void Ky3DWalkBegin(void) {
    Ky3DDrawCtx.deepReported = 0;
}

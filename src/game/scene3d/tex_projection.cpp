// Texture projections: four light cameras, each projecting a sprite animation onto the
// meshes of models that select it.
#include "src/game/scene3d/effects.h"

#include "src/game/anm_native.h"
#include "src/game/scene3d/scene_state.h"

#include "src/null/shims_manual.h"

namespace {
KY3DSHADOW* record_of(const char* op, int16_t record) {
    if (!Ky3DRangeCheck(op, "record", record, KY3D_PROJECTION_MAX))
        return nullptr;
    return &Ky3DProjection[record];
}

} // namespace

extern "C" {
int16_t Ky3DProjectionCreate(KYANM* anim, float fov, float near, float far) {
    if (!anim) {
        sdk_report_printf("Error: Ky3DProjectionCreate: no animation\n");
        return -1;
    }
    for (int16_t i = 0; i < KY3D_PROJECTION_MAX; ++i) {
        KY3DSHADOW& p = Ky3DProjection[i];
        if (p.tex)
            continue;
        p.tex = anim;
        p.fov = fov, p.near = near, p.far = far;
        p.pos = {1000.0f, 1000.0f, 0.0f};
        p.target = {0.0f, 0.0f, 0.0f};
        p.up = {-1.0f, 1.0f, 0.0f};
        PSVECNormalize(&p.up, &p.up);
        MTXLightPerspective(p.texMtx, fov, 1.2f, 0.5f, -0.5f, 0.5f, 0.5f);
        p.color[3] = 128;
        ++Ky3DProjectionNum;
        return i;
    }
    return -1;
}

void Ky3DProjectionPosSet(int16_t record, const Vec3* pos, const Vec3* up, const Vec3* target) {
    KY3DSHADOW* p = record_of("Ky3DProjectionPosSet", record);
    if (!p)
        return;
    if (!pos || !up || !target) {
        sdk_report_printf("Error: Ky3DProjectionPosSet: vector missing\n");
        return;
    }
    p->pos = *pos;
    p->up = *up;
    p->target = *target;
}

void Ky3DProjectionLevelSet(int16_t record, float x) {
    if (KY3DSHADOW* p = record_of("Ky3DProjectionLevelSet", record))
        p->color[3] = Ky3DLevelOf(x);
}

void Ky3DProjectionKill(int16_t record) {
    KY3DSHADOW* p = record_of("Ky3DProjectionKill", record);
    if (!p || !p->tex)
        return;
    KySprAnimKill(static_cast<KYANM*>(p->tex));
    p->tex = nullptr;
}

void Ky3DProjectionMtxSet(int16_t record) {
    if (KY3DSHADOW* p = record_of("Ky3DProjectionMtxSet", record))
        MTXLookAt(p->viewMtx, &p->pos, &p->up, &p->target);
}
}

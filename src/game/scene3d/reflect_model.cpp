// The reflection model: one model rendered every frame from behind camera 0 into a
// 128 x 128 texture that becomes reflection texture entry 0.
#include "src/game/scene3d/effects.h"

#include "src/game/anm_native.h"
#include "src/game/gx_enums.h"
#include "src/game/scene3d/motion.h"
#include "src/game/scene3d/scene_state.h"

#include "graphics/gx_front/gx.h"
#include "runtime/gx_bridge/framescope.h"
#include "runtime/memory/game_heaps.h"
#include "src/null/shims_manual.h"

namespace {
constexpr int16_t kEdge = 128;
constexpr int16_t kSpriteRGB5A3 = 2;
constexpr uint32_t kCopyRGB5A3 = 5;
// The texture the reflection model renders into, while it is entry 0.
KYANM* s_target;

KYANM* texture_make() {
    KYANM* anim = KySprAnimMake(kEdge, kEdge, kSpriteRGB5A3);
    if (!anim)
        return nullptr;
    void* bitmap = KyMemDirectMalloc(HEAP_MODEL, anim->bmp[0].dataSize);
    if (!bitmap) {
        KySprAnimKill(anim);
        return nullptr;
    }
    anim->bmp[0].data = bitmap;
    return anim;
}

} // namespace

extern "C" {
void Ky3DReflectModelSet(int16_t model) {
    KY3DMODEL* m = Ky3DModelLive("Ky3DReflectModelSet", model);
    if (!m)
        return;
    Ky3DReflectModel = model;
    m->attr |= KY3D_ATTR_REFLECT;
    KYANM* anim = texture_make();
    if (!anim) {
        sdk_report_printf("Error: Ky3DReflectModelSet: reflection texture not allocated\n");
        return;
    }
    Ky3DReflectTexEntrySet(anim);
    s_target = anim;
    Ky3DReflectTexNo = 0;
}

void Ky3DReflectTexSet(void* data) {
    KYANM* anim = data ? KySprAnimRead(data) : nullptr;
    if (!anim) {
        sdk_report_printf("Error: Ky3DReflectTexSet: no animation in the data\n");
        return;
    }
    Ky3DReflectTexEntrySet(anim);
    Ky3DReflectTexNo = 0;
}

void Ky3DReflectModelExec(void) {
    int16_t id = Ky3DReflectModel;
    Ky3DDrawListReset();
    GXSetCopyClear(GXColor{0, 0, 0, 0}, 0xFFFFFF);
    Mtx44 p;
    MTXPerspective(p, 50.0f, 1.0f, 20.0f, 1000.0f);
    GXSetProjection(p, GX_PERSPECTIVE);
    GXSetScissor(0, 0, kEdge, kEdge);
    GXSetViewport(0.0f, 0.0f, kEdge, kEdge, 0.0f, 1.0f);
    const KY3DCAMERA& c = Ky3DCamera[0];
    Vec3 d, eye, origin = {0.0f, 0.0f, 0.0f};
    VECSubtract(&c.pos, &c.target, &d);
    PSVECNormalize(&d, &d);
    VECScale(&d, &eye, -100.0f);
    MTXLookAt(Ky3DCameraMtx, &eye, &c.up, &origin);
    PSMTXInvXpose(Ky3DCameraMtx, Ky3DCameraMtxInvT);
    GXInvalidateTexAll();
    GXSetFog(0, 0.0f, 0.0f, 0.0f, 0.0f, Ky3DBGColor);

    if (id < 0 || id >= KY3D_MODEL_MAX || !Ky3DModel || !Ky3DModel[id].vxm)
        return;
    KY3DMODEL& m = Ky3DModel[id];
    if (m.attr & (KY3D_ATTR_DISPOFF | KY3D_ATTR_HOOKED))
        return;
    if (m.motId != -1)
        Ky3DMotionExec(id, m.motId, m.motTime, 0);
    bool hook = m.attr & KY3D_ATTR_HOOKFUNC;
    if (!hook && (!(m.attr & KY3D_ATTR_NO_OBJ_UPDATE) || (m.attr & KY3D_ATTR_OBJ_UPDATE)))
        Ky3DModelDeformExec(id);
    Mtx34 world;
    PSMTXConcat(Ky3DCameraMtx, m.baseMtx, world);
    Ky3DDraw(&m, world, &m.scale);
    ObjDrawDeferred();
    // Another picture set over entry 0 since is not written over.
    if (s_target && Ky3DReflectTex[0] == s_target && s_target->bmp[0].data) {
        framescope_tex_copy_src(0, 0, kEdge, kEdge);
        framescope_tex_copy_dst(kEdge, kEdge, kCopyRGB5A3, 0);
        framescope_copy_tex(s_target->bmp[0].data, 1);
    }
    GXPixModeSync();
    Ky3DFrameRestore();
    Ky3DFrameFill(Ky3DBGColor);
}
}

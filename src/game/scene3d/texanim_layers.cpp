#include "src/game/scene3d/texanim_layers.h"

#include "src/game/scene3d/scene_state.h"

#include "runtime/memory/game_heaps.h"
#include "src/null/shims_manual.h"

VXMData* Ky3DTexLayerModelData(const char* op, int32_t model) {
    KY3DMODEL* m = Ky3DModelLive(op, model);
    if (!m)
        return nullptr;
    if (m->attr & (KY3D_ATTR_HOOKFUNC | KY3D_ATTR_CAMERA_MODEL)) {
        sdk_report_printf("Error: %s: model %d has no VXM data\n", op, model);
        return nullptr;
    }
    return m->vxm;
}

Ky3DAttrAnim* Ky3DTexLayerRecord(int16_t model, VXMAttribute& layer) {
    if (layer.texAnim)
        return static_cast<Ky3DAttrAnim*>(layer.texAnim);
    // The model's (or the duplicate's) tag: the record goes with the model's data.
    const KY3DMODEL& m = Ky3DModel[model];
    uint32_t tag = m.dupSource != -1 ? m.dupTag : m.tag;
    auto* r =
        static_cast<Ky3DAttrAnim*>(KyMemDirectMallocNum(HEAP_MODEL, sizeof(Ky3DAttrAnim), tag));
    if (!r)
        return nullptr;
    r->flags = 0;
    r->texAnimId = -1;
    r->scrollId = -1;
    r->trans = {0, 0, 0};
    r->rot = {0, 0, 0};
    r->scale = {1, 1, 1};
    Ky3DTexLayerCoordReset(*r);
    r->bitmap = nullptr;
    layer.texAnim = r;
    return r;
}

void Ky3DTexLayerCoordReset(Ky3DAttrAnim& a) {
    a.scaleU = a.scaleV = 1.0f;
    a.transU = a.transV = 0.0f;
}

void Ky3DTexLayerUnbind(int16_t model, uint16_t flag, int16_t id) {
    // A model killed before its scroll, or a slot made anew, has no such layers.
    if (model < 0 || model >= KY3D_MODEL_MAX || !Ky3DModel || !Ky3DModel[model].vxm ||
        (Ky3DModel[model].attr & (KY3D_ATTR_HOOKFUNC | KY3D_ATTR_CAMERA_MODEL)))
        return;
    VXMData* d = Ky3DModel[model].vxm;
    if (!d->attribute)
        return;
    for (int32_t i = 0; i < d->attributeNum; ++i) {
        VXMAttribute& layer = d->attribute[i];
        auto* a = static_cast<Ky3DAttrAnim*>(layer.texAnim);
        if (!a || !(a->flags & flag))
            continue;
        int16_t bound = flag == KY3D_ATTRANIM_TEXANIM ? a->texAnimId : a->scrollId;
        if (bound != id)
            continue;
        a->flags &= static_cast<uint16_t>(~flag);
        if (a->flags == 0) {
            KyMemDirectFree(a);
            layer.texAnim = nullptr;
        }
    }
}

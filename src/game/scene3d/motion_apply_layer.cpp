// Light and texture-layer tracks: the model's lights and its layers' animation records.
#include "src/game/scene3d/light.h"
#include "src/game/scene3d/motion_internal.h"
#include "src/game/scene3d/scene_state.h"
#include "src/game/scene3d/texanim_layers.h"

#include "runtime/memory/game_heaps.h"

#include <cmath>

namespace {
Ky3DAttrAnim* attr_anim(const KY3DMODEL& m, VXMAttribute& a) {
    return Ky3DTexLayerRecord(static_cast<int16_t>(&m - Ky3DModel), a);
}
} // namespace

extern "C" {
void Ky3DTrackLightApply(int16_t model, const VXMTrack* tr, float value) {
    KY3DMODEL& m = Ky3DModel[model];
    VXMData* d = Ky3DModelVxm(&m);
    uint16_t target = uint16_t(tr->target);
    if (!d || !d->object || target >= uint16_t(d->objectNum))
        return;
    int32_t n = 0;
    for (int32_t i = 0; i < target; ++i)
        n += d->object[i].type == VXM_OBJ_LIGHT;
    // The list holds eight entries; an unused one is -1.
    if (n >= 8 || n >= m.modelLightNum || m.modelLight[n] < 0 || m.modelLight[n] >= KY3D_LIGHT_MAX)
        return;
    KY3DLIGHT& l = Ky3DLight[m.modelLight[n]];
    float cl = clamp01(value);
    switch (tr->channel) {
    case 8:
    case 9:
    case 10:
        (&l.pos.x)[tr->channel - 8] = value;
        break;
    case 11:
    case 12:
    case 13: {
        // The aim point lives in the light object; the light keeps only its direction.
        Vec3& aim = d->object[target].light.target;
        (&aim.x)[tr->channel - 11] = value;
        Vec3 v = {aim.x - l.pos.x, aim.y - l.pos.y, aim.z - l.pos.z};
        float len = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
        if (len != 0.0f)
            l.dir = {v.x / len, v.y / len, v.z / len};
        break;
    }
    case 43:
    case 44:
    case 45:
        l.color[tr->channel - 43] = uint8_t(cl * 255.0f);
        break;
    default:
        break;
    }
}
}

extern "C" void Ky3DTrackAttributeApply(int16_t model, const VXMTrack* tr, float value) {
    KY3DMODEL& m = Ky3DModel[model];
    VXMData* d = Ky3DModelVxm(&m);
    if (!d || tr->index < 0 || tr->index >= d->attributeNum || !d->attribute)
        return;
    VXMAttribute& a = d->attribute[tr->index];
    int32_t ch = tr->channel;
    bool record = (ch >= 8 && ch <= 10) || (ch >= 28 && ch <= 33) || ch == 67;
    if (record) {
        Ky3DAttrAnim* r = attr_anim(m, a);
        if (!r)
            return;
        r->flags |= ch == 67 ? KY3D_ATTRANIM_BITMAP : KY3D_ATTRANIM_TRACK;
        if (ch >= 8 && ch <= 10)
            (&r->trans.x)[ch - 8] = value;
        else if (ch >= 28 && ch <= 30)
            (&r->rot.x)[ch - 28] = value;
        else if (ch >= 31 && ch <= 33)
            (&r->scale.x)[ch - 31] = value;
        else
            r->bitmap = curBitmap;
        return;
    }
    switch (ch) {
    case 62:
        a.layerAlpha = clamp01(value);
        break;
    case 63:
        a.bumpScale = value;
        break;
    case 64:
        a.blendWeight = clamp01(value);
        break;
    default:
        break;
    }
}

// Light and texture-layer tracks: the model's lights and its layers' animation records.
#include "src/game/scene3d/motion_internal.h"
#include "src/game/scene3d/scene_state.h"

namespace {
float clamp01(float v) {
    return v < 0.0f ? 0.0f : v > 1.0f ? 1.0f : v;
}
} // namespace

extern "C" {
// TODO(motions): the model's light list and the layer animation record come with model
// drawing; until then light tracks change nothing and layer tracks write only the layer.
void Ky3DTrackLightApply(int16_t, const VXMTrack*, float) {}

void Ky3DTrackAttributeApply(int16_t model, const VXMTrack* tr, float value) {
    VXMData* d = Ky3DModelVxm(&Ky3DModel[model]);
    if (!d || tr->index < 0 || tr->index >= d->attributeNum || !d->attribute)
        return;
    VXMAttribute& a = d->attribute[tr->index];
    switch (tr->channel) {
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
}

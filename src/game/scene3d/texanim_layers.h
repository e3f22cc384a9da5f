// The layers texture animations and scrolls bind to: the model's VXM data, the layers
// whose bitmap has a name, and their animation records.
#pragma once

#include "src/game/scene3d/texanim.h"
#include "src/game/scene3d/vxm_data.h"

#include <cstdint>
#include <cstring>

// The model's VXM data, or null with "Error: <op>: model <id> ..." for a model that is
// not live or has no VXM data.
VXMData* Ky3DTexLayerModelData(const char* op, int32_t model);
// The layer's animation record, made (flags 0) when it has none; null when the heap is full.
Ky3DAttrAnim* Ky3DTexLayerRecord(int16_t model, VXMAttribute& layer);
// Texture scale and translation (1, 1, 0, 0).
void Ky3DTexLayerCoordReset(Ky3DAttrAnim& a);
// Clears the binding flag from the records of the model's layers bound to id; a record
// left without flags is freed.
void Ky3DTexLayerUnbind(int16_t model, uint16_t flag, int16_t id);

// Calls f with the record of every layer whose bitmap has exactly the name; answers how
// many there were.
template <typename F> int32_t Ky3DTexLayerEach(int16_t model, VXMData* d, const char* name, F f) {
    int32_t found = 0;
    if (!name || !d->attribute)
        return 0;
    for (int32_t i = 0; i < d->attributeNum; ++i) {
        VXMAttribute& layer = d->attribute[i];
        if (!layer.bitmap || !layer.bitmap->name || strcmp(layer.bitmap->name, name) != 0)
            continue;
        if (Ky3DAttrAnim* a = Ky3DTexLayerRecord(model, layer)) {
            f(*a);
            ++found;
        }
    }
    return found;
}

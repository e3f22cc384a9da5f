// What the collision manager reads of an engine model: its data, transform, base matrix
// and whether a motion plays. Stands in for the 3D engine's model table until it lands;
// owners (and tests) register the records they keep.
#pragma once

#include "src/game/scene3d/vxm_data.h"

#include <cstdint>

struct ColModelView {
    int16_t motId; // -1 none
    VXMData* vxm;
    Vec3 pos;
    Vec3 rot; // degrees
    Vec3 scale;
    Mtx34 baseMtx;
};

extern "C" {
// The model of that id, or null.
ColModelView* ColModelViewGet(int16_t id);
// Registers (or with null forgets) the record of a model id 0..255.
void ColModelViewSet(int16_t id, ColModelView* view);
}

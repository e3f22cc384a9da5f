// Private copies of a model's object, attribute and material arrays for a duplicate.
#pragma once

#include <cstdint>

#include "src/game/scene3d/vxm_data.h"

extern "C" {
VXMObject* Ky3DObjArrayDup(VXMData* data, uint32_t tag);
VXMAttribute* Ky3DAttrArrayDup(VXMData* data, uint32_t tag);
VXMMaterial* Ky3DMatArrayDup(VXMData* data, uint32_t tag);
}

// Gives the copy (a byte copy of from) its own arrays, the root moved into them. Data
// without objects (the inert or stub model) keeps sharing its one empty root.
void Ky3DModelDataDup(VXMData* copy, const VXMData* from, uint32_t tag);
// Binds a cluster channel's motion to a model's objects.
void Ky3DModelClusterRebind(int16_t model, int16_t motion);

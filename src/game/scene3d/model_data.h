// What the scene tables read of a model's VXM data.
#pragma once

#include <cstdint>

#include "src/game/scene3d/vxm_data.h"

inline int32_t Ky3DVxmObjectCount(const VXMData* data) {
    return data ? data->objectNum : 0;
}
inline bool Ky3DVxmHasEnvelopes(const VXMData* data) {
    return data && data->cenvNum != 0;
}

// What the scene tables read of a model's VXM data.
#pragma once

#include <cstdint>

struct VXMData;

// TODO(vxm-loader): read the records once they are on this branch.
inline int32_t Ky3DVxmObjectCount(const VXMData*) {
    return 0;
}
inline bool Ky3DVxmHasEnvelopes(const VXMData*) {
    return false;
}

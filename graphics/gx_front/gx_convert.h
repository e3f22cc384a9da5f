// Float-to-integer conversion for register fields: the integer part, with NaN taken as
// 0 and values past the 32-bit range held at its ends (a plain cast would be undefined).
#pragma once

#include "graphics/gx_front/gx_types.h"

namespace prism::gx {

inline s32 integer_part(f32 v) {
    if (!(v == v))
        return 0;
    if (v >= 2147483647.0f)
        return 2147483647;
    if (v <= -2147483648.0f)
        return -2147483647 - 1;
    return static_cast<s32>(v);
}

} // namespace prism::gx

// The capsule use's space helpers, as the capsule code calls them.
#pragma once

#include "graphics/gx_front/gxmath.h"

#include <cstdint>

extern "C" {
// 1 when the space's flags meet the junction flag mask or its attributes the junction
// attribute mask.
int32_t tqMasuHiddenCheck(int32_t space);
// The first passable link of a space, and the first passable space that links to it
// (-1 none); the chosen space's position goes to out when given.
int16_t tqMasuNextFirst(int32_t space, Vec3* out);
int16_t tqMasuPrevFirst(int32_t space, Vec3* out);
}

// The effects' small helpers: the seven-colour palette, colour and angle interpolation and
// the quadratic Bezier point.
#include "src/board/capsules/fx/capsule_fx_internal.h"

#include <cmath>
#include <cstdlib>

namespace {
const uint8_t kPalette[7][4] = {
    {255, 127, 127, 255}, {255, 127, 64, 255}, {255, 255, 127, 255}, {127, 255, 127, 255},
    {127, 127, 255, 255}, {64, 64, 255, 255},  {255, 127, 255, 255},
};

} // namespace

extern "C" {
void tqFxPaletteColor(uint8_t* out, int32_t n) {
    // abs of INT32_MIN would overflow; its remainder is the same either way.
    const int64_t i = std::llabs(static_cast<int64_t>(n)) % 7;
    for (int k = 0; k < 4; ++k)
        out[k] = kPalette[i][k];
}

int32_t tqColorLerp(float t, const uint8_t* from, const uint8_t* to, uint8_t* out) {
    for (int k = 0; k < 4; ++k)
        out[k] = static_cast<uint8_t>(static_cast<int32_t>((to[k] - from[k]) * t + from[k]));
    return out[3];
}

float tqCapsuleAngleLerp(float t, float current, float target) {
    return fx::angle_lerp(t, current, target);
}

float tqBezier2V(float t, const float* p0, const float* p1, const float* p2, float* out) {
    const float u = 1.0f - t;
    for (int k = 0; k < 3; ++k)
        out[k] = t * t * p2[k] + 2.0f * t * u * p1[k] + u * u * p0[k];
    return out[2];
}
}

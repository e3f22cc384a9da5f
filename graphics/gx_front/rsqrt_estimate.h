// The console's reciprocal-square-root estimate and the one refinement step that
// PSVECNormalize, PSVECMag and PSVECDistance apply to it.
#pragma once

#include <cstdint>

// base − dec·k, shifted left by 26, is the estimate's mantissa; k is the eleven mantissa
// bits below the four that, with the lowest exponent bit, pick the entry.
struct rsqrt_estimate_entry {
    uint32_t base;
    uint32_t dec;
};
extern const rsqrt_estimate_entry rsqrt_estimate_table[32];

// The estimate of 1/sqrt(v) for v ≥ 0, as a double: +infinity for 0, +0 for +infinity,
// a NaN for itself.
double rsqrt_estimate(float v);

// One Newton-Raphson step on the estimate r of 1/sqrt(s), rounded as the console does.
float rsqrt_refine(double r, float s);

#include "graphics/gx_front/rsqrt_estimate.h"

#include <cstring>
#include <limits>

// Entries 0-15 serve even biased exponents, 16-31 odd ones.
const rsqrt_estimate_entry rsqrt_estimate_table[32] = {
    {0x1A7E800, 0x568}, {0x17CB800, 0x4F3}, {0x1552800, 0x48D}, {0x130C000, 0x435},
    {0x10F2000, 0x3E7}, {0x0EFF000, 0x3A2}, {0x0D2E000, 0x365}, {0x0B7C000, 0x32E},
    {0x09E5000, 0x2FC}, {0x0867000, 0x2D0}, {0x06FF000, 0x2A8}, {0x05AB800, 0x283},
    {0x046A000, 0x261}, {0x0339800, 0x243}, {0x0218800, 0x226}, {0x0105800, 0x20B},
    {0x3FFA000, 0x7A4}, {0x3C29000, 0x700}, {0x38AA000, 0x670}, {0x3572000, 0x5F2},
    {0x3279000, 0x584}, {0x2FB7000, 0x524}, {0x2D26000, 0x4CC}, {0x2AC0000, 0x47E},
    {0x2881000, 0x43A}, {0x2665000, 0x3FA}, {0x2468000, 0x3C2}, {0x2287000, 0x38E},
    {0x20C1000, 0x35E}, {0x1F12000, 0x332}, {0x1D79000, 0x30A}, {0x1BF4000, 0x2E6},
};

namespace {
constexpr uint64_t kMantissa = 0x000FFFFFFFFFFFFFull;
constexpr uint64_t kExponent = 0x7FF0000000000000ull;

double from_bits(uint64_t bits) {
    double d;
    memcpy(&d, &bits, sizeof d);
    return d;
}
} // namespace

double rsqrt_estimate(float v) {
    const double dv = v;
    uint64_t b;
    memcpy(&b, &dv, sizeof b);
    const uint64_t m = b & kMantissa;
    const uint64_t e = b & kExponent;

    if (e == kExponent)
        return m != 0 ? dv : 0.0;
    if (e == 0 && m == 0)
        return std::numeric_limits<double>::infinity();

    // Maps biased exponent e to floor((3068 − e) / 2).
    const uint64_t exponent = ((0xBFC0000000000000ull - e) >> 1) & kExponent;
    const uint64_t x = e | m;
    const rsqrt_estimate_entry& entry = rsqrt_estimate_table[(x >> 48) & 0x1F];
    const uint64_t k = (x >> 37) & 0x7FF;
    const uint64_t mantissa = (uint64_t(entry.base) - uint64_t(entry.dec) * k) << 26;
    return from_bits(exponent | mantissa);
}

float rsqrt_refine(double r, float s) {
    const float t0 = float(r * r);
    const float t1 = float(r * 0.5);
    // The console's multiply-add: exact product, sum in double, one rounding to single.
    const double sum = 3.0 + -double(t0) * double(s);
    const float u = float(sum);
    return u * t1;
}

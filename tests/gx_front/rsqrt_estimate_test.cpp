#include "graphics/gx_front/rsqrt_estimate.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <limits>

namespace {

TEST(RsqrtEstimate, KnownValues) {
    struct Case {
        float v;
        double estimate;
    };
    const Case cases[] = {
        {1.0f, 0.99981689453125},     // table entry 16, step 0
        {25.0f, 0.19998931884765625}, // odd exponent, entry 25
        {2.0f, 0x1.69fap-1},          // even exponent, entry 0
        {1.03125f, 0x1.f844p-1},      // entry 16 with step 0x400
    };
    for (const Case& c : cases)
        EXPECT_EQ(std::bit_cast<uint64_t>(rsqrt_estimate(c.v)), std::bit_cast<uint64_t>(c.estimate))
            << "v = " << c.v << ", got " << rsqrt_estimate(c.v);
}

TEST(RsqrtEstimate, SpecialValues) {
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(rsqrt_estimate(0.0f), inf);
    const double at_inf = rsqrt_estimate(std::numeric_limits<float>::infinity());
    EXPECT_EQ(std::bit_cast<uint64_t>(at_inf), 0u) << "+infinity estimates to +0";
    EXPECT_TRUE(std::isnan(rsqrt_estimate(std::numeric_limits<float>::quiet_NaN())));
}

// Every table entry, over its whole step range and for small, large and subnormal
// exponents, stays within the console's stated precision of 1/4096, and falls as v
// grows within an entry: a wrong base or decrement breaks one or the other. (Across
// entries the console's estimate may step up slightly.)
TEST(RsqrtEstimate, PreciseAndMonotonicOverEveryEntry) {
    for (int exp2 : {-140, -60, -2, 0, 1, 7, 40, 120}) {
        double previous = std::numeric_limits<double>::infinity();
        // Two octaves cover the 16 even and 16 odd entries; step through mantissa bits
        // 37..51 so every step of every entry is visited.
        for (uint32_t hi = 0; hi < (1u << 16); ++hi) {
            const double mant = 1.0 + double(hi & 0x7FFF) / 32768.0;
            const float v = float(std::ldexp(mant, exp2 + int(hi >> 15)));
            if (v == 0.0f)
                continue;
            if ((hi & 0x7FF) == 0)
                previous = std::numeric_limits<double>::infinity(); // next entry
            const double e = rsqrt_estimate(v);
            const double exact = 1.0 / std::sqrt(double(v));
            ASSERT_LT(std::fabs(e / exact - 1.0), 1.0 / 4096) << "v = " << v;
            ASSERT_LE(e, previous) << "v = " << v;
            previous = e;
        }
    }
}

TEST(RsqrtRefine, OneStepFromTheEstimate) {
    // The refined 1/sqrt(1) is 0.99999994, one unit below 1.
    EXPECT_EQ(std::bit_cast<uint32_t>(rsqrt_refine(rsqrt_estimate(1.0f), 1.0f)), 0x3F7FFFFFu);
}

} // namespace

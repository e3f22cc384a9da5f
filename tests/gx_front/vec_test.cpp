#include "graphics/gx_front/gxmath.h"
#include "graphics/gx_front/rsqrt_estimate.h"
#include "tests/gx_front/float_bits.h"

#include <cmath>
#include <limits>

namespace {

TEST(PsVecMag, ThroughTheEstimate) {
    struct Case {
        Vec3 v;
        uint32_t mag;
    };
    const Case cases[] = {
        {{1, 0, 0}, 0x3F7FFFFF}, // 0.99999994, not 1
        {{0, 0, 2}, 0x3FFFFFFF}, // 1.9999999
        {{3, 4, 0}, 0x40A00000}, // exactly 5
        {{0, 0, 0}, 0x00000000}, // zero without the estimate
    };
    for (const Case& c : cases)
        EXPECT_EQ(bits(PSVECMag(&c.v)), c.mag) << c.v.x << "," << c.v.y << "," << c.v.z;
}

TEST(PsVecNormalize, ThroughTheEstimate) {
    Vec3 out;
    const Vec3 x = {1, 0, 0};
    PSVECNormalize(&x, &out);
    expect_vec_bits(out, from_bits(0x3F7FFFFF), 0, 0, "(1,0,0)");

    const Vec3 v = {3, 4, 0};
    PSVECNormalize(&v, &out);
    expect_vec_bits(out, from_bits(0x3F19999A), from_bits(0x3F4CCCCD), 0, "(3,4,0)");

    const Vec3 zero = {0, 0, 0};
    PSVECNormalize(&zero, &out);
    EXPECT_TRUE(std::isnan(out.x) && std::isnan(out.y) && std::isnan(out.z));
}

TEST(PsVecDistance, EqualPointsAndSummationOrder) {
    const Vec3 a = {4, 6, -1}, b = {1, 2, -1};
    EXPECT_EQ(bits(PSVECDistance(&a, &a)), 0u);
    EXPECT_EQ(bits(PSVECDistance(&a, &b)), bits(5.0f));
    // The distance sums its squares (dx² + dy²) + dz², unlike PSVECMag.
    const Vec3 v = {0.1f, 0.2f, 0.3f}, origin = {0, 0, 0};
    const float s = C_VECSquareMag(&v);
    EXPECT_EQ(bits(PSVECDistance(&v, &origin)), bits(rsqrt_refine(rsqrt_estimate(s), s) * s));
}

TEST(VecSquareMag, PairedSingleAndCOrdersDiffer) {
    const Vec3 v = {0.1f, 0.2f, 0.3f}, origin = {0, 0, 0};
    EXPECT_EQ(bits(VECSquareMag(&v)), 0x3E0F5C29u);
    EXPECT_EQ(bits(C_VECSquareMag(&v)), 0x3E0F5C2Au);
    EXPECT_EQ(bits(VECSquareDistance(&v, &origin)), 0x3E0F5C2Au);
    EXPECT_EQ(bits(C_VECMag(&v)), bits(sqrtf(from_bits(0x3E0F5C2A))));
    EXPECT_EQ(bits(C_VECDistance(&v, &origin)), bits(sqrtf(from_bits(0x3E0F5C2A))));
}

TEST(Vec, PlainArithmetic) {
    const Vec3 a = {1, 2, 3}, b = {0.5f, -4, 8};
    Vec3 out;
    VECAdd(&a, &b, &out);
    expect_vec_bits(out, 1.5f, -2, 11, "add");
    VECSubtract(&a, &b, &out);
    expect_vec_bits(out, 0.5f, 6, -5, "subtract");
    VECScale(&a, &out, -2);
    expect_vec_bits(out, -2, -4, -6, "scale");
    EXPECT_EQ(bits(VECDotProduct(&a, &b)), bits(16.5f));
    const Vec3 x = {1, 0, 0}, y = {0, 1, 0};
    VECCrossProduct(&x, &y, &out);
    expect_vec_bits(out, 0, 0, 1, "x cross y");
    VECCrossProduct(&a, &b, &out);
    expect_vec_bits(out, 28, -6.5f, -5, "cross");
}

TEST(VecNormalize, PlainSquareRootAndZero) {
    const Vec3 v = {3, 4, 0};
    Vec3 out;
    VECNormalize(&v, &out);
    const float k = 1.0f / sqrtf(25.0f);
    expect_vec_bits(out, 3 * k, 4 * k, 0, "(3,4,0)");
    const Vec3 zero = {0, 0, 0};
    VECNormalize(&zero, &out);
    EXPECT_TRUE(std::isnan(out.x) && std::isnan(out.y) && std::isnan(out.z));
}

TEST(VecHalfAngle, NormalisedUnlessOpposite) {
    const Vec3 a = {2, 0, 0}, b = {0, 3, 0};
    Vec3 half;
    VECHalfAngle(&a, &b, &half);
    const Vec3 sum = {-1, -1, -0.0f}; // the negated zeros stay negative
    Vec3 want;
    VECNormalize(&sum, &want);
    expect_vec_bits(half, want.x, want.y, want.z, "perpendicular");

    // Opposite directions sum to zero, which is stored as it is.
    const Vec3 c = {-5, 0, 0};
    VECHalfAngle(&a, &c, &half);
    EXPECT_EQ(half.x, 0.0f);
    EXPECT_EQ(half.y, 0.0f);
    EXPECT_EQ(half.z, 0.0f);
}

TEST(VecReflect, MirrorsAboutTheNormal) {
    const Vec3 src = {1, -1, 0}, n = {0, 2, 0};
    Vec3 dst;
    VECReflect(&src, &n, &dst);
    EXPECT_EQ(bits(dst.x), bits(dst.y));
    EXPECT_EQ(dst.z, 0.0f);
    EXPECT_GT(dst.x, 0.7f);
    EXPECT_LT(dst.x, 0.71f);
}

} // namespace

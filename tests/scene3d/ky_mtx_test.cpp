#include "src/game/scene3d/ky_mtx.h"

#include <cmath>
#include <cstring>
#include <gtest/gtest.h>

namespace {
void set(Mtx34 m, std::initializer_list<float> v) {
    auto it = v.begin();
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c)
            m[r][c] = *it++;
}
void expect_near(const Mtx34 a, std::initializer_list<float> v, float eps = 1e-6f) {
    auto it = v.begin();
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(a[r][c], *it++, eps) << "row " << r << " col " << c;
}
} // namespace

TEST(VxmMatrix, RotXYZZeroIsIdentityAndNinetyAboutXIsPure) {
    Mtx34 m;
    set(m, {9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9});
    KyMtxRotXYZ(m, 0, 0, 0);
    expect_near(m, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0}, 0);
    KyMtxRotXYZ(m, 90, 0, 0);
    expect_near(m, {1, 0, 0, 0, 0, 0, -1, 0, 0, 1, 0, 0});
}

TEST(VxmMatrix, RotXYZAppliesXThenYThenZ) {
    // A point on x turned 90 about x stays, then 90 about y goes to -z, then 90 about z
    // stays on -z; a point on y goes to z, then to x, then to y.
    Mtx34 m;
    KyMtxRotXYZ(m, 90, 90, 90);
    expect_near(m, {0, 0, 1, 0, 0, 1, 0, 0, -1, 0, 0, 0});
    // A NaN angle counts as non-zero: the factor is applied.
    KyMtxRotXYZ(m, NAN, 0, 0);
    EXPECT_TRUE(std::isnan(m[1][1]));
}

TEST(VxmMatrix, RotApplyRotatesOnTheLeft) {
    Mtx34 m;
    set(m, {1, 0, 0, 5, 0, 1, 0, 0, 0, 0, 1, 0});
    KyMtxRotApply(m, 0, 0, 90);
    // The translation turns with the matrix: (5, 0, 0) about z goes to (0, 5, 0).
    expect_near(m, {0, -1, 0, 0, 1, 0, 0, 5, 0, 0, 1, 0}, 1e-5f);
    Mtx34 r, a;
    KyMtxRotXYZ(r, 30, 40, 50);
    set(a, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0});
    KyMtxRotApply(a, 30, 40, 50);
    EXPECT_EQ(memcmp(a, r, sizeof a), 0);
}

TEST(VxmMatrix, ScaleAppliesBeforeTranslation) {
    Mtx34 m;
    set(m, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
    KyMtxScaleApply(m, 2, 3, 4);
    expect_near(m, {2, 6, 12, 4, 10, 18, 28, 8, 18, 30, 44, 12}, 0);
}

TEST(VxmMatrix, TransAddOfZerosLeavesEveryBit) {
    Mtx34 m, before;
    set(m, {1, 0, 0, -0.0f, 0, 1, 0, -0.0f, 0, 0, 1, -0.0f});
    memcpy(before, m, sizeof m);
    KyMtxTransAdd(m, 0, 0, 0);
    EXPECT_EQ(memcmp(m, before, sizeof m), 0);
    // With one non-zero the column gets all three: -0 + 0 becomes +0.
    KyMtxTransAdd(m, 0, 2, 0);
    EXPECT_FALSE(std::signbit(m[0][3]));
    EXPECT_EQ(m[1][3], 2.0f);
}

TEST(VxmMatrix, NormalGetInvertsTheThreeByThree) {
    Mtx34 m, out;
    set(m, {2, 0, 0, 7, 0, 4, 0, 8, 0, 0, 8, 9});
    ASSERT_EQ(KyMtxNormalGet(m, out), 1);
    expect_near(out, {0.5f, 0, 0, 0, 0, 0.25f, 0, 0, 0, 0, 0.125f, 0}, 0);
    // The inverse, not the inverse transpose: a shear shows which.
    set(m, {1, 2, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0});
    ASSERT_EQ(KyMtxNormalGet(m, out), 1);
    expect_near(out, {1, -2, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0});
}

TEST(VxmMatrix, NormalGetOfAZeroScaleLeavesTheOutput) {
    Mtx34 m, out, before;
    set(m, {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0});
    set(out, {3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3});
    memcpy(before, out, sizeof out);
    EXPECT_EQ(KyMtxNormalGet(m, out), 0);
    EXPECT_EQ(memcmp(out, before, sizeof out), 0);
}

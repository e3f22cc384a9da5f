#include "runtime/gx_bridge/game_math.h"
#include "tests/gx_front/float_bits.h"

#include <limits>
#include <string>

namespace {

TEST(MathFabsf, ClearsTheSign) {
    EXPECT_EQ(bits(math_fabsf(-3.5f)), bits(3.5f));
    EXPECT_EQ(bits(math_fabsf(2.0f)), bits(2.0f));
    EXPECT_EQ(bits(math_fabsf(-0.0f)), 0u);
    EXPECT_EQ(bits(math_fabsf(-std::numeric_limits<float>::infinity())),
              bits(std::numeric_limits<float>::infinity()));
}

TEST(MtxRotationSincos, AxisRows) {
    struct Case {
        char axis;
        std::initializer_list<float> rows;
    };
    const float s = 0.6f, c = 0.8f;
    const Case cases[] = {
        {'Y', {0, 0, 1, 0, 0, 1, 0, 0, -1, 0, 0, 0}}, // sine 1, cosine 0
        {'x', {1, 0, 0, 0, 0, c, -s, 0, 0, s, c, 0}}, {'X', {1, 0, 0, 0, 0, c, -s, 0, 0, s, c, 0}},
        {'y', {c, 0, s, 0, 0, 1, 0, 0, -s, 0, c, 0}}, {'z', {c, -s, 0, 0, s, c, 0, 0, 0, 0, 1, 0}},
        {'Z', {c, -s, 0, 0, s, c, 0, 0, 0, 0, 1, 0}},
    };
    for (const Case& k : cases) {
        Mtx34 m;
        memset(m, 0x7F, sizeof m);
        if (k.axis == 'Y')
            mtx_rotation_sincos(m, k.axis, 1, 0);
        else
            mtx_rotation_sincos(m, k.axis, s, c);
        const char what[2] = {k.axis, 0};
        expect_mtx_bits(m, k.rows, what);
    }
}

TEST(MtxRotationSincos, OtherAxisLeavesTheMatrix) {
    Mtx34 m, before;
    for (int i = 0; i < 12; ++i)
        m[i / 4][i % 4] = float(i) + 0.5f;
    memcpy(before, m, sizeof m);
    for (char axis : {'w', 'W', 'a', '\0'})
        mtx_rotation_sincos(m, axis, 1, 0);
    EXPECT_TRUE(same_bytes(m, before, sizeof m));
}

TEST(QuatProduct, HamiltonProductPFirst) {
    const Quat one = {0, 0, 0, 1}, i = {1, 0, 0, 0}, j = {0, 1, 0, 0};
    const Quat q = {0.25f, -1.5f, 2, 0.75f};
    Quat r;
    quat_product(&one, &q, &r);
    expect_quat_bits(r, q.x, q.y, q.z, q.w, "1 q");
    quat_product(&i, &j, &r);
    expect_quat_bits(r, 0, 0, 1, 0, "i j");
    quat_product(&j, &i, &r);
    EXPECT_EQ(r.z, -1.0f) << "j i = -k";
    // The output may be an input.
    Quat p = i;
    quat_product(&p, &j, &p);
    expect_quat_bits(p, 0, 0, 1, 0, "in place");
}

TEST(MtxFromQuat, ScaledQuaternionIsAPureRotation) {
    Mtx34 m;
    const Quat two = {0, 0, 0, 2};
    mtx_from_quat(m, &two);
    expect_mtx_bits(m, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0});
    const Quat x90 = {3, 0, 0, 3};
    mtx_from_quat(m, &x90);
    expect_mtx_bits(m, {1, 0, 0, 0, 0, 0, -1, 0, 0, 1, 0, 0});
}

TEST(MtxFromQuat, ZeroQuaternionGivesIdentityAndReportsOnce) {
    const Quat zero = {0, 0, 0, 0};
    Mtx34 m;
    memset(m, 0x7F, sizeof m);
    testing::internal::CaptureStdout();
    mtx_from_quat(m, &zero);
    mtx_from_quat(m, &zero);
    const std::string out = testing::internal::GetCapturedStdout();
    expect_mtx_bits(m, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0});
    EXPECT_EQ(out, "[MATH] mtx_from_quat: zero quaternion, identity used\n");
}

TEST(VecSet, SetsTheComponents) {
    Vec3 v = {9, 9, 9};
    vec_set(&v, 1.5f, -0.0f, 3);
    expect_vec_bits(v, 1.5f, -0.0f, 3);
}

} // namespace

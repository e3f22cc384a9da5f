#include "graphics/gx_front/gxmath.h"
#include "tests/gx_front/float_bits.h"

#include <cmath>

namespace {

const Quat kIdentity = {0, 0, 0, 1};

TEST(Quat, ProductAndComponentwiseArithmetic) {
    const Quat i = {1, 0, 0, 0}, j = {0, 1, 0, 0}, q = {0.5f, -2, 3, 0.25f};
    Quat r;
    QUATMultiply(&i, &j, &r);
    expect_quat_bits(r, 0, 0, 1, 0, "i j");
    QUATMultiply(&kIdentity, &q, &r);
    expect_quat_bits(r, 0.5f, -2, 3, 0.25f, "1 q");
    QUATAdd(&q, &i, &r);
    expect_quat_bits(r, 1.5f, -2, 3, 0.25f, "add");
    QUATSubtract(&q, &j, &r);
    expect_quat_bits(r, 0.5f, -3, 3, 0.25f, "subtract");
    QUATScale(&q, &r, 2);
    expect_quat_bits(r, 1, -4, 6, 0.5f, "scale");
    EXPECT_EQ(bits(QUATDotProduct(&q, &q)), bits(13.3125f));
    QUATLerp(&kIdentity, &i, &r, 0.5f);
    expect_quat_bits(r, 0.5f, 0, 0, 0.5f, "lerp");
}

TEST(Quat, InverseDivideAndNormalize) {
    Quat r;
    const Quat two = {0, 0, 0, 2};
    QUATInverse(&two, &r);
    expect_quat_bits(r, -0.0f, -0.0f, -0.0f, 0.5f, "inverse of 2");
    // The zero quaternion gives its conjugate unscaled.
    const Quat zero = {0, 0, 0, 0};
    QUATInverse(&zero, &r);
    expect_quat_bits(r, -0.0f, -0.0f, -0.0f, 0, "inverse of 0");

    // q / q = 1: the inverse is taken on the left.
    const Quat i = {1, 0, 0, 0}, j = {0, 1, 0, 0};
    QUATDivide(&i, &j, &r); // j⁻¹ i = -j i = k
    expect_quat_bits(r, 0, 0, 1, 0, "i / j");

    QUATNormalize(&two, &r);
    expect_quat_bits(r, 0, 0, 0, 1, "normalize 2");
    const Quat tiny = {0.001f, 0.001f, 0.001f, 0.001f}; // squares sum below 0.00001
    QUATNormalize(&tiny, &r);
    expect_quat_bits(r, 0, 0, 0, 0, "below the floor");
}

TEST(Quat, ExpAndLogAtZeroAngle) {
    Quat r;
    QUATLogN(&kIdentity, &r);
    expect_quat_bits(r, 0, 0, 0, 0, "log 1");
    const Quat zero = {0, 0, 0, 7};
    QUATExp(&zero, &r);
    expect_quat_bits(r, 0, 0, 0, 1, "exp 0");
    // log of a rotation by 2a about x is (a, 0, 0, 0).
    const Quat x = {sinf(0.5f), 0, 0, cosf(0.5f)};
    QUATLogN(&x, &r);
    const float s = sqrtf(x.x * x.x);
    expect_quat_bits(r, x.x * (atan2f(s, x.w) / s), 0, 0, 0, "log x");
}

TEST(Quat, MakeClosestAndRotAxis) {
    const Quat q = {0.5f, 0.5f, 0.5f, 0.5f}, away = {0, 0, 0, -1};
    Quat r;
    QUATMakeClosest(&q, &away, &r);
    expect_quat_bits(r, -0.5f, -0.5f, -0.5f, -0.5f, "flipped");
    QUATMakeClosest(&q, &kIdentity, &r);
    expect_quat_bits(r, 0.5f, 0.5f, 0.5f, 0.5f, "kept");

    const Vec3 axis = {0, 0, 3};
    QUATRotAxisRad(&r, &axis, 1.5f);
    expect_quat_bits(r, 0, 0, sinf(0.75f), cosf(0.75f), "about z");
}

TEST(QuatSlerp, OppositeEndsTakeTheLinearBranch) {
    const Quat qs[] = {kIdentity, {0.6f, 0, 0.8f, 0}, {0.5f, -0.5f, 0.5f, -0.5f}};
    for (const Quat& q : qs) {
        const Quat neg = {-q.x, -q.y, -q.z, -q.w};
        Quat r;
        QUATSlerp(&q, &neg, &r, 0.5f);
        expect_quat_bits(r, q.x, q.y, q.z, q.w, "slerp(q, -q, 0.5)");
    }
}

TEST(QuatSlerp, AngularBranch) {
    const Quat p = kIdentity, q = {1, 0, 0, 0}; // 180 degrees apart
    Quat r;
    QUATSlerp(&p, &q, &r, 0.5f);
    const float theta = acosf(0.0f), st = sinf(theta);
    const float tp = sinf(0.5f * theta) / st, tq = sinf(0.5f * theta) / st;
    expect_quat_bits(r, tq, 0, 0, tp, "half way");
    QUATSlerp(&p, &q, &r, 0.0f);
    EXPECT_EQ(bits(r.w), bits(sinf(theta) / st));
}

TEST(QuatSquad, EqualControlsGiveTheQuaternion) {
    const Quat q = {0.5f, 0.5f, 0.5f, 0.5f};
    Quat r;
    QUATSquad(&q, &q, &q, &q, &r, 0.5f);
    expect_quat_bits(r, q.x, q.y, q.z, q.w);
}

TEST(QuatCompA, IdentityNeighboursGiveIdentity) {
    Quat a;
    QUATCompA(&kIdentity, &kIdentity, &kIdentity, &a);
    EXPECT_EQ(a.x, 0.0f);
    EXPECT_EQ(a.y, 0.0f);
    EXPECT_EQ(a.z, 0.0f);
    EXPECT_EQ(bits(a.w), bits(1.0f));
}

TEST(QuatMtx, EveryBranch) {
    struct Case {
        float diag[3];
        Quat want;
    };
    // The identity takes the positive-trace branch; half turns pick the largest
    // diagonal element, ties keeping the lower index.
    const Case cases[] = {
        {{1, 1, 1}, {0, 0, 0, 1}},
        {{1, -1, -1}, {1, 0, 0, 0}},
        {{-1, 1, -1}, {0, 1, 0, 0}},
        {{-1, -1, 1}, {0, 0, 1, 0}},
    };
    for (const Case& c : cases) {
        Mtx34 m;
        MTXScale(m, c.diag[0], c.diag[1], c.diag[2]);
        Quat r;
        QUATMtx(&r, m);
        EXPECT_EQ(r.x, c.want.x);
        EXPECT_EQ(r.y, c.want.y);
        EXPECT_EQ(r.z, c.want.z);
        EXPECT_EQ(bits(r.w), bits(c.want.w)) << c.diag[0] << c.diag[1] << c.diag[2];
    }
    Mtx34 id;
    MTXIdentity(id);
    Quat r;
    QUATMtx(&r, id);
    expect_quat_bits(r, 0, 0, 0, 1, "identity");

    // A rotation matrix comes back to its quaternion.
    const Quat z90 = {0, 0, 2, 2};
    Mtx34 m;
    MTXQuat(m, &z90);
    QUATMtx(&r, m);
    const float s = sqrtf(2.0f), k = 0.5f / s;
    expect_quat_bits(r, 0, 0, 2 * k, s * 0.5f, "z 90");
}

} // namespace

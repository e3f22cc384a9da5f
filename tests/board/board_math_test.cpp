#include "src/board/board_math.h"

#include "src/board/scene/camera.h"
#include "src/game/random.h"
#include "src/game/scene3d/scene_state.h"
#include "tests/runtime/memory/game_heaps_setup.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <limits>
#include <string>

namespace {
constexpr double kPi = 3.14159265358979323846;

float entry(int i) {
    return static_cast<float>(
        std::cos(static_cast<double>(static_cast<float>(i) * 0.17578125f) * kPi / 180.0));
}

void expect_vec(const Vec3& v, float x, float y, float z, float tol = 1e-3f) {
    EXPECT_NEAR(v.x, x, tol);
    EXPECT_NEAR(v.y, y, tol);
    EXPECT_NEAR(v.z, z, tol);
}

class BoardMath : public testing::Test {
  protected:
    static void SetUpTestSuite() {
        static bool made;
        if (!made)
            game_heaps_setup();
        made = true;
    }
    void SetUp() override {
        tqSinTblInit();
        tqCameraInit();
    }
    void TearDown() override {
        tqSinTblKill();
    }
};

TEST_F(BoardMath, TheTableHoldsTheCosineOfEachStep) {
    const float* t = tqSinTblGet();
    ASSERT_NE(t, nullptr);
    for (int i : {0, 1, 511, 512, 1024, 1707, 2043, 2047})
        EXPECT_EQ(t[i], entry(i)) << i;
    EXPECT_EQ(t[0], 1.0f);
    EXPECT_EQ(t[1024], -1.0f);
}

TEST_F(BoardMath, LookupsTruncateTheScaledAngleAndWrap) {
    struct Case {
        bool sine;
        float degrees;
        int entry;
    };
    const Case cases[] = {
        {true, 30.0f, 1707},  {true, 180.0f, 512},  {false, -1.0f, 2043}, {false, 0.0f, 0},
        {false, 90.0f, 512},  {true, 90.0f, 0},     {true, -90.0f, 1024}, {false, 360.0f, 0},
        {false, 720.0f, 0},   {false, 359.9f, 2047},
    };
    for (const Case& c : cases) {
        float got = c.sine ? tqSinD(c.degrees) : tqCosD(c.degrees);
        EXPECT_EQ(got, entry(c.entry)) << (c.sine ? "sin " : "cos ") << c.degrees;
    }
    EXPECT_EQ(tqSinD(30.0f), 0.500885367f);
    EXPECT_EQ(tqSinD(180.0f), 6.12323426e-17f);
    EXPECT_EQ(tqCosR(static_cast<float>(kPi)), -1.0f);
    EXPECT_EQ(tqSinR(static_cast<float>(kPi / 2)), 1.0f);
}

TEST_F(BoardMath, AnglesBeyondTheIntegerRangeSaturateInsteadOfFaulting) {
    const float inf = std::numeric_limits<float>::infinity();
    for (float a : {inf, -inf, std::nanf(""), 1e30f, -1e30f}) {
        float s = tqSinD(a);
        float c = tqCosD(a);
        EXPECT_TRUE(s >= -1.0f && s <= 1.0f) << a;
        EXPECT_TRUE(c >= -1.0f && c <= 1.0f) << a;
    }
}

TEST_F(BoardMath, TheSineAndCosineTogetherAreTheLookupsApart) {
    const float inf = std::numeric_limits<float>::infinity();
    for (float a : {0.0f, -0.0f, 30.0f, -1.0f, 359.9f, 720.0f, -12345.6f, 0.01f, 1e30f, -inf,
                    std::nanf("")}) {
        float s = 2, c = 2;
        board_sin_cos_d(a, &s, &c);
        const float ws = tqSinD(a), wc = tqCosD(a);
        EXPECT_EQ(std::memcmp(&s, &ws, 4), 0) << a;
        EXPECT_EQ(std::memcmp(&c, &wc, 4), 0) << a;
        // Over the table in hand: the same, or nothing written past the index range.
        float is = 2, ic = 2;
        const bool inside = std::fabs(a) < 9e7f;
        EXPECT_EQ(board_sin_cos_in(tqSinTblGet(), a, &is, &ic), inside) << a;
        if (inside) {
            EXPECT_EQ(std::memcmp(&is, &ws, 4), 0) << a;
            EXPECT_EQ(std::memcmp(&ic, &wc, 4), 0) << a;
        } else {
            EXPECT_EQ(is, 2.0f) << a;
        }
    }
}

TEST_F(BoardMath, ATrigonometricCallWithoutATableIsFatalAndNamesTheRoutine) {
    tqSinTblKill();
    tqSinTblKill(); // twice is harmless
    EXPECT_EQ(tqSinTblGet(), nullptr);
    EXPECT_EXIT(tqCosD(10.0f), testing::ExitedWithCode(1),
                "\\[FATAL\\] OSPanic board_math:[0-9]+: tqCosD: no sine table");
    Mtx34 m;
    EXPECT_EXIT(tqMtxRotXYZ(m, 1.0f, 0.0f, 0.0f), testing::ExitedWithCode(1),
                "OSPanic board_math:[0-9]+: tq(Sin|Cos)D: no sine table");
}

TEST_F(BoardMath, RandomIntegersStayBelowTheBound) {
    KyRandState = 12345;
    for (int i = 0; i < 200; ++i) {
        EXPECT_EQ(tqRand(0), 0u);
        EXPECT_EQ(tqRand(1), 0u);
    }
    bool seen[7] = {};
    for (int i = 0; i < 700; ++i) {
        uint32_t r = tqRand(7);
        ASSERT_LT(r, 7u);
        seen[r] = true;
    }
    for (bool s : seen)
        EXPECT_TRUE(s);
    EXPECT_LT(tqRand(0xFFFFFFFFu), 0xFFFFFFFFu);
}

TEST_F(BoardMath, AngleDifferencesAndNormalisation) {
    struct Case {
        float a, b, diff;
    };
    for (const Case& c : {Case{10, 350, 20}, Case{350, 10, -20}, Case{180, 0, -180},
                          Case{0, 180, -180}, Case{720, 0, 0}, Case{-190, 0, 170}})
        EXPECT_EQ(tqAngleDiff(c.a, c.b), c.diff) << c.a << " - " << c.b;
    EXPECT_EQ(tqAngleNorm180(190.0f), -170.0f);
    EXPECT_EQ(tqAngleNorm180(-190.0f), 170.0f);
    EXPECT_EQ(tqAngleNorm180(180.0f), 180.0f);
    Vec3 v = {370.0f, -540.0f, 90.0f};
    tqAngleNorm180V(&v);
    expect_vec(v, 10.0f, -180.0f, 90.0f, 0.0f);
}

TEST_F(BoardMath, ApproachStepsTheShortWayAndSnapsOnlyWhenTheStepIsLarger) {
    float a = -179.0f;
    EXPECT_EQ(tqAngleApproach(&a, 179.0f, 2.0f), 0);
    EXPECT_EQ(a, 179.0f); // through 180, not through 0
    a = 0.0f;
    EXPECT_EQ(tqAngleApproach(&a, 10.0f, 10.0f), 0); // a step of exactly |d| moves
    EXPECT_EQ(a, 10.0f);
    a = 0.0f;
    EXPECT_EQ(tqAngleApproach(&a, 10.0f, 10.5f), 1);
    EXPECT_EQ(a, 10.0f);
    a = 10.0f;
    EXPECT_EQ(tqAngleApproach(&a, 0.0f, 4.0f), 0);
    EXPECT_EQ(a, 6.0f);
}

TEST_F(BoardMath, ChaseMovesByTheRateAndSnapsBelowOneDegree) {
    float a = 350.0f;
    EXPECT_EQ(tqAngleChase(&a, 10.0f, 0.5f), 0);
    EXPECT_EQ(a, 0.0f);
    a = 10.0f;
    EXPECT_EQ(tqAngleChase(&a, 350.0f, 0.5f), 0);
    EXPECT_EQ(a, 0.0f);
    a = 20.0f;
    EXPECT_EQ(tqAngleChase(&a, 20.5f, 0.5f), 1);
    EXPECT_EQ(a, 20.5f);
}

TEST_F(BoardMath, LerpsGoTheShortWayAndEase) {
    EXPECT_EQ(tqAngleLerp(350.0f, 10.0f, 0.5f), 0.0f);
    EXPECT_EQ(tqAngleLerp(10.0f, 350.0f, 0.5f), 0.0f);
    EXPECT_EQ(tqAngleLerp(10.0f, 350.0f, 1.0f), 350.0f);
    EXPECT_FLOAT_EQ(tqAngleLerpSin(0.0f, 90.0f, 1.0f), 90.0f);
    EXPECT_FLOAT_EQ(tqAngleLerpSin(0.0f, 90.0f, 0.5f), static_cast<float>(90 * std::sqrt(0.5)));
    EXPECT_FLOAT_EQ(tqAngleLerpCos(0.0f, 90.0f, 0.5f),
                    static_cast<float>(90 * (1 - std::sqrt(0.5))));
    EXPECT_EQ(tqAngleLerpCos(20.0f, 90.0f, 0.0f), 20.0f);
}

TEST_F(BoardMath, DistanceChecksDifferAtExactlyTheRadius) {
    const Vec3 p = {0, 0, 0};
    const Vec3 q = {3, 7, 4};
    EXPECT_EQ(tqDistXZ(&p, &q), 5.0f);
    EXPECT_EQ(tqDistXZCheck(&p, &q, 5.0f), 1);
    EXPECT_EQ(tqDistXZCheck(&p, &q, 4.99f), 0);
    const Vec3 r = {3, 0, 4};
    EXPECT_EQ(tqDistCheck(&p, &r, 5.0f), 0);
    EXPECT_EQ(tqDistCheck(&p, &r, 5.01f), 1);
}

TEST_F(BoardMath, RotationsPreMultiplyAndTurnTheTranslationToo) {
    Mtx34 m;
    tqMtxRotXYZ(m, 0.0f, 0.0f, 0.0f);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 4; ++j)
            EXPECT_EQ(m[i][j], i == j ? 1.0f : 0.0f);
    // About y by 90: x goes to -z.
    tqMtxRotXYZ(m, 0.0f, 90.0f, 0.0f);
    EXPECT_NEAR(m[0][0], 0.0f, 1e-6f);
    EXPECT_EQ(m[2][0], -1.0f);
    // A translation (1, 0, 0) turned about z by 90 becomes (0, 1, 0).
    MTXTrans(m, 1.0f, 0.0f, 0.0f);
    tqMtxRotZD(m, 90.0f);
    EXPECT_NEAR(m[0][3], 0.0f, 1e-6f);
    EXPECT_EQ(m[1][3], 1.0f);
    tqMtxTransAdd(m, 1.0f, 2.0f, 3.0f);
    EXPECT_EQ(m[1][3], 3.0f);
    EXPECT_EQ(m[2][3], 3.0f);
    // About x by 90: y goes to z.
    MTXIdentity(m);
    tqMtxRotXD(m, 90.0f);
    EXPECT_EQ(m[2][1], 1.0f);
    EXPECT_EQ(m[1][2], -1.0f);
    tqMtxRotAxisD(m, 'z', 180.0f);
    EXPECT_EQ(m[0][0], -1.0f);
    EXPECT_EQ(m[2][2], 1.0f);
}

TEST_F(BoardMath, ScaleRotationsScaleTheColumnsAndHaveNoTranslation) {
    Mtx34 m;
    MTXTrans(m, 5.0f, 5.0f, 5.0f);
    const Vec3 k = {2.0f, 3.0f, 4.0f};
    tqMtxScaleRotYD(m, &k, 90.0f);
    EXPECT_NEAR(m[0][0], 0.0f, 1e-6f);
    EXPECT_EQ(m[0][2], 4.0f);  // s sz
    EXPECT_EQ(m[1][1], 3.0f);
    EXPECT_EQ(m[2][0], -2.0f); // -s sx
    EXPECT_EQ(m[0][3] + m[1][3] + m[2][3], 0.0f);
    tqMtxScaleRotXD(m, &k, 0.0f);
    EXPECT_EQ(m[0][0], 2.0f);
    EXPECT_EQ(m[1][1], 3.0f);
    EXPECT_EQ(m[2][2], 4.0f);
    tqMtxScaleRotZTrig(m, 1.0f, 0.0f, &k);
    EXPECT_EQ(m[0][1], -3.0f);
    EXPECT_EQ(m[1][0], 2.0f);
}

TEST_F(BoardMath, LookAtRotationRowsAreTheCameraAxes) {
    Mtx34 m;
    const Vec3 eye = {0, 0, 10}, up = {0, 1, 0}, target = {0, 0, 0};
    tqMtxLookAtRot(m, &eye, &up, &target);
    EXPECT_NEAR(m[0][0], 1.0f, 1e-4f);
    EXPECT_NEAR(m[1][1], 1.0f, 1e-4f);
    EXPECT_NEAR(m[2][2], 1.0f, 1e-4f);
    EXPECT_EQ(m[2][3], 0.0f);
}

TEST_F(BoardMath, TheBoardCameraProjectsOntoTheScreenAndBack) {
    tqCameraWork* cam = tqCameraGet();
    cam->eye = {0, 0, 1000};
    cam->target = {0, 0, 0};
    cam->up = {0, 1, 0};
    cam->fov = 30.0f;
    Vec3 out;
    const Vec3 origin = {0, 0, 0};
    tqScreenPosGet(&origin, &out);
    expect_vec(out, 288.0f, 240.0f, 1000.0f);
    const Vec3 p = {100.0f, 50.0f, -200.0f};
    tqScreenPosGet(&p, &out);
    EXPECT_GT(out.x, 288.0f); // right of the centre
    EXPECT_LT(out.y, 240.0f); // above it
    EXPECT_NEAR(out.z, 1200.0f, 1e-3f);
    Vec3 back;
    tqScreenPosToWorld(&out, &back);
    expect_vec(back, p.x, p.y, p.z, 0.05f);
    // Half the depth on the same line of sight; the way back takes the exact tangent, the
    // way there the table's.
    const Vec3 q = {100.0f, 50.0f, 0.0f};
    tqViewPosScale(&q, 2.0f, &back);
    const double ratio = std::tan(15.0 * kPi / 180.0) / (tqSinD(15.0f) / tqCosD(15.0f));
    expect_vec(back, static_cast<float>(50.0 * ratio), static_cast<float>(25.0 * ratio), 500.0f,
               0.01f);
    EXPECT_GT(std::fabs(ratio - 1.0), 1e-3);
}

TEST_F(BoardMath, AnEngineCameraProjectsToNormalisedCoordinatesAndBack) {
    KY3DCAMERA saved = Ky3DCamera[2];
    Ky3DCamera[2].fov = 60.0f;
    Ky3DCamera[2].pos = {0, 0, 0};
    Ky3DCamera[2].up = {0, 1, 0};
    Ky3DCamera[2].target = {0, 0, -100};
    const Vec3 p = {10.0f, -20.0f, -300.0f};
    Vec3 view, back;
    tqScreenPosGetEx(&p, 0x0C, &view); // camera 2 is the mask's lowest bit
    EXPECT_NEAR(view.z, -300.0f, 1e-3f);
    const float s = 300.0f * tqSinD(30.0f) / tqCosD(30.0f);
    EXPECT_NEAR(view.x, 10.0f / (1.2f * s), 1e-5f);
    EXPECT_NEAR(view.y, -20.0f / s, 1e-5f);
    tqWorldPosGet(&view, 4, &back);
    expect_vec(back, p.x, p.y, p.z, 0.01f);
    Vec3 screen;
    tqNdcToScreen(&view, &screen);
    EXPECT_NEAR(screen.x, (view.x + 1.0f) * 288.0f, 1e-3f);
    EXPECT_NEAR(screen.y, (1.0f - view.y) * 240.0f, 1e-3f);
    Ky3DCamera[2] = saved;
}

TEST_F(BoardMath, AMaskNamingNoCameraGivesZeroAndOneLine) {
    const Vec3 p = {1, 2, 3};
    Vec3 out = {9, 9, 9};
    testing::internal::CaptureStdout();
    tqScreenPosGetEx(&p, 0, &out);
    expect_vec(out, 0, 0, 0, 0);
    out = {9, 9, 9};
    tqWorldPosGet(&p, 0, &out);
    expect_vec(out, 0, 0, 0, 0);
    tqScreenPosGetEx(&p, 0, &out);
    tqWorldPosGet(&p, 0, &out);
    std::string printed = testing::internal::GetCapturedStdout();
    // One line for each routine, the first time only.
    EXPECT_EQ(printed, "tqScreenPosGetEx: camera mask 0 names no camera\n"
                       "tqWorldPosGet: camera mask 0 names no camera\n");
}

TEST_F(BoardMath, CurvesAndTheirSlopes) {
    EXPECT_EQ(tqBezier2Calc(0.0f, 1.0f, 0.0f, 0.5f), 0.5f);
    EXPECT_EQ(tqBezier2Calc(2.0f, 5.0f, 7.0f, 0.0f), 2.0f);
    EXPECT_EQ(tqBezier2Calc(2.0f, 5.0f, 7.0f, 1.0f), 7.0f);
    EXPECT_EQ(tqBezier2Slope(2.0f, 5.0f, 7.0f, 0.0f), 6.0f); // 2 (p1 - p0)
    EXPECT_EQ(tqBezier2Slope(2.0f, 5.0f, 7.0f, 1.0f), 4.0f); // 2 (p2 - p1)
    const Vec3 pts[3] = {{0, 0, 0}, {1, 2, 3}, {2, 0, 6}};
    Vec3 out;
    tqBezier2Pts(pts, &out, 0.5f);
    expect_vec(out, 1.0f, 1.0f, 3.0f, 0.0f);
    tqBezier2SlopeV(&pts[0], &pts[1], &pts[2], &out, 0.5f);
    expect_vec(out, 2.0f, 0.0f, 6.0f, 0.0f);
    EXPECT_EQ(tqHermiteCalc(0.0f, 1.0f, 0.0f, 0.0f, 0.0f), 0.0f);
    EXPECT_EQ(tqHermiteCalc(0.0f, 1.0f, 0.0f, 0.0f, 1.0f), 1.0f);
    EXPECT_EQ(tqHermiteCalc(0.0f, 1.0f, 0.0f, 0.0f, 0.5f), 0.5f);
    EXPECT_EQ(tqHermiteD(0.0f, 1.0f, 0.0f, 0.0f, 0.5f), 1.5f);
    EXPECT_EQ(tqHermiteD(0.0f, 0.0f, 1.0f, 0.0f, 0.0f), 1.0f); // the start tangent
    const Vec3 m0 = {0, 0, 0}, m1 = {0, 0, 0};
    tqHermite(&pts[0], &pts[2], &m0, &m1, &out, 1.0f);
    expect_vec(out, 2.0f, 0.0f, 6.0f, 0.0f);
}
} // namespace

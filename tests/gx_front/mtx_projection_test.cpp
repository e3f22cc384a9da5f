#include "graphics/gx_front/gxmath.h"
#include "tests/gx_front/float_bits.h"

#include <cmath>

namespace {

float cot_of_half(float fovY_degrees) {
    return 1.0f / tanf(fovY_degrees * 0.5f * from_bits(0x3C8EFA35));
}

void expect44(const Mtx44 m, std::initializer_list<float> rows, const char* what) {
    expect_floats_bits(&m[0][0], rows, what);
}

TEST(MtxProjection, FrustumAndOrtho) {
    Mtx44 m;
    MTXFrustum(m, 1, -1, -2, 2, 1, 3);
    expect44(m, {0.5f, 0, 0, 0, 0, 1, 0, 0, 0, 0, -0.5f, -1.5f, 0, 0, -1, 0}, "frustum");
    MTXFrustum(m, 3, 1, 1, 5, 2, 6); // off-centre
    expect44(m, {1, 0, 1.5f, 0, 0, 2, 2, 0, 0, 0, -0.5f, -3, 0, 0, -1, 0}, "off-centre frustum");
    MTXOrtho(m, 2, -2, -4, 4, 1, 5);
    expect44(m, {0.25f, 0, 0, -0.0f, 0, 0.5f, 0, -0.0f, 0, 0, -0.25f, -1.25f, 0, 0, 0, 1}, "ortho");
    // The frame's 2D projection: 1/640 formed once and doubled.
    MTXOrtho(m, 0, 480, 0, 640, 0, 1);
    const float kx = 1.0f / 640, ky = 1.0f / -480;
    expect44(m, {kx + kx, 0, 0, -(640 * kx), 0, ky + ky, 0, -(480 * ky), 0, 0, -1, -1, 0, 0, 0, 1},
             "screen ortho");
}

TEST(MtxProjection, PerspectiveHalfAngleInDegrees) {
    Mtx44 m;
    MTXPerspective(m, 60, 2, 1, 3);
    // The half angle is fovY × 0.5 × 0.017453292 (bits 0x3C8EFA35), in that order.
    const float cot = cot_of_half(60);
    expect44(m, {cot / 2, 0, 0, 0, 0, cot, 0, 0, 0, 0, -0.5f, -1.5f, 0, 0, -1, 0}, "perspective");
    EXPECT_NEAR(cot, 1.7320508f, 1e-6f) << "cot 30°";
}

TEST(MtxProjection, LightProjections) {
    Mtx34 m;
    MTXLightFrustum(m, 1, -1, -2, 2, 1, 0.5f, -0.5f, 0.5f, 0.5f);
    expect_mtx_bits(m, {0.25f, 0, -0.5f, 0, 0, -0.5f, -0.5f, 0, 0, 0, -1, 0}, "light frustum");
    MTXLightOrtho(m, 2, -2, -4, 4, 0.5f, -0.5f, 0.5f, 0.5f);
    expect_mtx_bits(m, {0.125f, 0, 0, 0.5f, 0, -0.25f, 0, 0.5f, 0, 0, 0, 1}, "light ortho");
    MTXLightPerspective(m, 60, 2, 0.5f, -0.5f, 0.5f, 0.25f);
    const float cot = cot_of_half(60);
    expect_mtx_bits(m, {cot / 2 * 0.5f, 0, -0.5f, 0, 0, cot * -0.5f, -0.25f, 0, 0, 0, -1, 0},
                    "light perspective");
}

} // namespace

// The effects' palette, colour and angle interpolation and Bezier point.
#include "src/board/capsules/fx/capsule_fx.h"

#include <gtest/gtest.h>

#include <climits>

namespace {
struct PaletteCase {
    int32_t n;
    uint8_t rgba[4];
};

TEST(CapsuleFxUtil, PaletteTakesAbsModSeven) {
    const PaletteCase cases[] = {
        {0, {255, 127, 127, 255}}, {-8, {255, 127, 64, 255}}, {5, {64, 64, 255, 255}},
        {13, {255, 127, 255, 255}}, {INT_MIN, {255, 255, 127, 255}},
    };
    for (const PaletteCase& c : cases) {
        uint8_t out[4] = {};
        tqFxPaletteColor(out, c.n);
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(out[k], c.rgba[k]) << c.n << " byte " << k;
    }
}

TEST(CapsuleFxUtil, ColorLerpTruncatesEachByteAndAnswersTheLast) {
    const uint8_t black[4] = {0, 0, 0, 0}, white[4] = {255, 255, 255, 255};
    uint8_t out[4] = {};
    EXPECT_EQ(tqColorLerp(0.5f, black, white, out), 127);
    for (uint8_t b : out)
        EXPECT_EQ(b, 127);
    const uint8_t from[4] = {200, 10, 0, 255}, to[4] = {100, 20, 30, 0};
    EXPECT_EQ(tqColorLerp(0.25f, from, to, out), 191);
    EXPECT_EQ(out[0], 175);
    EXPECT_EQ(out[1], 12);
    EXPECT_EQ(out[2], 7);
}

TEST(CapsuleFxUtil, AngleLerpGoesTheShorterWayNeverPast) {
    struct Case {
        float t, current, target, want;
    };
    const Case cases[] = {
        {1.0f, 10.0f, 350.0f, 350.0f}, {0.5f, 10.0f, 350.0f, 0.0f},  {0.5f, 350.0f, 10.0f, 0.0f},
        {0.5f, 0.0f, 90.0f, 45.0f},    {2.0f, 0.0f, 90.0f, 90.0f},   {0.5f, -90.0f, 90.0f, 0.0f},
        {0.0f, 400.0f, 10.0f, 40.0f},  {0.25f, 720.0f, 0.0f, 0.0f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(tqCapsuleAngleLerp(c.t, c.current, c.target), c.want, 1e-4)
            << c.t << " " << c.current << " -> " << c.target;
}

TEST(CapsuleFxUtil, Bezier2VMidpointAndEnds) {
    const float p0[3] = {0, 0, 0}, p1[3] = {0, 1, 0}, p2[3] = {0, 0, 0};
    float out[3] = {9, 9, 9};
    EXPECT_FLOAT_EQ(tqBezier2V(0.5f, p0, p1, p2, out), 0.0f);
    EXPECT_FLOAT_EQ(out[0], 0.0f);
    EXPECT_FLOAT_EQ(out[1], 0.5f);
    EXPECT_FLOAT_EQ(out[2], 0.0f);
    const float a[3] = {1, 2, 3}, b[3] = {5, 5, 5}, c[3] = {-1, 0, 7};
    EXPECT_FLOAT_EQ(tqBezier2V(0.0f, a, b, c, out), 3.0f);
    EXPECT_FLOAT_EQ(out[1], 2.0f);
    EXPECT_FLOAT_EQ(tqBezier2V(1.0f, a, b, c, out), 7.0f);
    EXPECT_FLOAT_EQ(out[0], -1.0f);
}
} // namespace

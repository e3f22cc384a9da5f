// The PAD clamps at the values their rules give.
#include "devices/pad.h"

#include <gtest/gtest.h>

namespace {
struct StickCase {
    int8_t x, y, want_x, want_y;
};

PadStatus port(int8_t x, int8_t y, int8_t sx, int8_t sy, int8_t err = 0) {
    PadStatus s{};
    s.stick_x = x;
    s.stick_y = y;
    s.substick_x = sx;
    s.substick_y = sy;
    s.err = err;
    return s;
}
} // namespace

TEST(PadClamp, RoundMainStick) {
    const StickCase cases[] = {
        {60, 60, 40, 40},  {14, 0, 0, 0},   {-14, 14, 0, 0}, {127, 0, 56, 0},
        {0, -128, 0, -56}, {15, -15, 0, 0}, {20, 0, 5, 0},
    };
    for (const StickCase& c : cases) {
        PadStatus pads[4] = {port(c.x, c.y, 0, 0)};
        PADClampRound(pads);
        EXPECT_EQ(pads[0].stick_x, c.want_x) << int(c.x) << "," << int(c.y);
        EXPECT_EQ(pads[0].stick_y, c.want_y) << int(c.x) << "," << int(c.y);
    }
}

TEST(PadClamp, RoundSubStickAndTriggers) {
    PadStatus pads[4] = {port(0, 0, 127, 0)};
    pads[0].trigger_l = 255;
    pads[0].trigger_r = 30;
    PADClampRound(pads);
    EXPECT_EQ(pads[0].substick_x, 44);
    EXPECT_EQ(pads[0].trigger_l, 150);
    EXPECT_EQ(pads[0].trigger_r, 0);
}

TEST(PadClamp, PortWithoutControllerIsLeftAlone) {
    PadStatus pads[4] = {port(60, 60, 127, 0, -1), port(60, 60, 0, 0, 0)};
    pads[0].trigger_l = 255;
    PADClampRound(pads);
    EXPECT_EQ(pads[0].stick_x, 60);
    EXPECT_EQ(pads[0].substick_x, 127);
    EXPECT_EQ(pads[0].trigger_l, 255);
    EXPECT_EQ(pads[1].stick_x, 40);
    PadStatus oct[4] = {port(127, 127, 0, 0, -1)};
    PADClampOctagon(oct);
    EXPECT_EQ(oct[0].stick_x, 127);
}

TEST(PadClamp, Octagon) {
    const StickCase main_cases[] = {
        {127, 127, 40, 40},
        {-127, 40, -61, 13},
        {15, -15, 0, 0},
        {127, 0, 72, 0},
    };
    for (const StickCase& c : main_cases) {
        PadStatus pads[4] = {port(c.x, c.y, 0, 0)};
        PADClampOctagon(pads);
        EXPECT_EQ(pads[0].stick_x, c.want_x) << int(c.x) << "," << int(c.y);
        EXPECT_EQ(pads[0].stick_y, c.want_y) << int(c.x) << "," << int(c.y);
    }
    PadStatus pads[4] = {port(0, 0, 127, 0)};
    pads[0].trigger_l = 100;
    PADClampOctagon(pads);
    EXPECT_EQ(pads[0].substick_x, 59);
    EXPECT_EQ(pads[0].substick_y, 0);
    EXPECT_EQ(pads[0].trigger_l, 70);
}

TEST(PadClamp, SingleStickAndTriggerRange) {
    int8_t x = 127, y = 0;
    PADClampStickRound(&x, &y, 56, 15);
    EXPECT_EQ(x, 56);
    x = 14, y = -14;
    PADClampStickRound(&x, &y, 56, 15);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    x = 127, y = 127;
    PADClampStickOctagon(&x, &y, 72, 40, 15);
    EXPECT_EQ(x, 40);
    EXPECT_EQ(y, 40);
    x = -127, y = 0;
    PADClampStickOctagon(&x, &y, 72, 40, 15);
    EXPECT_EQ(x, -72);

    uint8_t v = 100;
    PADClampTriggerRange(&v, 30, 180);
    EXPECT_EQ(v, 70);
    v = 30;
    PADClampTriggerRange(&v, 30, 180);
    EXPECT_EQ(v, 0);
    v = 250;
    PADClampTriggerRange(&v, 30, 180);
    EXPECT_EQ(v, 150);
    v = 100;
    PADClampTriggerRange(&v, 50, 20);
    EXPECT_EQ(v, 0) << "a maximum below the minimum leaves nothing, not a wrapped byte";
}

// The PAD clamps: sticks into circles or octagons, triggers past their dead zone.
#include "devices/pad.h"

#include <cmath>
#include <cstdlib>
#include <initializer_list>

namespace {
uint8_t clamp_trigger(uint8_t v) {
    return v <= 30 ? 0 : static_cast<uint8_t>((v < 180 ? v : 180) - 30);
}

void clamp_radius(int8_t* x, int8_t* y, int r) {
    int xx = *x, yy = *y;
    if (xx * xx + yy * yy <= r * r)
        return;
    int d = static_cast<int>(std::sqrt(static_cast<double>(xx * xx + yy * yy)));
    *x = static_cast<int8_t>(xx * r / d);
    *y = static_cast<int8_t>(yy * r / d);
}

int8_t round_dead_zone(int8_t v) {
    if (v >= -14 && v <= 14)
        return 0;
    return static_cast<int8_t>(v >= 15 ? v - 15 : v + 15);
}

void round_stick(int8_t* x, int8_t* y, int r) {
    *x = round_dead_zone(*x);
    *y = round_dead_zone(*y);
    clamp_radius(x, y, r);
}

void octagon_stick(int8_t* x, int8_t* y, int max, int diag) {
    int ax = std::abs(static_cast<int>(*x)), ay = std::abs(static_cast<int>(*y));
    if (ax <= 15 && ay <= 15) {
        *x = *y = 0;
        return;
    }
    int m = ax <= 15 ? 0 : (ax - 15) * max / 112;
    int n = ay <= 15 ? 0 : (ay - 15) * max / 112;
    int u = m >= n ? m * diag + n * (max - diag) : n * diag + m * (max - diag);
    if (u > max * diag) {
        m = m * max * diag / u;
        n = n * max * diag / u;
    }
    *x = static_cast<int8_t>(*x < 0 ? -m : m);
    *y = static_cast<int8_t>(*y < 0 ? -n : n);
}
} // namespace

extern "C" void PADClampRound(PadStatus pads[4]) {
    for (int p = 0; p < 4; ++p) {
        PadStatus& s = pads[p];
        if (s.err != PAD_ERR_NONE)
            continue;
        round_stick(&s.stick_x, &s.stick_y, 56);
        round_stick(&s.substick_x, &s.substick_y, 44);
        s.trigger_l = clamp_trigger(s.trigger_l);
        s.trigger_r = clamp_trigger(s.trigger_r);
    }
}

extern "C" void PADClampOctagon(PadStatus pads[4]) {
    for (int p = 0; p < 4; ++p) {
        PadStatus& s = pads[p];
        if (s.err != PAD_ERR_NONE)
            continue;
        octagon_stick(&s.stick_x, &s.stick_y, 72, 40);
        octagon_stick(&s.substick_x, &s.substick_y, 59, 31);
        s.trigger_l = clamp_trigger(s.trigger_l);
        s.trigger_r = clamp_trigger(s.trigger_r);
    }
}

extern "C" void PADClampStickRound(int8_t* x, int8_t* y, int8_t radius, int8_t dead_zone) {
    if (!x || !y)
        return;
    int z = dead_zone;
    for (int8_t* v : {x, y}) {
        int w = *v;
        *v = static_cast<int8_t>(-z < w && w < z ? 0 : w > 0 ? w - z : w + z);
    }
    clamp_radius(x, y, radius);
}

extern "C" void PADClampStickOctagon(int8_t* x, int8_t* y, int8_t maximum, int8_t diagonal,
                                     int8_t minimum) {
    if (!x || !y)
        return;
    int ax = std::abs(static_cast<int>(*x)), ay = std::abs(static_cast<int>(*y));
    int z = minimum, mx = maximum, d = diagonal;
    if (ax <= z && ay <= z) {
        *x = *y = 0;
        return;
    }
    if (127 - z == 0) {
        *x = *y = 0; // a dead zone of the whole range leaves nothing to scale
        return;
    }
    auto s16 = [](int v) { return static_cast<int>(static_cast<int16_t>(v)); };
    int m = s16(s16((ax - z > 0 ? ax - z : 0) * mx) / (127 - z));
    int n = s16(s16((ay - z > 0 ? ay - z : 0) * mx) / (127 - z));
    int u = n * d > m * d ? n * d + m * (mx - d) : m * d + n * (mx - d);
    if (u > 0 && mx * d < u) {
        m = m * mx * d / u;
        n = n * mx * d / u;
    }
    *x = static_cast<int8_t>(*x < 0 ? -m : m);
    *y = static_cast<int8_t>(*y < 0 ? -n : n);
}

extern "C" void PADClampTriggerRange(uint8_t* value, uint8_t minimum, uint8_t maximum) {
    if (!value)
        return;
    int top = *value < maximum ? *value : maximum;
    // A range whose maximum lies below its minimum has nothing above the minimum.
    *value = *value <= minimum || top < minimum ? 0 : static_cast<uint8_t>(top - minimum);
}

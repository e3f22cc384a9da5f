// The names the binding and mapping lists show for PAD buttons and axes.
#include "devices/input/bindings.h"

namespace {
struct named_bit {
    uint16_t bit;
    const char* name;
};
constexpr named_bit kButtonNames[] = {
    {0x0001, "Left"}, {0x0002, "Right"}, {0x0004, "Down"}, {0x0008, "Up"},
    {0x0010, "Z"},    {0x0020, "R"},     {0x0040, "L"},    {0x0100, "A"},
    {0x0200, "B"},    {0x0400, "X"},     {0x0800, "Y"},    {0x1000, "Start"},
};
constexpr const char* kAxisNames[PAD_KEY_AXES] = {
    "Left X+",  "Left X-",  "Left Y+",  "Left Y-",   "Right X+",
    "Right X-", "Right Y+", "Right Y-", "Trigger L", "Trigger R",
};
constexpr const char* kAxisDirections[PAD_KEY_AXES] = {
    "Right", "Left", "Up", "Down", "Right", "Left", "Up", "Down", "N/A", "N/A",
};
} // namespace

extern "C" const char* pad_button_name(uint16_t pad_button) {
    for (const named_bit& b : kButtonNames)
        if (b.bit == pad_button)
            return b.name;
    return nullptr;
}

extern "C" const char* pad_axis_name(uint16_t pad_axis) {
    return pad_axis < PAD_KEY_AXES ? kAxisNames[pad_axis] : nullptr;
}

extern "C" const char* pad_axis_direction_name(uint16_t pad_axis) {
    return pad_axis < PAD_KEY_AXES ? kAxisDirections[pad_axis] : nullptr;
}

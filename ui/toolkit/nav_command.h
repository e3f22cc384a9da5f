// The one vocabulary keys, gamepad buttons, touch gestures and clicks turn into.
#pragma once

#include <cstdint>

namespace jbx::ui {

enum class NavCommand : int32_t {
    None = 0,
    Up = 1,
    Down = 2,
    Left = 3,
    Right = 4,
    PageDown = 5,
    PageUp = 6,
    Confirm = 7,
    Back = 8,
    Menu = 9,
};

} // namespace jbx::ui

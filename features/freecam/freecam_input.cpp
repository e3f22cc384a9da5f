// The free camera's input: window events (right-drag, wheel, one-finger look, two-finger
// pan and pinch) gathered into accumulators, and the per-frame poll that adds the keys and
// the first port's right stick and hands the frame's sum to the flight.
#include "features/freecam/freecam.h"

#include "devices/input/controller.h"
#include "features/features.h"
#include "graphics/sdl3_adapter/sdl3_events.h"
#include "graphics/sdl3_adapter/sdl3_input.h"
#include "ui/toolkit/ui_services.h"

#include <cmath>

namespace {

constexpr float kMouseDegPerPixel = 0.22f;
constexpr float kWheelStep = 120.0f;
constexpr float kTouchLook = 200.0f;
constexpr float kTouchPan = 1800.0f;
constexpr float kPinch = 2600.0f;
constexpr float kKeyStep = 15.0f;
constexpr float kStickDeadZone = 0.2f;
constexpr float kStickDegrees = -2.6f;
constexpr int kTouchSlots = 8;
constexpr uint32_t kRightButtonMask = 1u << 2;
// SDL scancodes (USB usage numbers).
enum : int {
    kKeyA = 4, kKeyD = 7, kKeyE = 8, kKeyQ = 20, kKeyS = 22, kKeyW = 26,
    kKeyLCtrl = 224, kKeyLShift = 225, kKeyRCtrl = 228, kKeyRShift = 229,
};

struct accumulators {
    float mouse_yaw, mouse_pitch, touch_yaw, touch_pitch, pan_strafe, pan_up, pinch, wheel;
};
struct touch_slot {
    bool active;
    uint64_t finger;
    float x, y;
};
struct input_state {
    accumulators acc;
    touch_slot touch[kTouchSlots];
};
input_state g;

bool blocked() {
    return !jbx_freecam_is_active() || jbx_ui_any_document_visible();
}

bool finite(float v) {
    return std::isfinite(v);
}

// A touch position inside the window's 0..1 range.
bool on_window(float x, float y) {
    return finite(x) && finite(y) && x >= 0.0f && x <= 1.0f && y >= 0.0f && y <= 1.0f;
}

touch_slot* tracked(uint64_t finger) {
    for (touch_slot& s : g.touch)
        if (s.active && s.finger == finger)
            return &s;
    return nullptr;
}

int active_fingers() {
    int n = 0;
    for (const touch_slot& s : g.touch)
        n += s.active;
    return n;
}

float distance(float ax, float ay, float bx, float by) {
    return std::sqrt((ax - bx) * (ax - bx) + (ay - by) * (ay - by));
}

void finger_down(const SDL3_TouchFingerEvent& e) {
    if (tracked(e.fingerID))
        return;
    for (touch_slot& s : g.touch)
        if (!s.active) {
            s = {true, e.fingerID, e.x, e.y};
            return;
        }
}

void finger_motion(const SDL3_TouchFingerEvent& e) {
    touch_slot* s = tracked(e.fingerID);
    if (!s)
        return;
    const float ox = s->x, oy = s->y;
    const float dx = e.x - ox, dy = e.y - oy;
    s->x = e.x, s->y = e.y;
    if (active_fingers() == 1) {
        g.acc.touch_yaw -= dx * kTouchLook;
        g.acc.touch_pitch -= dy * kTouchLook;
        return;
    }
    g.acc.pan_strafe += -kTouchPan * dx * 0.5f;
    g.acc.pan_up += kTouchPan * dy * 0.5f;
    for (const touch_slot& other : g.touch)
        if (other.active && &other != s) {
            g.acc.pinch += (distance(e.x, e.y, other.x, other.y) -
                            distance(ox, oy, other.x, other.y)) *
                           kPinch;
            break;
        }
}

float stick_axis(SDL_Gamepad* pad, SDL_GamepadAxis axis) {
    return jbx_freecam_stick_turn(SDL_GetGamepadAxis(pad, axis));
}

} // namespace

extern "C" float jbx_freecam_stick_turn(int16_t axis) {
    const float v = static_cast<float>(axis) / 32767.0f;
    return std::fabs(v) > kStickDeadZone ? v * kStickDegrees : 0.0f;
}

extern "C" void jbx_freecam_handle_event(const void* sdl3_event) {
    if (!sdl3_event || blocked())
        return;
    const SDL3_Event& e = *static_cast<const SDL3_Event*>(sdl3_event);
    switch (e.type) {
    case SDL3_EVENT_MOUSE_MOTION:
        if ((e.motion.state & kRightButtonMask) && finite(e.motion.xrel) && finite(e.motion.yrel)) {
            g.acc.mouse_yaw -= e.motion.xrel * kMouseDegPerPixel;
            g.acc.mouse_pitch -= e.motion.yrel * kMouseDegPerPixel;
        }
        break;
    case SDL3_EVENT_MOUSE_WHEEL:
        if (finite(e.wheel.y))
            g.acc.wheel += e.wheel.y * kWheelStep;
        break;
    case SDL3_EVENT_FINGER_DOWN:
        if (on_window(e.tfinger.x, e.tfinger.y))
            finger_down(e.tfinger);
        break;
    case SDL3_EVENT_FINGER_UP:
    case SDL3_EVENT_FINGER_CANCELED:
        if (touch_slot* s = tracked(e.tfinger.fingerID))
            *s = {};
        break;
    case SDL3_EVENT_FINGER_MOTION:
        if (on_window(e.tfinger.x, e.tfinger.y))
            finger_motion(e.tfinger);
        break;
    default:
        break;
    }
}

extern "C" void jbx_freecam_reset_input(void) {
    g = {};
}

extern "C" void jbx_freecam_poll_input(void) {
    if (blocked()) {
        jbx_freecam_reset_input();
        return;
    }
    const accumulators a = g.acc;
    g.acc = {};
    int count = 0;
    const bool* keys = SDL_GetKeyboardState(&count);
    auto held = [&](int code) { return keys && code < count && keys[code]; };
    const float modifier = held(kKeyLShift) || held(kKeyRShift) ? 4.0f
                           : held(kKeyLCtrl) || held(kKeyRCtrl) ? 0.25f
                                                                 : 1.0f;
    float forward = 0, strafe = a.pan_strafe, up = a.pan_up;
    if (held(kKeyW) != held(kKeyS))
        forward = held(kKeyW) ? kKeyStep : -kKeyStep;
    strafe += (held(kKeyD) ? kKeyStep : 0.0f) - (held(kKeyA) ? kKeyStep : 0.0f);
    up += (held(kKeyE) ? kKeyStep : 0.0f) - (held(kKeyQ) ? kKeyStep : 0.0f);
    float yaw = a.mouse_yaw + a.touch_yaw, pitch = a.mouse_pitch + a.touch_pitch;
    const int32_t index = pad_controller_index(0);
    if (SDL_Gamepad* pad = index >= 0 ? pad_controller_at(static_cast<uint32_t>(index)) : nullptr) {
        yaw += stick_axis(pad, SDL_GAMEPAD_AXIS_RIGHTX);
        pitch += stick_axis(pad, SDL_GAMEPAD_AXIS_RIGHTY);
    }
    const float dolly = a.wheel + a.pinch;
    if (yaw == 0 && pitch == 0 && strafe == 0 && up == 0 && forward == 0 && dolly == 0)
        return;
    jbx_freecam_add_input(yaw, pitch, strafe * modifier, up * modifier, forward * modifier, dolly);
}

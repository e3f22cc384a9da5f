#include "ui/toolkit/input_bridge.h"

#include "devices/input/bindings.h"
#include "devices/input/controller.h"
#include "devices/pad.h"
#include "graphics/rmlui/rmlui.h"
#include "graphics/sdl3_adapter/sdl3_input.h"
#include "graphics/sdl3_adapter/sdl3_ui.h"
#include "ui/rml/context.h"
#include "ui/rml/element.h"
#include "ui/toolkit/ui_stack.h"

#include <algorithm>
#include <cmath>

namespace {
using namespace Rml::Input;

// One held input: its key and the times of its press and next repeat.
struct ui_key_repeat {
    uint8_t key;
    double pressed_at;
    double next_repeat_at;
    bool active;
    bool repeats;
    bool pending; // the key-down is held back (the R trigger)
};

constexpr int kButtons = 26;
constexpr int kAxes = 6;
constexpr int kPorts = 4;
constexpr uint32_t kStartR = PAD_BUTTON_START | PAD_TRIGGER_R;
// An R press waits this long before it counts as Page Down, so START+R can still win.
constexpr double kHoldBack = 0.12;
constexpr double kFirstRepeat = 0.32;
constexpr int16_t kAxisPress = 16384;
constexpr int16_t kAxisRelease = 12000;
constexpr double kTapGather = 0.18;
constexpr double kTapRelease = 0.55;
constexpr float kTapMove = 12;

struct Finger {
    int64_t id;
    float start_x, start_y;
    bool active;
};

struct Bridge {
    ui_key_repeat buttons[kButtons];
    ui_key_repeat axes[kAxes * 2];
    uint32_t held[kPorts];
    bool latch[kPorts];
    Finger fingers[3];
    int32_t fingers_down;
    bool three_reached;
    bool invalid;
    double first_finger_at;
};
Bridge g;
bool g_reported;
jbx_ui_clock_fn g_clock;

double now() {
    return double(g_clock ? g_clock() : SDL_GetTicksNS()) / 1e9;
}

Rml::Context* context() {
    return prism::rmlui::get_context();
}

bool repeating(uint8_t key) {
    switch (key) {
    case KI_PRIOR:
    case KI_NEXT:
    case KI_LEFT:
    case KI_UP:
    case KI_RIGHT:
    case KI_DOWN:
        return true;
    default:
        return false;
    }
}

// Drops the mouse hover so that only the focused element shows, then the key-down.
void inject(Rml::Context* ctx, uint8_t key) {
    ctx->ProcessMouseLeave();
    ctx->ProcessKeyDown(KeyIdentifier(key), 0);
}

void key_repeat_arm(ui_key_repeat& s, uint8_t key) {
    if (s.active)
        return;
    const double t = now();
    s = {key, t, repeating(key) ? t + kFirstRepeat : 0, true, repeating(key), false};
}

void key_repeat_arm_deferred(ui_key_repeat& s, uint8_t key) {
    if (s.active)
        return;
    s = {key, now(), 0, true, repeating(key), true};
}

// The key of a press: R's Page Down is held back, any other goes at once.
void press(Rml::Context* ctx, ui_key_repeat& s, uint8_t key, uint32_t bit) {
    if (bit == PAD_TRIGGER_R && key == KI_NEXT) {
        key_repeat_arm_deferred(s, key);
        return;
    }
    key_repeat_arm(s, key);
    inject(ctx, key);
}

int ui_port_for_joystick(uint32_t id) {
    for (int port = 0; port < kPorts; ++port) {
        int32_t index = pad_controller_index(port);
        if (index < 0)
            continue;
        SDL_Gamepad* gamepad = pad_controller_at(uint32_t(index));
        if (gamepad && uint32_t(SDL_GetJoystickID(SDL_GetGamepadJoystick(gamepad))) == id)
            return port;
    }
    return -1;
}

const AxisMapping* axis_entry(int port, int axis, int dir) {
    uint32_t n = 0;
    const AxisMapping* map = pad_axis_mappings(port, &n);
    for (uint32_t i = 0; map && i < n; ++i)
        if (map[i].native_axis == axis && (map[i].sign < 0 ? -1 : 1) == dir)
            return &map[i];
    return nullptr;
}

uint32_t trigger_bit(uint16_t target) {
    return target == PAD_AXIS_TRIGGER_R ? PAD_TRIGGER_R
           : target == PAD_AXIS_TRIGGER_L ? PAD_TRIGGER_L
                                          : 0;
}

uint32_t ui_pad_bit_for_button(int port, int button) {
    uint32_t n = 0;
    const ButtonMapping* buttons = pad_button_mappings(port, &n);
    for (uint32_t i = 0; buttons && i < n; ++i)
        if (buttons[i].native_button == button)
            return buttons[i].pad_button;
    const AxisMapping* axes = pad_axis_mappings(port, &n);
    for (uint32_t i = 0; axes && i < n; ++i)
        if (axes[i].native_button == button)
            return trigger_bit(axes[i].pad_axis);
    return 0;
}

uint8_t ui_nav_key_for_button(int button, int port, uint32_t bit) {
    if (button == SDL_GAMEPAD_BUTTON_BACK)
        return KI_F1;
    if (port < 0) {
        switch (button) {
        case SDL_GAMEPAD_BUTTON_SOUTH: return KI_RETURN;
        case SDL_GAMEPAD_BUTTON_EAST: return KI_ESCAPE;
        case SDL_GAMEPAD_BUTTON_LEFT_SHOULDER: return KI_PRIOR;
        case SDL_GAMEPAD_BUTTON_RIGHT_SHOULDER: return KI_NEXT;
        case SDL_GAMEPAD_BUTTON_DPAD_UP: return KI_UP;
        case SDL_GAMEPAD_BUTTON_DPAD_DOWN: return KI_DOWN;
        case SDL_GAMEPAD_BUTTON_DPAD_LEFT: return KI_LEFT;
        case SDL_GAMEPAD_BUTTON_DPAD_RIGHT: return KI_RIGHT;
        default: return KI_UNKNOWN;
        }
    }
    switch (bit) {
    case PAD_BUTTON_LEFT: return KI_LEFT;
    case PAD_BUTTON_RIGHT: return KI_RIGHT;
    case PAD_BUTTON_DOWN: return KI_DOWN;
    case PAD_BUTTON_UP: return KI_UP;
    case PAD_TRIGGER_R: return KI_NEXT;
    case PAD_TRIGGER_L: return KI_PRIOR;
    case PAD_BUTTON_A: return KI_RETURN;
    case PAD_BUTTON_B: return KI_ESCAPE;
    default: break;
    }
    if (button == SDL_GAMEPAD_BUTTON_LEFT_SHOULDER)
        return KI_PRIOR;
    if (button == SDL_GAMEPAD_BUTTON_RIGHT_SHOULDER)
        return KI_NEXT;
    return KI_UNKNOWN;
}

// START+R: the menu. A Page Down of R still held back is dropped, one already sent ends.
void ui_menu_chord(Rml::Context* ctx, int port) {
    g.latch[port] = true;
    auto drop = [ctx](ui_key_repeat& s) {
        if (!s.active || s.key != KI_NEXT)
            return;
        if (!s.pending)
            ctx->ProcessKeyUp(KI_NEXT, 0);
        s = {};
    };
    std::for_each(std::begin(g.buttons), std::end(g.buttons), drop);
    std::for_each(std::begin(g.axes), std::end(g.axes), drop);
}

void clear_latch_when_free(int port) {
    if (port >= 0 && !(g.held[port] & kStartR))
        g.latch[port] = false;
}

bool chord_held(int port) {
    return (g.held[port] & kStartR) == kStartR;
}

void gamepad_button(Rml::Context* ctx, const SDL3_GamepadButtonEvent& ev, bool down) {
    const int button = ev.button;
    if (button >= kButtons)
        return;
    ui_key_repeat& s = g.buttons[button];
    const int port = ui_port_for_joystick(ev.which);
    const uint32_t bit = port >= 0 ? ui_pad_bit_for_button(port, button) : 0;
    if (down) {
        if (port >= 0 && bit)
            g.held[port] |= bit;
        if (port >= 0 && (bit == PAD_BUTTON_START || bit == PAD_TRIGGER_R) && chord_held(port)) {
            ui_menu_chord(ctx, port);
            press(ctx, s, KI_F1, bit);
            return;
        }
        const uint8_t key = ui_nav_key_for_button(button, port, bit);
        if (key != KI_UNKNOWN)
            press(ctx, s, key, bit);
        return;
    }
    const uint8_t key = s.active ? s.key : 0;
    const bool pending = s.pending;
    if (port >= 0 && bit)
        g.held[port] &= ~bit;
    clear_latch_when_free(port);
    if (key) {
        s = {};
        if (!pending)
            ctx->ProcessKeyUp(KeyIdentifier(key), 0);
    }
}

uint8_t axis_key(int port, int axis, int dir) {
    if (port >= 0) {
        const AxisMapping* entry = axis_entry(port, axis, dir);
        if (!entry)
            return KI_UNKNOWN;
        switch (entry->pad_axis) {
        case PAD_AXIS_LEFT_X_POS: return KI_RIGHT;
        case PAD_AXIS_LEFT_X_NEG: return KI_LEFT;
        case PAD_AXIS_LEFT_Y_POS: return KI_UP;
        case PAD_AXIS_LEFT_Y_NEG: return KI_DOWN;
        case PAD_AXIS_TRIGGER_L: return KI_PRIOR;
        case PAD_AXIS_TRIGGER_R: return KI_NEXT;
        default: return KI_UNKNOWN;
        }
    }
    switch (axis) {
    case SDL_GAMEPAD_AXIS_LEFTX: return dir > 0 ? KI_RIGHT : KI_LEFT;
    case SDL_GAMEPAD_AXIS_LEFTY: return dir > 0 ? KI_DOWN : KI_UP;
    case SDL_GAMEPAD_AXIS_LEFT_TRIGGER: return dir > 0 ? KI_PRIOR : KI_UNKNOWN;
    case SDL_GAMEPAD_AXIS_RIGHT_TRIGGER: return dir > 0 ? KI_NEXT : KI_UNKNOWN;
    default: return KI_UNKNOWN;
    }
}

void ui_gamepad_axis(Rml::Context* ctx, const SDL3_GamepadAxisEvent& ev, int dir) {
    const int axis = ev.axis;
    if (axis >= kAxes)
        return;
    const int v = ev.value;
    const int port = ui_port_for_joystick(ev.which);
    uint32_t bit = 0;
    if (port >= 0)
        if (const AxisMapping* entry = axis_entry(port, axis, dir))
            bit = trigger_bit(entry->pad_axis);
    ui_key_repeat& s = g.axes[axis * 2 + (dir > 0 ? 0 : 1)];
    if (s.active) {
        if (dir > 0 ? v > kAxisRelease : v < -kAxisRelease)
            return;
        if (!s.pending)
            ctx->ProcessKeyUp(KeyIdentifier(s.key), 0);
        if (port >= 0 && bit)
            g.held[port] &= ~bit;
        s = {};
        clear_latch_when_free(port);
        return;
    }
    if (!(dir > 0 ? v >= kAxisPress : v <= -kAxisPress))
        return;
    if (port >= 0 && bit)
        g.held[port] |= bit;
    uint8_t key;
    if (port >= 0 && bit == PAD_TRIGGER_R && chord_held(port) && !g.latch[port]) {
        ui_menu_chord(ctx, port);
        key = KI_F1;
    } else {
        key = axis_key(port, axis, dir);
    }
    if (key != KI_UNKNOWN)
        press(ctx, s, key, bit);
}

// Finger positions from outside: clamped to the picture, NaN as 0.
float unit(float v) {
    return !(v > 0) ? 0 : v > 1 ? 1 : v;
}

void clear_gesture() {
    std::fill(std::begin(g.fingers), std::end(g.fingers), Finger{});
    g.fingers_down = 0;
    g.three_reached = false;
    g.invalid = false;
    g.first_finger_at = 0;
}

Finger* finger(int64_t id) {
    for (Finger& f : g.fingers)
        if (f.active && f.id == id)
            return &f;
    return nullptr;
}

void touch_gesture(Rml::Context* ctx, const SDL3_TouchFingerEvent& ev) {
    if (ev.type == SDL3_EVENT_FINGER_CANCELED) {
        clear_gesture();
        return;
    }
    const Rml::Vector2i size = ctx->GetDimensions();
    const float x = unit(ev.x) * float(size.x);
    const float y = unit(ev.y) * float(size.y);
    const float limit = kTapMove * std::max(1.0f, ctx->GetDensityIndependentPixelRatio());
    const int64_t id = int64_t(ev.fingerID);
    auto moved_too_far = [&](const Finger& f) {
        return std::hypot(x - f.start_x, y - f.start_y) > limit;
    };
    if (ev.type == SDL3_EVENT_FINGER_DOWN) {
        const double t = now();
        if (g.fingers_down == 0) {
            clear_gesture();
            g.first_finger_at = t;
        } else if (g.fingers_down >= 3 || g.three_reached || finger(id)) {
            g.invalid = true;
            return;
        }
        Finger* slot = std::find_if(std::begin(g.fingers), std::end(g.fingers),
                                    [](const Finger& f) { return !f.active; });
        if (slot == std::end(g.fingers)) {
            g.invalid = true;
            return;
        }
        *slot = {id, x, y, true};
        ++g.fingers_down;
        if (t - g.first_finger_at > kTapGather)
            g.invalid = true;
        if (g.fingers_down == 3)
            g.three_reached = true;
        return;
    }
    Finger* f = finger(id);
    if (!f)
        return;
    if (ev.type == SDL3_EVENT_FINGER_MOTION) {
        if (moved_too_far(*f))
            g.invalid = true;
        return;
    }
    if (ev.type != SDL3_EVENT_FINGER_UP)
        return;
    if (!g.three_reached || moved_too_far(*f))
        g.invalid = true;
    *f = {};
    if (--g.fingers_down > 0)
        return;
    const bool tap = g.three_reached && !g.invalid && now() - g.first_finger_at <= kTapRelease;
    clear_gesture();
    if (!tap)
        return;
    inject(ctx, KI_F1);
    ctx->ProcessKeyUp(KI_F1, 0);
    jbx_ui_sync_input_capture();
}

void announce(const char* type, uint32_t which) {
    Rml::Context* ctx = context();
    Rml::Element* root = ctx ? ctx->GetRootElement() : nullptr;
    if (!root)
        return;
    Rml::Dictionary parameters;
    parameters["type"] = Rml::String(type);
    parameters["which"] = int(which);
    root->DispatchEvent("controllerchange", parameters);
}
} // namespace

extern "C" void translate_sdl_event_for_ui(const SDL3_Event* ev) {
    if (!ev)
        return;
    switch (ev->type) {
    case SDL3_EVENT_WINDOW_FOCUS_LOST:
        jbx_ui_reset_input_state();
        jbx_ui_sync_input_capture();
        return;
    case SDL3_EVENT_GAMEPAD_REMOVED:
        jbx_ui_reset_input_state();
        jbx_ui_sync_input_capture();
        announce("removed", ev->gdevice.which);
        return;
    case SDL3_EVENT_GAMEPAD_ADDED:
        announce("added", ev->gdevice.which);
        return;
    case SDL3_EVENT_GAMEPAD_REMAPPED:
        announce("remapped", ev->gdevice.which);
        return;
    default:
        break;
    }
    Rml::Context* ctx = context();
    if (!ctx)
        return;
    switch (ev->type) {
    case SDL3_EVENT_GAMEPAD_AXIS_MOTION:
        ui_gamepad_axis(ctx, ev->gaxis, +1);
        ui_gamepad_axis(ctx, ev->gaxis, -1);
        jbx_ui_sync_input_capture();
        break;
    case SDL3_EVENT_GAMEPAD_BUTTON_DOWN:
    case SDL3_EVENT_GAMEPAD_BUTTON_UP:
        gamepad_button(ctx, ev->gbutton, ev->type == SDL3_EVENT_GAMEPAD_BUTTON_DOWN);
        jbx_ui_sync_input_capture();
        break;
    case SDL3_EVENT_FINGER_DOWN:
    case SDL3_EVENT_FINGER_UP:
    case SDL3_EVENT_FINGER_MOTION:
    case SDL3_EVENT_FINGER_CANCELED:
        touch_gesture(ctx, ev->tfinger);
        break;
    default:
        break;
    }
}

extern "C" void jbx_ui_tick_key_repeat(void) {
    Rml::Context* ctx = context();
    if (!ctx) {
        jbx_ui_reset_input_state();
        return;
    }
    const double t = now();
    auto tick = [ctx, t](ui_key_repeat& s) {
        if (!s.active)
            return;
        if (s.pending) {
            if (t < s.pressed_at + kHoldBack)
                return;
            s.pending = false;
            s.pressed_at = t;
            s.next_repeat_at = s.repeats ? t + kFirstRepeat : 0;
            inject(ctx, s.key);
            return;
        }
        if (!s.repeats || t < s.next_repeat_at)
            return;
        if (s.key == KI_NEXT && std::any_of(std::begin(g.held), std::end(g.held),
                                            [](uint32_t h) { return (h & kStartR) == kStartR; }))
            return;
        ctx->ProcessKeyDown(KeyIdentifier(s.key), 0);
        const double elapsed = t - s.pressed_at;
        const double interval = elapsed < 0 ? 0.12 : 0.12 - 0.075 * std::min(1.0, elapsed);
        s.next_repeat_at = t + interval;
    };
    std::for_each(std::begin(g.buttons), std::end(g.buttons), tick);
    std::for_each(std::begin(g.axes), std::end(g.axes), tick);
}

extern "C" void jbx_ui_sync_input_capture(void) {
    const bool visible = jbx_ui_stack_any_visible();
    if (visible == g_reported)
        return;
    pad_block_input(visible);
    g_reported = visible;
}

extern "C" void jbx_ui_release_input_capture(void) {
    if (!g_reported)
        return;
    pad_block_input(false);
    g_reported = false;
}

extern "C" void jbx_ui_reset_input_state(void) {
    g = Bridge{};
}

extern "C" void jbx_ui_set_clock(jbx_ui_clock_fn clock) {
    g_clock = clock;
}

// SDL events into the context: the mouse and fingers mapped from the window onto the
// picture area, held buttons and mouse capture, the touch slots and their DOM events;
// keys and text through the SDL platform input.
#include "graphics/rmlui/rmlui_module.h"
#include "graphics/rmlui/sdl_input.h"

#include "graphics/frame/present.h"
#include "graphics/imgui/imgui.h"
#include "graphics/sdl3_adapter/sdl3_input.h"
#include "graphics/window/window.h"
#include "ui/rml/context.h"
#include "ui/rml/element.h"

#include <cmath>

namespace prism::rmlui {
namespace {
// Finger positions from outside: clamped to the window, NaN as 0.
float unit(float v) {
    return !(v > 0) ? 0 : v > 1 ? 1 : v;
}

// A mouse event's position in window coordinates, as window pixels.
MappedPoint map_mouse(float x, float y) {
    const prism_window_size s = window::get_window_size();
    const float px = s.width ? x * float(s.native_fb_width) / float(s.width) : x;
    const float py = s.height ? y * float(s.native_fb_height) / float(s.height) : y;
    return map_window_point(px, py);
}

MappedPoint map_finger(const SDL3_TouchFingerEvent& f) {
    const prism_window_size s = window::get_window_size();
    return map_window_point(unit(f.x) * float(s.native_fb_width),
                            unit(f.y) * float(s.native_fb_height));
}

bool move_mouse(Rml::Context* context, const MappedPoint& p, int mods) {
    return context->ProcessMouseMove(int(std::floor(p.x)), int(std::floor(p.y)), mods);
}

TouchSlot* slot_of(uint64_t finger) {
    for (TouchSlot& t : module().touches)
        if (t.active && t.finger_id == finger)
            return &t;
    return nullptr;
}

void dispatch(const TouchSlot& slot, const char* type, float x, float y, float dx, float dy,
              bool inside) {
    if (!slot.target)
        return;
    Rml::Dictionary parameters;
    parameters["finger_id"] = slot.finger_id;
    parameters["x"] = x;
    parameters["y"] = y;
    parameters["dx"] = dx;
    parameters["dy"] = dy;
    parameters["start_x"] = slot.start_position[0];
    parameters["start_y"] = slot.start_position[1];
    parameters["inside"] = inside;
    slot.target->DispatchEvent(type, parameters, true, true);
}

Rml::TouchList one_touch(uint64_t finger, float x, float y) {
    return {Rml::Touch{Rml::TouchId(finger), Rml::Vector2f(x, y)}};
}

void touch_start(Rml::Context* context, const SDL3_TouchFingerEvent& f, int mods) {
    const MappedPoint p = map_finger(f);
    if (!p.valid || !p.inside)
        return;
    TouchSlot* slot = nullptr;
    for (TouchSlot& t : module().touches)
        if (!t.active) {
            slot = &t;
            break;
        }
    if (!slot)
        return;
    Rml::Element* target = context->GetElementAtPoint(Rml::Vector2f(p.x, p.y));
    if (!target)
        target = context->GetRootElement();
    *slot = {f.fingerID, {p.x, p.y}, {p.x, p.y}, {p.x, p.y}, target, true};
    dispatch(*slot, "touchstart", p.x, p.y, 0, 0, true);
    context->ProcessTouchStart(one_touch(f.fingerID, p.x, p.y), mods);
}

void touch_move(Rml::Context* context, const SDL3_TouchFingerEvent& f, int mods) {
    TouchSlot* slot = slot_of(f.fingerID);
    if (!slot)
        return;
    const MappedPoint p = map_finger(f);
    if (!p.valid)
        return;
    const float dx = p.x - slot->position[0], dy = p.y - slot->position[1];
    slot->position[0] = p.x;
    slot->position[1] = p.y;
    dispatch(*slot, "touchmove", p.x, p.y, dx, dy, p.inside);
    if (!p.inside)
        return;
    slot->delivered_position[0] = p.x;
    slot->delivered_position[1] = p.y;
    context->ProcessTouchMove(one_touch(f.fingerID, p.x, p.y), mods);
}

void touch_end(Rml::Context* context, const SDL3_TouchFingerEvent& f, int mods) {
    TouchSlot* slot = slot_of(f.fingerID);
    if (!slot)
        return;
    const MappedPoint p = map_finger(f);
    const float x = p.valid ? p.x : slot->position[0];
    const float y = p.valid ? p.y : slot->position[1];
    dispatch(*slot, "touchend", x, y, x - slot->position[0], y - slot->position[1],
             p.valid && p.inside);
    const TouchSlot ended = *slot;
    *slot = TouchSlot{};
    context->ProcessTouchEnd(
        one_touch(ended.finger_id, ended.delivered_position[0], ended.delivered_position[1]), mods);
}

void touch_cancel(Rml::Context* context, const SDL3_TouchFingerEvent& f) {
    TouchSlot* slot = slot_of(f.fingerID);
    if (!slot)
        return;
    dispatch(*slot, "touchcancel", slot->position[0], slot->position[1], 0, 0, false);
    const TouchSlot ended = *slot;
    *slot = TouchSlot{};
    context->ProcessTouchCancel(
        one_touch(ended.finger_id, ended.delivered_position[0], ended.delivered_position[1]));
}
} // namespace

MappedPoint map_window_point(float x, float y) {
    MappedPoint out{false, false, 0, 0};
    Rml::Context* context = module().context;
    if (!context)
        return out;
    const Rml::Vector2i dims = context->GetDimensions();
    const prism_window_size s = window::get_window_size();
    if (dims.x < 1 || dims.y < 1 || s.native_fb_width <= 0 || s.native_fb_height <= 0)
        return out;
    const present::Viewport fit = present::fit(uint32_t(s.native_fb_width),
                                               uint32_t(s.native_fb_height), uint32_t(dims.x),
                                               uint32_t(dims.y));
    if (fit.width <= 0 || fit.height <= 0)
        return out;
    out.valid = true;
    out.inside = float(fit.x) <= x && x < float(fit.x + fit.width) && float(fit.y) <= y &&
                 y < float(fit.y + fit.height);
    out.x = (x - float(fit.x)) * float(dims.x) / float(fit.width);
    out.y = (y - float(fit.y)) * float(dims.y) / float(fit.height);
    return out;
}

const TouchSlot& touch_slot(int index) {
    static const TouchSlot none{};
    return index >= 0 && index < kTouchSlots ? module().touches[index] : none;
}

uint32_t held_buttons() {
    return module().held_buttons;
}

bool handle_event(const SDL3_Event& ev) {
    Module& m = module();
    Rml::Context* context = m.context;
    if (!context || imgui::wants_event(ev))
        return true;
    switch (ev.type) {
    case SDL3_EVENT_WINDOW_PIXEL_SIZE_CHANGED:
    case SDL3_EVENT_WINDOW_DISPLAY_SCALE_CHANGED: {
        const Rml::Vector2i size = ui_size(window::get_window_size());
        resize(uint64_t(uint32_t(size.x)) | uint64_t(uint32_t(size.y)) << 32);
        return true;
    }
    case SDL3_EVENT_MOUSE_MOTION: {
        const MappedPoint p = map_mouse(ev.motion.x, ev.motion.y);
        if (p.valid && p.inside)
            return move_mouse(context, p, sdl_modifiers_to_rml());
        context->ProcessMouseLeave();
        return true;
    }
    case SDL3_EVENT_WINDOW_MOUSE_LEAVE:
        context->ProcessMouseLeave();
        return true;
    case SDL3_EVENT_MOUSE_BUTTON_DOWN: {
        const MappedPoint p = map_mouse(ev.button.x, ev.button.y);
        if (!p.inside) {
            context->ProcessMouseLeave();
            return true;
        }
        const int mods = sdl_modifiers_to_rml();
        const int button = sdl_mouse_button_to_rml(ev.button.button);
        move_mouse(context, p, mods);
        const bool result = context->ProcessMouseButtonDown(button, mods);
        m.held_buttons |= 1u << button;
        SDL_CaptureMouse(true);
        return result;
    }
    case SDL3_EVENT_MOUSE_BUTTON_UP: {
        const int button = sdl_mouse_button_to_rml(ev.button.button);
        if (!(m.held_buttons & (1u << button)))
            return true;
        const int mods = sdl_modifiers_to_rml();
        const MappedPoint p = map_mouse(ev.button.x, ev.button.y);
        if (p.inside)
            move_mouse(context, p, mods);
        else
            context->ProcessMouseLeave();
        const bool result = context->ProcessMouseButtonUp(button, mods);
        m.held_buttons &= ~(1u << button);
        if (!m.held_buttons)
            SDL_CaptureMouse(false);
        return result;
    }
    case SDL3_EVENT_MOUSE_WHEEL: {
        float mx = 0, my = 0;
        SDL_GetMouseState(&mx, &my);
        const MappedPoint p = map_mouse(mx, my);
        if (p.inside)
            return context->ProcessMouseWheel(Rml::Vector2f(ev.wheel.x, -ev.wheel.y),
                                              sdl_modifiers_to_rml());
        context->ProcessMouseLeave();
        return true;
    }
    case SDL3_EVENT_FINGER_DOWN:
        touch_start(context, ev.tfinger, sdl_modifiers_to_rml());
        return true;
    case SDL3_EVENT_FINGER_UP:
        touch_end(context, ev.tfinger, sdl_modifiers_to_rml());
        return true;
    case SDL3_EVENT_FINGER_MOTION:
        touch_move(context, ev.tfinger, sdl_modifiers_to_rml());
        return true;
    case SDL3_EVENT_FINGER_CANCELED:
        touch_cancel(context, ev.tfinger);
        return true;
    default:
        return sdl_input_event_to_rml(context, window::get_sdl_window(), ev);
    }
}

} // namespace prism::rmlui

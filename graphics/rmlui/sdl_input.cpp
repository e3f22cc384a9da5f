#include "graphics/rmlui/sdl_input.h"

#include "ui/rml/string_utilities.h"

#include <utility>

namespace {
using namespace Rml::Input;

constexpr uint32_t kScancodeBit = 0x40000000;

// Keys below the scancode range, by keycode.
KeyIdentifier character_key(uint32_t key) {
    if (key >= '0' && key <= '9')
        return KeyIdentifier(KI_0 + (key - '0'));
    if (key >= 'a' && key <= 'z')
        return KeyIdentifier(KI_A + (key - 'a'));
    switch (key) {
    case 8: return KI_BACK;
    case 9: return KI_TAB;
    case 13: return KI_RETURN;
    case 27: return KI_ESCAPE;
    case 32: return KI_SPACE;
    case 34: return KI_OEM_7;
    case 43: return KI_OEM_PLUS;
    case 44: return KI_OEM_COMMA;
    case 45: return KI_OEM_MINUS;
    case 46: return KI_OEM_PERIOD;
    case 47: return KI_OEM_2;
    case 59: return KI_OEM_1;
    case 91: return KI_OEM_4;
    case 92: return KI_OEM_5;
    case 93: return KI_OEM_6;
    case 96: return KI_OEM_3;
    case 127: return KI_DELETE;
    default: return KI_UNKNOWN;
    }
}

// Keys in the scancode range, by scancode (keycode without the range bit).
KeyIdentifier scancode_key(uint32_t code) {
    if (code >= 0x3A && code <= 0x45)
        return KeyIdentifier(KI_F1 + (code - 0x3A));
    if (code >= 0x59 && code <= 0x61)
        return KeyIdentifier(KI_NUMPAD1 + (code - 0x59));
    if (code >= 0x68 && code <= 0x6A)
        return KeyIdentifier(KI_F13 + (code - 0x68));
    switch (code) {
    case 0x39: return KI_CAPITAL;
    case 0x47: return KI_SCROLL;
    case 0x48: return KI_PAUSE;
    case 0x49: return KI_INSERT;
    case 0x4A: return KI_HOME;
    case 0x4B: return KI_PRIOR;
    case 0x4D: return KI_END;
    case 0x4E: return KI_NEXT;
    case 0x4F: return KI_RIGHT;
    case 0x50: return KI_LEFT;
    case 0x51: return KI_DOWN;
    case 0x52: return KI_UP;
    case 0x53: return KI_NUMLOCK;
    case 0x54: return KI_DIVIDE;
    case 0x55: return KI_MULTIPLY;
    case 0x56: return KI_SUBTRACT;
    case 0x57: return KI_ADD;
    case 0x58: return KI_NUMPADENTER;
    case 0x62: return KI_NUMPAD0;
    case 0x63: return KI_DECIMAL;
    case 0x67: return KI_OEM_NEC_EQUAL;
    case 0x75: return KI_HELP;
    case 0x9C: return KI_CLEAR;
    case 0xE0: return KI_LCONTROL;
    case 0xE1: return KI_LSHIFT;
    case 0xE2: return KI_LMENU;
    case 0xE3: return KI_LMETA;
    case 0xE4: return KI_RCONTROL;
    case 0xE5: return KI_RSHIFT;
    case 0xE6: return KI_RMENU;
    case 0xE7: return KI_RMETA;
    default: return KI_UNKNOWN;
    }
}

Rml::TouchList one_touch(Rml::Context* context, const SDL3_TouchFingerEvent& f) {
    const Rml::Vector2i size = context->GetDimensions();
    return {Rml::Touch{Rml::TouchId(f.fingerID),
                       Rml::Vector2f(float(size.x) * f.x, float(size.y) * f.y)}};
}
} // namespace

Rml::Input::KeyIdentifier sdl_key_to_rml(uint32_t key) {
    if (key & kScancodeBit)
        return scancode_key(key & ~kScancodeBit);
    return character_key(key);
}

int sdl_mouse_button_to_rml(int button) {
    switch (button) {
    case 1: return 0;
    case 2: return 2;
    case 3: return 1;
    default: return 3;
    }
}

int sdl_modifiers_to_rml() {
    const SDL_Keymod mod = SDL_GetModState();
    int bits = 0;
    if (mod & SDL_KMOD_CTRL)
        bits |= KM_CTRL;
    if (mod & SDL_KMOD_SHIFT)
        bits |= KM_SHIFT;
    if (mod & SDL_KMOD_ALT)
        bits |= KM_ALT;
    if (mod & SDL_KMOD_CAPS)
        bits |= KM_CAPSLOCK;
    if (mod & SDL_KMOD_NUM)
        bits |= KM_NUMLOCK;
    return bits;
}

bool sdl_input_event_to_rml(Rml::Context* context, SDL_Window* window, const SDL3_Event& ev) {
    if (!context)
        return true;
    switch (ev.type) {
    case SDL3_EVENT_WINDOW_PIXEL_SIZE_CHANGED: {
        Rml::Vector2i size(ev.window.data1, ev.window.data2);
        int lw = 0, lh = 0, mode = SDL_LOGICAL_PRESENTATION_DISABLED;
        if (SDL_Renderer* renderer = window ? SDL_GetRenderer(window) : nullptr)
            if (SDL_GetRenderLogicalPresentation(renderer, &lw, &lh, &mode) &&
                mode != SDL_LOGICAL_PRESENTATION_DISABLED && lw > 0 && lh > 0)
                size = Rml::Vector2i(lw, lh);
        context->SetDimensions(size);
        return true;
    }
    case SDL3_EVENT_WINDOW_MOUSE_LEAVE:
        context->ProcessMouseLeave();
        return true;
    case SDL3_EVENT_WINDOW_DISPLAY_SCALE_CHANGED:
        context->SetDensityIndependentPixelRatio(SDL_GetWindowDisplayScale(window));
        return true;
    case SDL3_EVENT_KEY_DOWN: {
        const int mods = sdl_modifiers_to_rml();
        bool result = context->ProcessKeyDown(sdl_key_to_rml(ev.key.key), mods);
        if (ev.key.key == 13 || ev.key.key == (kScancodeBit | 0x58))
            result = context->ProcessTextInput('\n') && result;
        return result;
    }
    case SDL3_EVENT_KEY_UP:
        return context->ProcessKeyUp(sdl_key_to_rml(ev.key.key), sdl_modifiers_to_rml());
    case SDL3_EVENT_TEXT_INPUT:
        return context->ProcessTextInput(Rml::SanitizeUTF8(ev.text.text ? ev.text.text : ""));
    case SDL3_EVENT_MOUSE_MOTION: {
        const float d = SDL_GetWindowPixelDensity(window);
        return context->ProcessMouseMove(int(ev.motion.x * d), int(ev.motion.y * d),
                                         sdl_modifiers_to_rml());
    }
    case SDL3_EVENT_MOUSE_BUTTON_DOWN: {
        bool result = context->ProcessMouseButtonDown(sdl_mouse_button_to_rml(ev.button.button),
                                                      sdl_modifiers_to_rml());
        SDL_CaptureMouse(true);
        return result;
    }
    case SDL3_EVENT_MOUSE_BUTTON_UP:
        SDL_CaptureMouse(false);
        return context->ProcessMouseButtonUp(sdl_mouse_button_to_rml(ev.button.button),
                                             sdl_modifiers_to_rml());
    case SDL3_EVENT_MOUSE_WHEEL:
        return context->ProcessMouseWheel(-ev.wheel.y, sdl_modifiers_to_rml());
    case SDL3_EVENT_FINGER_DOWN:
        return context->ProcessTouchStart(one_touch(context, ev.tfinger), sdl_modifiers_to_rml());
    case SDL3_EVENT_FINGER_UP:
        return context->ProcessTouchEnd(one_touch(context, ev.tfinger), sdl_modifiers_to_rml());
    case SDL3_EVENT_FINGER_MOTION:
        return context->ProcessTouchMove(one_touch(context, ev.tfinger), sdl_modifiers_to_rml());
    default:
        return true;
    }
}

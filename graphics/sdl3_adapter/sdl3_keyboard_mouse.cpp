// Keyboard and mouse state with SDL3's results, and the test levers that replace it.
#include "graphics/sdl3_adapter/sdl3_input.h"

// SDL2's own calls, taken before the adapter renames them.
#undef SDL_GetKeyboardState
#undef SDL_GetMouseState

namespace {
const bool* g_keys;
int g_key_count;
bool g_mouse_override;
SDL_MouseButtonFlags g_mouse_buttons;
bool g_position_override;
float g_mouse_x, g_mouse_y;
} // namespace

extern "C" const bool* jbx_SDL3_GetKeyboardState(int* numkeys) {
    if (g_keys) {
        if (numkeys)
            *numkeys = g_key_count;
        return g_keys;
    }
    // SDL2's array holds 0 or 1 per scancode: the same bytes as SDL3's bools.
    return reinterpret_cast<const bool*>(SDL_GetKeyboardState(numkeys));
}

extern "C" SDL_MouseButtonFlags jbx_SDL3_GetMouseState(float* x, float* y) {
    int ix = 0, iy = 0;
    Uint32 buttons = SDL_GetMouseState(&ix, &iy);
    if (x)
        *x = g_position_override ? g_mouse_x : static_cast<float>(ix);
    if (y)
        *y = g_position_override ? g_mouse_y : static_cast<float>(iy);
    return g_mouse_override ? g_mouse_buttons : buttons;
}

extern "C" void jbx_sdl3_override_keyboard_state(const bool* keys, int numkeys) {
    g_keys = keys;
    g_key_count = keys && numkeys > 0 ? numkeys : 0;
}

extern "C" void jbx_sdl3_override_mouse_buttons(bool active, SDL_MouseButtonFlags buttons) {
    g_mouse_override = active;
    g_mouse_buttons = buttons;
}

extern "C" void jbx_sdl3_override_mouse_position(bool active, float x, float y) {
    g_position_override = active;
    g_mouse_x = x;
    g_mouse_y = y;
}

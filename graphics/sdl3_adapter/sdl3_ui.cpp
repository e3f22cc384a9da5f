// The UI back end's SDL3 calls over SDL2: cursors, clipboard, text input, mouse capture,
// pixel density, the renderer's logical presentation and the nanosecond clock.
#include <SDL2/SDL.h>

// SDL2's own calls, taken before the adapter renames them.
namespace sdl2 {
void set_cursor(SDL_Cursor* c) {
    SDL_SetCursor(c);
}
int set_clipboard(const char* t) {
    return SDL_SetClipboardText(t);
}
void start_text_input() {
    SDL_StartTextInput();
}
void stop_text_input() {
    SDL_StopTextInput();
}
int capture_mouse(bool on) {
    return SDL_CaptureMouse(on ? SDL_TRUE : SDL_FALSE);
}
} // namespace sdl2

#include "graphics/sdl3_adapter/sdl3_ui.h"
#include "graphics/sdl3_adapter/sdl3_window_scale.h"

namespace {
jbx_sdl3_text_input_state g_text;
float g_density_override;
bool g_capture;
int g_capture_requests;
uint32_t g_cursor_sets;

bool need_window(SDL_Window* window) {
    if (window)
        return true;
    SDL_SetError("Invalid window");
    return false;
}

bool start(SDL_Window* window, int type) {
    if (!need_window(window))
        return false;
    sdl2::start_text_input();
    ++g_text.starts;
    g_text.last_type = type;
    return true;
}
} // namespace

extern "C" bool jbx_SDL3_SetCursor(SDL_Cursor* cursor) {
    sdl2::set_cursor(cursor);
    ++g_cursor_sets;
    return true;
}

extern "C" uint32_t jbx_sdl3_cursor_sets(void) {
    return g_cursor_sets;
}

extern "C" void SDL_DestroyCursor(SDL_Cursor* cursor) {
    if (cursor)
        SDL_FreeCursor(cursor);
}

extern "C" bool jbx_SDL3_SetClipboardText(const char* text) {
    return sdl2::set_clipboard(text ? text : "") == 0;
}

extern "C" bool jbx_SDL3_StartTextInput(SDL_Window* window) {
    return start(window, SDL_TEXTINPUT_TYPE_TEXT);
}

extern "C" bool SDL_StartTextInputWithProperties(SDL_Window* window, SDL_PropertiesID props) {
    Sint64 type = SDL_GetNumberProperty(props, SDL_PROP_TEXTINPUT_TYPE_NUMBER,
                                        SDL_TEXTINPUT_TYPE_TEXT);
    return start(window, static_cast<int>(type));
}

extern "C" bool jbx_SDL3_StopTextInput(SDL_Window* window) {
    if (!need_window(window))
        return false;
    sdl2::stop_text_input();
    ++g_text.stops;
    return true;
}

extern "C" bool SDL_TextInputActive(SDL_Window* window) {
    return window && SDL_IsTextInputActive() == SDL_TRUE;
}

extern "C" bool SDL_SetTextInputArea(SDL_Window* window, const SDL_Rect* rect, int cursor) {
    if (!need_window(window))
        return false;
    SDL_Rect r = rect ? *rect : SDL_Rect{0, 0, 0, 0};
    SDL_SetTextInputRect(&r);
    ++g_text.area_sets;
    g_text.area = r;
    g_text.area_cursor = cursor;
    return true;
}

extern "C" bool jbx_SDL3_CaptureMouse(bool enabled) {
    g_capture = enabled;
    ++g_capture_requests;
    return sdl2::capture_mouse(enabled) == 0;
}

extern "C" float SDL_GetWindowPixelDensity(SDL_Window* window) {
    if (!need_window(window))
        return 0.0f;
    if (g_density_override > 0)
        return g_density_override;
    return jbx_sdl3_window_scale_measure(window);
}

extern "C" bool SDL_GetRenderLogicalPresentation(SDL_Renderer* renderer, int* w, int* h,
                                                 int* mode) {
    int lw = 0, lh = 0;
    if (renderer)
        SDL_RenderGetLogicalSize(renderer, &lw, &lh);
    if (w)
        *w = lw;
    if (h)
        *h = lh;
    if (mode)
        *mode = lw > 0 && lh > 0 ? SDL_LOGICAL_PRESENTATION_LETTERBOX
                                 : SDL_LOGICAL_PRESENTATION_DISABLED;
    if (!renderer) {
        SDL_SetError("Parameter 'renderer' is invalid");
        return false;
    }
    return true;
}

extern "C" Uint64 SDL_GetTicksNS(void) {
    static const Uint64 start = SDL_GetPerformanceCounter();
    static const Uint64 frequency = SDL_GetPerformanceFrequency();
    Uint64 ticks = SDL_GetPerformanceCounter() - start;
    // Whole seconds and the remainder apart, so the product cannot overflow.
    return ticks / frequency * 1000000000u + ticks % frequency * 1000000000u / frequency;
}

extern "C" const jbx_sdl3_text_input_state* jbx_sdl3_text_input_record(void) {
    return &g_text;
}

extern "C" void jbx_sdl3_text_input_record_reset(void) {
    g_text = {};
}

extern "C" void jbx_sdl3_override_pixel_density(float density) {
    g_density_override = density > 0 ? density : 0;
}

extern "C" bool jbx_sdl3_mouse_capture_requested(int* requests) {
    if (requests)
        *requests = g_capture_requests;
    return g_capture;
}

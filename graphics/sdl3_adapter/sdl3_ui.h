// The SDL3 calls the UI back end uses (cursors, clipboard, text input, mouse capture,
// modifier state, pixel density, renderer presentation, time), offered over SDL2.
#pragma once

#include "graphics/sdl3_adapter/sdl3.h"

#include <cstdint>

// SDL3 calls whose SDL2 namesakes differ in arguments or result.
#define SDL_SetCursor jbx_SDL3_SetCursor
#define SDL_SetClipboardText jbx_SDL3_SetClipboardText
#define SDL_StartTextInput jbx_SDL3_StartTextInput
#define SDL_StopTextInput jbx_SDL3_StopTextInput
#define SDL_CaptureMouse jbx_SDL3_CaptureMouse

// SDL3's system cursor names; their numbers are SDL2's.
#define SDL_SYSTEM_CURSOR_DEFAULT SDL_SYSTEM_CURSOR_ARROW
#define SDL_SYSTEM_CURSOR_TEXT SDL_SYSTEM_CURSOR_IBEAM
#define SDL_SYSTEM_CURSOR_NWSE_RESIZE SDL_SYSTEM_CURSOR_SIZENWSE
#define SDL_SYSTEM_CURSOR_MOVE SDL_SYSTEM_CURSOR_SIZEALL
#define SDL_SYSTEM_CURSOR_NOT_ALLOWED SDL_SYSTEM_CURSOR_NO
#define SDL_SYSTEM_CURSOR_POINTER SDL_SYSTEM_CURSOR_HAND

// SDL3's modifier bits; their values are SDL2's.
#define SDL_KMOD_LSHIFT KMOD_LSHIFT
#define SDL_KMOD_RSHIFT KMOD_RSHIFT
#define SDL_KMOD_LCTRL KMOD_LCTRL
#define SDL_KMOD_RCTRL KMOD_RCTRL
#define SDL_KMOD_LALT KMOD_LALT
#define SDL_KMOD_RALT KMOD_RALT
#define SDL_KMOD_NUM KMOD_NUM
#define SDL_KMOD_CAPS KMOD_CAPS
#define SDL_KMOD_CTRL KMOD_CTRL
#define SDL_KMOD_SHIFT KMOD_SHIFT
#define SDL_KMOD_ALT KMOD_ALT

#define SDL_PROP_TEXTINPUT_TYPE_NUMBER "SDL.textinput.type"

extern "C" {
enum : int { SDL_TEXTINPUT_TYPE_TEXT = 0, SDL_TEXTINPUT_TYPE_NUMBER = 6 };
enum : int {
    SDL_LOGICAL_PRESENTATION_DISABLED = 0,
    SDL_LOGICAL_PRESENTATION_STRETCH = 1,
    SDL_LOGICAL_PRESENTATION_LETTERBOX = 2,
};

// Cursors (SDL_CreateSystemCursor is SDL2's own, with the same numbers).
bool SDL_SetCursor(SDL_Cursor* cursor);
void SDL_DestroyCursor(SDL_Cursor* cursor);
// How many cursors were set through SDL_SetCursor: ImGui's back end, which sets SDL2's
// cursor itself, sets it again only after another part of the program set one.
uint32_t jbx_sdl3_cursor_sets(void);

// SDL_GetClipboardText is SDL2's own: a copy freed with SDL_free, "" when empty.
bool SDL_SetClipboardText(const char* text);

// Text input of a window. SDL2 has one text input for all windows and no input kinds:
// the kind asked for is kept for jbx_sdl3_text_input_record.
bool SDL_StartTextInput(SDL_Window* window);
// Reads "SDL.textinput.type" (SDL_TEXTINPUT_TYPE_*).
bool SDL_StartTextInputWithProperties(SDL_Window* window, SDL_PropertiesID props);
bool SDL_StopTextInput(SDL_Window* window);
bool SDL_TextInputActive(SDL_Window* window);
bool SDL_SetTextInputArea(SDL_Window* window, const SDL_Rect* rect, int cursor);

bool SDL_CaptureMouse(bool enabled);
// SDL_GetModState and SDL_SetModState are SDL2's own (same bits).

// Pixel size over window size; 1 while either is unknown, 0 without a window.
float SDL_GetWindowPixelDensity(SDL_Window* window);

// The renderer's logical size and mode (SDL2 only letterboxes); 0, 0, disabled when off.
bool SDL_GetRenderLogicalPresentation(SDL_Renderer* renderer, int* w, int* h, int* mode);

// SDL_GetPerformanceCounter and SDL_GetPerformanceFrequency are SDL2's own.
// Nanoseconds on a steady clock, counted from its first call.
Uint64 SDL_GetTicksNS(void);

// What the text-input calls did, for tests (SDL2 cannot report the kind or the area).
struct jbx_sdl3_text_input_state {
    int starts;       // successful starts
    int stops;
    int area_sets;
    int last_type;    // SDL_TEXTINPUT_TYPE_* of the last start
    SDL_Rect area;    // the last area set
    int area_cursor;
};
const jbx_sdl3_text_input_state* jbx_sdl3_text_input_record(void);
void jbx_sdl3_text_input_record_reset(void);
// Test levers: a pixel density in place of the window's (0: the window's again), and
// the mouse capture requests (the last one and how many).
void jbx_sdl3_override_pixel_density(float density);
bool jbx_sdl3_mouse_capture_requested(int* requests);
}

// The SDL3 calls the port uses, offered over the system's SDL2.
//
// Everything outside this adapter is written against SDL3's names, results and event
// layout; only this file and its source know that SDL2 answers them.
#pragma once

#include <SDL2/SDL.h>

#include "graphics/sdl3_adapter/sdl3_events.h"

#include <cstdint>

// SDL3 calls whose SDL2 namesakes differ in result get adapter symbols of their own.
#define SDL_GetBasePath jbx_SDL3_GetBasePath
#define SDL_GetWindowSizeInPixels jbx_SDL3_GetWindowSizeInPixels
#define SDL_Init jbx_SDL3_Init
#define SDL_SetHint jbx_SDL3_SetHint
#define SDL_InitSubSystem jbx_SDL3_InitSubSystem
#define SDL_DisableScreenSaver jbx_SDL3_DisableScreenSaver
#define SDL_EnableScreenSaver jbx_SDL3_EnableScreenSaver
#define SDL_RegisterEvents jbx_SDL3_RegisterEvents
#define SDL_AddEventWatch jbx_SDL3_AddEventWatch
#define SDL_RemoveEventWatch jbx_SDL3_RemoveEventWatch
#define SDL_PollEvent jbx_SDL3_PollEvent
#define SDL_WaitEvent jbx_SDL3_WaitEvent
#define SDL_PushEvent jbx_SDL3_PushEvent
#define SDL_GetWindowSize jbx_SDL3_GetWindowSize
#define SDL_GetWindowFlags jbx_SDL3_GetWindowFlags
#define SDL_ShowWindow jbx_SDL3_ShowWindow
#define SDL_RestoreWindow jbx_SDL3_RestoreWindow
#define SDL_SetWindowTitle jbx_SDL3_SetWindowTitle
#define SDL_SetWindowFullscreen jbx_SDL3_SetWindowFullscreen
#define SDL_SetWindowSize jbx_SDL3_SetWindowSize
#define SDL_SetWindowPosition jbx_SDL3_SetWindowPosition
#define SDL_SetWindowMinimumSize jbx_SDL3_SetWindowMinimumSize
#define SDL_SetWindowIcon jbx_SDL3_SetWindowIcon
#define SDL_SetRenderScale jbx_SDL3_SetRenderScale
#define SDL_DestroyWindow jbx_SDL3_DestroyWindow
#define SDL_GetDisplayName jbx_SDL3_GetDisplayName
#define SDL_GetDisplayBounds jbx_SDL3_GetDisplayBounds
#define SDL_GetDisplayUsableBounds jbx_SDL3_GetDisplayUsableBounds
#define SDL_GetCurrentDisplayMode jbx_SDL3_GetCurrentDisplayMode
#define SDL_GetWindowPosition jbx_SDL3_GetWindowPosition
#define SDL_GetWindowBordersSize jbx_SDL3_GetWindowBordersSize

extern "C" {
typedef int (*SDL_main_func)(int argc, char* argv[]);

// Runs main_function; with no argument vector the process's own command line is used.
int SDL_RunApp(int argc, char* argv[], SDL_main_func main_function, void* reserved);
// The program's folder with a trailing separator, owned by the adapter; null on failure.
const char* SDL_GetBasePath(void);
// Creates the folder and any missing parents; true when it exists afterwards.
bool SDL_CreateDirectory(const char* path);
// Frees the calling thread's SDL state (its error text); for threads SDL did not start.
void SDL_CleanupTLS(void);
// The window's size in pixels; false (and nothing written) without a window.
bool SDL_GetWindowSizeInPixels(SDL_Window* window, int* w, int* h);
// Starts the subsystems (SDL3's flag values, which SDL2 shares); true on success.
// Gamepad buttons are positional, as in SDL3, whatever the controller's labels.
bool SDL_Init(Uint32 flags);
// Sets a hint by its SDL3 name; hints whose SDL2 name differs are set under that name.
bool SDL_SetHint(const char* name, const char* value);

// Subsystems by SDL3's flag values (SDL2 shares them); true on success.
bool SDL_InitSubSystem(Uint32 flags);
bool SDL_DisableScreenSaver(void);
bool SDL_EnableScreenSaver(void);

// Property groups: named values of four kinds, as SDL3 keeps them for windows and
// for creation parameters. 0 is no group.
typedef Uint32 SDL_PropertiesID;
SDL_PropertiesID SDL_CreateProperties(void);
void SDL_DestroyProperties(SDL_PropertiesID props);
bool SDL_SetPointerProperty(SDL_PropertiesID props, const char* name, void* value);
bool SDL_SetStringProperty(SDL_PropertiesID props, const char* name, const char* value);
bool SDL_SetNumberProperty(SDL_PropertiesID props, const char* name, Sint64 value);
bool SDL_SetBooleanProperty(SDL_PropertiesID props, const char* name, bool value);
void* SDL_GetPointerProperty(SDL_PropertiesID props, const char* name, void* default_value);
const char* SDL_GetStringProperty(SDL_PropertiesID props, const char* name,
                                  const char* default_value);
Sint64 SDL_GetNumberProperty(SDL_PropertiesID props, const char* name, Sint64 default_value);
bool SDL_GetBooleanProperty(SDL_PropertiesID props, const char* name, bool default_value);

// SDL3's window flags (64 bits; the values the port reads).
typedef Uint64 SDL3_WindowFlags;
enum : Uint64 {
    SDL3_WINDOW_FULLSCREEN = 0x1,
    SDL3_WINDOW_HIDDEN = 0x8,
    SDL3_WINDOW_RESIZABLE = 0x20,
    SDL3_WINDOW_MINIMIZED = 0x40,
    SDL3_WINDOW_MAXIMIZED = 0x80,
    SDL3_WINDOW_INPUT_FOCUS = 0x200,
    SDL3_WINDOW_HIGH_PIXEL_DENSITY = 0x2000,
};
#define SDL3_WINDOWPOS_UNDEFINED 0x1FFF0000
#define SDL3_WINDOWPOS_CENTERED 0x2FFF0000

// Reads "SDL.window.create.title", ".x", ".y", ".width", ".height", ".flags" (SDL3
// flags) and ".external_graphics_context" (SDL2 makes no context unless asked to).
SDL_Window* SDL_CreateWindowWithProperties(SDL_PropertiesID props);
// The window's group: "SDL.window.x11.display" and "SDL.window.x11.window" under X11,
// "SDL.window.wayland.display" and "SDL.window.wayland.surface" under Wayland.
SDL_PropertiesID SDL_GetWindowProperties(SDL_Window* window);
bool SDL_GetWindowSize(SDL_Window* window, int* w, int* h);
void SDL_DestroyWindow(SDL_Window* window);
SDL3_WindowFlags SDL_GetWindowFlags(SDL_Window* window);
// Pixel width over window width (SDL2 reports no per-window scale of its own).
float SDL_GetWindowDisplayScale(SDL_Window* window);
bool SDL_ShowWindow(SDL_Window* window);
bool SDL_RestoreWindow(SDL_Window* window);
bool SDL_SetWindowTitle(SDL_Window* window, const char* title);
bool SDL_SetWindowFullscreen(SDL_Window* window, bool fullscreen);
bool SDL_SetWindowSize(SDL_Window* window, int w, int h);
bool SDL_SetWindowPosition(SDL_Window* window, int x, int y);
bool SDL_SetWindowMinimumSize(SDL_Window* window, int w, int h);
bool SDL_SetWindowIcon(SDL_Window* window, SDL_Surface* icon);
// Displays: SDL3 ids (never 0). The list is SDL_free'd by the caller; the mode belongs to
// the adapter until the thread's next call.
typedef Uint32 SDL_DisplayID;
struct SDL3_Rect {
    int x, y, w, h;
};
struct SDL3_DisplayMode {
    SDL_DisplayID displayID;
    Uint32 format;
    int w, h;
    float pixel_density;
    float refresh_rate;
    int refresh_rate_numerator, refresh_rate_denominator;
    void* internal;
};
SDL_DisplayID* SDL_GetDisplays(int* count);
// SDL_GetPrimaryDisplay: sdl3_input.h.
const char* SDL_GetDisplayName(SDL_DisplayID display);
bool SDL_GetDisplayBounds(SDL_DisplayID display, SDL3_Rect* rect);
bool SDL_GetDisplayUsableBounds(SDL_DisplayID display, SDL3_Rect* rect);
// The part of the window that no notch or rounded corner covers; SDL2 knows none, so it
// is the whole window.
bool SDL_GetWindowSafeArea(SDL_Window* window, SDL3_Rect* rect);
const SDL3_DisplayMode* SDL_GetCurrentDisplayMode(SDL_DisplayID display);
SDL_DisplayID SDL_GetDisplayForWindow(SDL_Window* window);
bool SDL_GetWindowPosition(SDL_Window* window, int* x, int* y);
bool SDL_GetWindowBordersSize(SDL_Window* window, int* top, int* left, int* bottom, int* right);
bool SDL_SyncWindow(SDL_Window* window);
// 0 as a bound leaves that side free; 0, 0 removes the constraint.
bool SDL_SetWindowAspectRatio(SDL_Window* window, float min_aspect, float max_aspect);

// SDL3's pixel format numbers equal SDL2's.
SDL_Surface* SDL_CreateSurfaceFrom(int width, int height, Uint32 format, void* pixels, int pitch);
void SDL_DestroySurface(SDL_Surface* surface);

// Reads "SDL.renderer.create.window" and "SDL.renderer.create.present_vsync".
SDL_Renderer* SDL_CreateRendererWithProperties(SDL_PropertiesID props);
enum { SDL3_LOGICAL_PRESENTATION_DISABLED = 0 };
bool SDL_SetRenderLogicalPresentation(SDL_Renderer* renderer, int w, int h, int mode);
bool SDL_SetRenderScale(SDL_Renderer* renderer, float x, float y);
// The renderer's scale; false (and nothing written) without a renderer.
bool SDL_GetRenderScale(SDL_Renderer* renderer, float* x, float* y);
// The renderer's output in pixels; false (and nothing written) without a renderer.
bool SDL_GetRenderOutputSize(SDL_Renderer* renderer, int* w, int* h);
#define SDL_SCALEMODE_LINEAR SDL_ScaleModeLinear
// Mouse positions of an SDL2 event from window to the renderer's coordinates.
void jbx_SDL3_ConvertSDL2EventToRenderCoordinates(SDL_Renderer* renderer, SDL_Event* event);

// Events in SDL3's numbering and layout. A registered range is returned as its first
// number, 0 when none is left.
Uint32 SDL_RegisterEvents(int count);
typedef bool (*SDL3_EventFilter)(void* userdata, SDL3_Event* event);
bool SDL_AddEventWatch(SDL3_EventFilter filter, void* userdata);
void SDL_RemoveEventWatch(SDL3_EventFilter filter, void* userdata);
bool SDL_PollEvent(SDL3_Event* event);
bool SDL_WaitEvent(SDL3_Event* event);
// Pushes a user event (type from SDL_RegisterEvents), a quit event, a gamepad button or
// axis event or a mouse motion (in whole pixels).
bool SDL_PushEvent(SDL3_Event* event);
// The SDL2 event that the last SDL_PollEvent or SDL_WaitEvent translated (for the
// SDL2 back ends that still read SDL2 records); null when it was synthesised.
const SDL_Event* jbx_SDL3_LastSDL2Event(void);
}

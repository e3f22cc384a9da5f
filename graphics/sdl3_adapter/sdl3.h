// The SDL3 calls the port uses, offered over the system's SDL2.
//
// Everything outside this adapter is written against SDL3's names, results and event
// layout; only this file and its source know that SDL2 answers them.
#pragma once

#include <SDL2/SDL.h>

// SDL3 calls whose SDL2 namesakes differ in result get adapter symbols of their own.
#define SDL_GetBasePath jbx_SDL3_GetBasePath
#define SDL_GetWindowSizeInPixels jbx_SDL3_GetWindowSizeInPixels
#define SDL_Init jbx_SDL3_Init
#define SDL_SetHint jbx_SDL3_SetHint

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
}

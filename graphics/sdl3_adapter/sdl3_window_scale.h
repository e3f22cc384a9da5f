// The display scale SDL3 reports per window, derived here from the window's pixel and
// window sizes; a change is announced with a synthesised display-scale event.
#pragma once

#include <SDL2/SDL.h>

extern "C" {
// Pixel width over window width now; 1 while either is unknown.
float jbx_sdl3_window_scale_measure(SDL_Window* window);
// Records the window's scale as the one last announced.
void jbx_sdl3_window_scale_changed(SDL_Window* window);
// Measures again; true (and recorded) when it differs from the one last announced.
bool jbx_sdl3_window_scale_update(Uint32 window_id);
void jbx_sdl3_window_scale_forget(SDL_Window* window);
}

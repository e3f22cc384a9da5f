// SDL3's URL opening, over the desktop's opener.
#pragma once

#include <SDL2/SDL.h>

// SDL2's namesake returns an int.
#define SDL_OpenURL jbx_SDL3_OpenURL

extern "C" {
// Hands the URL, as one argument, to xdg-open, run without a shell; true when it started.
bool SDL_OpenURL(const char* url);
}

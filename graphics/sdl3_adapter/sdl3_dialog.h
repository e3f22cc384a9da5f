// SDL3's system file and folder pickers, which SDL2 lacks: the desktop portal's file
// chooser when the session bus offers one, else zenity found on PATH. The callback runs
// on a thread of the picker's own, as SDL3's may.
#pragma once

#include <SDL2/SDL.h>

extern "C" {
typedef struct SDL_DialogFileFilter {
    const char* name;
    const char* pattern; // extensions separated by ";", or "*"
} SDL_DialogFileFilter;

// filelist: the chosen paths ending in a null entry, an empty list for a cancel, or null
// on failure (SDL_GetError says what failed). filter: the filter used, -1 when unknown.
typedef void (*SDL_DialogFileCallback)(void* userdata, const char* const* filelist, int filter);

void SDL_ShowOpenFileDialog(SDL_DialogFileCallback callback, void* userdata, SDL_Window* window,
                            const SDL_DialogFileFilter* filters, int nfilters,
                            const char* default_location, bool allow_many);
void SDL_ShowOpenFolderDialog(SDL_DialogFileCallback callback, void* userdata,
                              SDL_Window* window, const char* default_location, bool allow_many);
}

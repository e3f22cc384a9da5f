#include <SDL2/SDL.h>

// SDL2's own call, taken before the adapter renames it.
static char* sdl2_get_base_path() {
    return SDL_GetBasePath();
}
static void sdl2_window_size_in_pixels(SDL_Window* w, int* x, int* y) {
    SDL_GetWindowSizeInPixels(w, x, y);
}
static int sdl2_init(Uint32 flags) {
    return SDL_Init(flags);
}
static SDL_bool sdl2_set_hint(const char* name, const char* value) {
    return SDL_SetHint(name, value);
}

#include "graphics/sdl3_adapter/sdl3.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {
std::string g_base_path;
bool g_base_path_tried;

// SDL3 hints that SDL2 knows under another name.
struct hint_name {
    const char* sdl3;
    const char* sdl2;
};
constexpr hint_name kHintNames[] = {
    {"SDL_JOYSTICK_HIDAPI_GAMECUBE_RUMBLE_BRAKE", "SDL_JOYSTICK_GAMECUBE_RUMBLE_BRAKE"},
};

// The process's own arguments, as the Windows entry would fetch its command line.
std::vector<std::string> own_arguments() {
    std::vector<std::string> args;
    FILE* f = fopen("/proc/self/cmdline", "rb");
    if (!f)
        return args;
    std::string cur;
    int c;
    while ((c = fgetc(f)) != EOF) {
        if (c == 0) {
            args.push_back(cur);
            cur.clear();
        } else {
            cur.push_back(static_cast<char>(c));
        }
    }
    fclose(f);
    return args;
}
} // namespace

extern "C" int SDL_RunApp(int argc, char* argv[], SDL_main_func main_function, void*) {
    SDL_SetMainReady();
    if (argv)
        return main_function(argc, argv);
    std::vector<std::string> args = own_arguments();
    std::vector<char*> ptrs;
    for (auto& a : args)
        ptrs.push_back(a.data());
    ptrs.push_back(nullptr);
    return main_function(static_cast<int>(args.size()), ptrs.data());
}

extern "C" const char* SDL_GetBasePath(void) {
    if (!g_base_path_tried) {
        g_base_path_tried = true;
        if (char* p = sdl2_get_base_path()) {
            g_base_path = p;
            SDL_free(p);
        }
    }
    return g_base_path.empty() ? nullptr : g_base_path.c_str();
}

extern "C" bool SDL_CreateDirectory(const char* path) {
    if (!path || !*path) {
        SDL_SetError("Parameter 'path' is invalid");
        return false;
    }
    std::string p(path);
    for (size_t i = 1; i <= p.size(); ++i) {
        if (i == p.size() || p[i] == '/') {
            std::string part = p.substr(0, i);
            if (mkdir(part.c_str(), 0777) != 0 && errno != EEXIST) {
                SDL_SetError("Couldn't create directory '%s': %s", part.c_str(), strerror(errno));
                return false;
            }
        }
    }
    struct stat st;
    if (stat(path, &st) != 0 || !S_ISDIR(st.st_mode)) {
        SDL_SetError("Couldn't create directory '%s': not a directory", path);
        return false;
    }
    return true;
}

extern "C" void SDL_CleanupTLS(void) {
    SDL_TLSCleanup();
}

extern "C" bool SDL_GetWindowSizeInPixels(SDL_Window* window, int* w, int* h) {
    if (!window) {
        SDL_SetError("Parameter 'window' is invalid");
        return false;
    }
    int pw = 0, ph = 0;
    sdl2_window_size_in_pixels(window, &pw, &ph);
    if (w)
        *w = pw;
    if (h)
        *h = ph;
    return true;
}

extern "C" bool SDL_Init(Uint32 flags) {
    // SDL3 numbers gamepad buttons by position; SDL2 swaps Nintendo layouts by label
    // unless told not to.
    sdl2_set_hint("SDL_GAMECONTROLLER_USE_BUTTON_LABELS", "0");
    return sdl2_init(flags) == 0;
}

extern "C" bool SDL_SetHint(const char* name, const char* value) {
    if (name) {
        for (const hint_name& h : kHintNames)
            if (strcmp(name, h.sdl3) == 0)
                name = h.sdl2;
    }
    return sdl2_set_hint(name, value) == SDL_TRUE;
}

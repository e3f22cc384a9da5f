// SDL3's display and window-placement calls over SDL2's. SDL3 names a display by an id
// that is never 0; here it is SDL2's display index plus one.
#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

// SDL2's own calls, taken before the adapter renames them.
namespace sdl2 {
const char* display_name(int index) {
    return SDL_GetDisplayName(index);
}
int display_bounds(int index, SDL_Rect* r) {
    return SDL_GetDisplayBounds(index, r);
}
int display_usable_bounds(int index, SDL_Rect* r) {
    return SDL_GetDisplayUsableBounds(index, r);
}
int current_mode(int index, SDL_DisplayMode* m) {
    return SDL_GetCurrentDisplayMode(index, m);
}
void window_position(SDL_Window* w, int* x, int* y) {
    SDL_GetWindowPosition(w, x, y);
}
int borders(SDL_Window* w, int* top, int* left, int* bottom, int* right) {
    return SDL_GetWindowBordersSize(w, top, left, bottom, right);
}
} // namespace sdl2

#include "graphics/sdl3_adapter/sdl3.h"

#include <cmath>

namespace {
int index_of(SDL_DisplayID id) {
    const int count = SDL_GetNumVideoDisplays();
    if (id == 0 || count < 0 || id > static_cast<SDL_DisplayID>(count)) {
        SDL_SetError("Invalid display");
        return -1;
    }
    return static_cast<int>(id) - 1;
}

bool rect_of(int status, const SDL_Rect& r, SDL3_Rect* out) {
    if (status != 0)
        return false;
    *out = {r.x, r.y, r.w, r.h};
    return true;
}

thread_local SDL3_DisplayMode t_mode;
} // namespace

extern "C" SDL_DisplayID* SDL_GetDisplays(int* count) {
    const int n = SDL_GetNumVideoDisplays();
    if (n < 0) {
        if (count)
            *count = 0;
        return nullptr;
    }
    auto* ids = static_cast<SDL_DisplayID*>(SDL_malloc(sizeof(SDL_DisplayID) * (n + 1)));
    if (!ids)
        return nullptr;
    for (int i = 0; i < n; ++i)
        ids[i] = static_cast<SDL_DisplayID>(i + 1);
    ids[n] = 0;
    if (count)
        *count = n;
    return ids;
}

extern "C" const char* jbx_SDL3_GetDisplayName(SDL_DisplayID id) {
    const int i = index_of(id);
    return i < 0 ? nullptr : sdl2::display_name(i);
}

extern "C" bool jbx_SDL3_GetDisplayBounds(SDL_DisplayID id, SDL3_Rect* out) {
    const int i = index_of(id);
    SDL_Rect r{};
    return i >= 0 && out && rect_of(sdl2::display_bounds(i, &r), r, out);
}

extern "C" bool jbx_SDL3_GetDisplayUsableBounds(SDL_DisplayID id, SDL3_Rect* out) {
    const int i = index_of(id);
    SDL_Rect r{};
    return i >= 0 && out && rect_of(sdl2::display_usable_bounds(i, &r), r, out);
}

// SDL2 gives the refresh rate in whole hertz only.
extern "C" const SDL3_DisplayMode* jbx_SDL3_GetCurrentDisplayMode(SDL_DisplayID id) {
    const int i = index_of(id);
    SDL_DisplayMode m{};
    if (i < 0 || sdl2::current_mode(i, &m) != 0)
        return nullptr;
    t_mode = SDL3_DisplayMode{};
    t_mode.displayID = id;
    t_mode.format = m.format;
    t_mode.w = m.w;
    t_mode.h = m.h;
    t_mode.pixel_density = 1.0f;
    t_mode.refresh_rate = static_cast<float>(m.refresh_rate);
    t_mode.refresh_rate_numerator = m.refresh_rate;
    t_mode.refresh_rate_denominator = m.refresh_rate ? 1 : 0;
    return &t_mode;
}

extern "C" SDL_DisplayID SDL_GetDisplayForWindow(SDL_Window* window) {
    if (!window) {
        SDL_SetError("Invalid window");
        return 0;
    }
    const int i = SDL_GetWindowDisplayIndex(window);
    return i < 0 ? 0 : static_cast<SDL_DisplayID>(i + 1);
}

extern "C" bool jbx_SDL3_GetWindowPosition(SDL_Window* window, int* x, int* y) {
    if (!window) {
        SDL_SetError("Invalid window");
        return false;
    }
    sdl2::window_position(window, x, y);
    return true;
}

extern "C" bool jbx_SDL3_GetWindowBordersSize(SDL_Window* window, int* top, int* left,
                                              int* bottom, int* right) {
    if (!window) {
        SDL_SetError("Invalid window");
        return false;
    }
    return sdl2::borders(window, top, left, bottom, right) == 0;
}

// SDL2 applies moves and resizes as it sends them; what is pending is the window
// system's answer, which the next event pump collects.
extern "C" bool SDL_SyncWindow(SDL_Window* window) {
    if (!window) {
        SDL_SetError("Invalid window");
        return false;
    }
    SDL_PumpEvents();
    return true;
}

// SDL2 has no aspect constraint: under X11 it is the window manager's size hint; other
// window systems report that they cannot.
extern "C" bool SDL_SetWindowAspectRatio(SDL_Window* window, float min_aspect,
                                         float max_aspect) {
    if (!window) {
        SDL_SetError("Invalid window");
        return false;
    }
    if (min_aspect < 0.0f || max_aspect < 0.0f || !std::isfinite(min_aspect) ||
        !std::isfinite(max_aspect)) {
        SDL_SetError("Parameter 'aspect' is invalid");
        return false;
    }
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info))
        return false;
    if (info.subsystem != SDL_SYSWM_X11) {
        SDL_SetError("Aspect ratio constraints are not supported by this video driver");
        return false;
    }
    Display* display = info.info.x11.display;
    const Window xwindow = info.info.x11.window;
    XSizeHints* hints = XAllocSizeHints();
    if (!hints)
        return SDL_OutOfMemory(), false;
    long supplied = 0;
    if (!XGetWMNormalHints(display, xwindow, hints, &supplied))
        hints->flags = 0;
    constexpr int kDenominator = 100000;
    if (min_aspect > 0.0f || max_aspect > 0.0f) {
        hints->flags |= PAspect;
        hints->min_aspect.x = static_cast<int>(std::lround(min_aspect * kDenominator));
        hints->min_aspect.y = kDenominator;
        hints->max_aspect.x =
            max_aspect > 0.0f ? static_cast<int>(std::lround(max_aspect * kDenominator)) : INT32_MAX;
        hints->max_aspect.y = max_aspect > 0.0f ? kDenominator : 1;
    } else {
        hints->flags &= ~PAspect;
    }
    XSetWMNormalHints(display, xwindow, hints);
    XFree(hints);
    XFlush(display);
    return true;
}

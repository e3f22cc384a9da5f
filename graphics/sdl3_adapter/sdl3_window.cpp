// SDL3's window, surface and renderer calls over SDL2's.
#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>

// SDL2's own calls, taken before the adapter renames them.
namespace sdl2 {
int init_subsystem(Uint32 flags) {
    return SDL_InitSubSystem(flags);
}
void disable_screensaver() {
    SDL_DisableScreenSaver();
}
void enable_screensaver() {
    SDL_EnableScreenSaver();
}
void window_size(SDL_Window* w, int* x, int* y) {
    SDL_GetWindowSize(w, x, y);
}
Uint32 window_flags(SDL_Window* w) {
    return SDL_GetWindowFlags(w);
}
void show_window(SDL_Window* w) {
    SDL_ShowWindow(w);
}
void restore_window(SDL_Window* w) {
    SDL_RestoreWindow(w);
}
void set_title(SDL_Window* w, const char* t) {
    SDL_SetWindowTitle(w, t);
}
int set_fullscreen(SDL_Window* w, Uint32 flags) {
    return SDL_SetWindowFullscreen(w, flags);
}
void set_size(SDL_Window* w, int x, int y) {
    SDL_SetWindowSize(w, x, y);
}
void set_position(SDL_Window* w, int x, int y) {
    SDL_SetWindowPosition(w, x, y);
}
void set_minimum_size(SDL_Window* w, int x, int y) {
    SDL_SetWindowMinimumSize(w, x, y);
}
void set_icon(SDL_Window* w, SDL_Surface* s) {
    SDL_SetWindowIcon(w, s);
}
int set_render_scale(SDL_Renderer* r, float x, float y) {
    return SDL_RenderSetScale(r, x, y);
}
void destroy_window(SDL_Window* w) {
    SDL_DestroyWindow(w);
}
} // namespace sdl2

#include "graphics/sdl3_adapter/sdl3.h"
#include "graphics/sdl3_adapter/sdl3_window_scale.h"

#include <cmath>
#include <cstring>
#include <map>

namespace {
bool need_window(SDL_Window* w) {
    if (!w)
        SDL_SetError("Parameter 'window' is invalid");
    return w != nullptr;
}

// SDL2 flag bits that mean the same in SDL3; SHOWN (SDL3's OCCLUDED) and the desktop
// bit of FULLSCREEN_DESKTOP (SDL3's MODAL) are not among them.
constexpr Uint32 kSharedFlags =
    0x1 | 0x2 | 0x8 | 0x10 | 0x20 | 0x40 | 0x80 | 0x100 | 0x200 | 0x400 | 0x800 | 0x2000;

std::map<SDL_Window*, SDL_PropertiesID> g_window_props;
} // namespace

extern "C" bool SDL_InitSubSystem(Uint32 flags) {
    if (sdl2::init_subsystem(flags) != 0)
        return false;
    // SDL3 uses its offscreen and dummy video drivers only when asked for by name; SDL2
    // falls back to them without a display.
    const char* driver = (flags & SDL_INIT_VIDEO) ? SDL_GetCurrentVideoDriver() : nullptr;
    const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    if (driver && (!strcmp(driver, "offscreen") || !strcmp(driver, "dummy")) &&
        !(asked && strstr(asked, driver))) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        SDL_SetError("No available video device");
        return false;
    }
    return true;
}

extern "C" bool SDL_DisableScreenSaver(void) {
    sdl2::disable_screensaver();
    return true;
}

extern "C" bool SDL_EnableScreenSaver(void) {
    sdl2::enable_screensaver();
    return true;
}

extern "C" SDL_Window* SDL_CreateWindowWithProperties(SDL_PropertiesID props) {
    const char* title = SDL_GetStringProperty(props, "SDL.window.create.title", "");
    int x = static_cast<int>(
        SDL_GetNumberProperty(props, "SDL.window.create.x", SDL3_WINDOWPOS_UNDEFINED));
    int y = static_cast<int>(
        SDL_GetNumberProperty(props, "SDL.window.create.y", SDL3_WINDOWPOS_UNDEFINED));
    int w = static_cast<int>(SDL_GetNumberProperty(props, "SDL.window.create.width", 0));
    int h = static_cast<int>(SDL_GetNumberProperty(props, "SDL.window.create.height", 0));
    Uint64 flags3 = static_cast<Uint64>(SDL_GetNumberProperty(props, "SDL.window.create.flags", 0));
    Uint32 flags = static_cast<Uint32>(flags3 & kSharedFlags & ~SDL3_WINDOW_FULLSCREEN);
    // SDL3's full screen is the borderless desktop kind.
    if (flags3 & SDL3_WINDOW_FULLSCREEN)
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    SDL_Window* window = SDL_CreateWindow(title, x, y, w, h, flags);
    if (window)
        jbx_sdl3_window_scale_changed(window);
    return window;
}

extern "C" SDL_PropertiesID SDL_GetWindowProperties(SDL_Window* window) {
    if (!need_window(window))
        return 0;
    SDL_PropertiesID& props = g_window_props[window];
    if (!props) {
        props = SDL_CreateProperties();
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        if (SDL_GetWindowWMInfo(window, &info)) {
            if (info.subsystem == SDL_SYSWM_X11) {
                SDL_SetPointerProperty(props, "SDL.window.x11.display", info.info.x11.display);
                SDL_SetNumberProperty(props, "SDL.window.x11.window",
                                      static_cast<Sint64>(info.info.x11.window));
            } else if (info.subsystem == SDL_SYSWM_WAYLAND) {
                SDL_SetPointerProperty(props, "SDL.window.wayland.display", info.info.wl.display);
                SDL_SetPointerProperty(props, "SDL.window.wayland.surface", info.info.wl.surface);
            }
        }
    }
    return props;
}

// The window's property group and scale record go with it.
extern "C" void SDL_DestroyWindow(SDL_Window* window) {
    if (!window)
        return;
    auto it = g_window_props.find(window);
    if (it != g_window_props.end()) {
        SDL_DestroyProperties(it->second);
        g_window_props.erase(it);
    }
    jbx_sdl3_window_scale_forget(window);
    sdl2::destroy_window(window);
}

extern "C" bool SDL_GetWindowSize(SDL_Window* window, int* w, int* h) {
    if (!need_window(window))
        return false;
    int x = 0, y = 0;
    sdl2::window_size(window, &x, &y);
    if (w)
        *w = x;
    if (h)
        *h = y;
    return true;
}

extern "C" bool SDL_GetWindowSafeArea(SDL_Window* window, SDL3_Rect* rect) {
    int w = 0, h = 0;
    if (!rect || !SDL_GetWindowSize(window, &w, &h))
        return false;
    *rect = {0, 0, w, h};
    return true;
}

extern "C" SDL3_WindowFlags SDL_GetWindowFlags(SDL_Window* window) {
    if (!window)
        return 0;
    return sdl2::window_flags(window) & kSharedFlags;
}

extern "C" float SDL_GetWindowDisplayScale(SDL_Window* window) {
    if (!need_window(window))
        return 0.0f;
    return jbx_sdl3_window_scale_measure(window);
}

extern "C" bool SDL_ShowWindow(SDL_Window* window) {
    if (!need_window(window))
        return false;
    sdl2::show_window(window);
    return true;
}

extern "C" bool SDL_RestoreWindow(SDL_Window* window) {
    if (!need_window(window))
        return false;
    sdl2::restore_window(window);
    return true;
}

extern "C" bool SDL_SetWindowTitle(SDL_Window* window, const char* title) {
    if (!need_window(window))
        return false;
    sdl2::set_title(window, title ? title : "");
    return true;
}

extern "C" bool SDL_SetWindowFullscreen(SDL_Window* window, bool fullscreen) {
    if (!need_window(window))
        return false;
    return sdl2::set_fullscreen(window, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0;
}

extern "C" bool SDL_SetWindowSize(SDL_Window* window, int w, int h) {
    if (!need_window(window))
        return false;
    if (w <= 0 || h <= 0) {
        SDL_SetError("Parameter 'w' or 'h' is invalid");
        return false;
    }
    sdl2::set_size(window, w, h);
    return true;
}

extern "C" bool SDL_SetWindowPosition(SDL_Window* window, int x, int y) {
    if (!need_window(window))
        return false;
    sdl2::set_position(window, x, y);
    return true;
}

extern "C" bool SDL_SetWindowMinimumSize(SDL_Window* window, int w, int h) {
    if (!need_window(window))
        return false;
    sdl2::set_minimum_size(window, w, h);
    return true;
}

extern "C" bool SDL_SetWindowIcon(SDL_Window* window, SDL_Surface* icon) {
    if (!need_window(window))
        return false;
    if (!icon) {
        SDL_SetError("Parameter 'icon' is invalid");
        return false;
    }
    sdl2::set_icon(window, icon);
    return true;
}

extern "C" SDL_Surface* SDL_CreateSurfaceFrom(int width, int height, Uint32 format, void* pixels,
                                              int pitch) {
    if (width <= 0 || height <= 0) {
        SDL_SetError("Parameter 'width' or 'height' is invalid");
        return nullptr;
    }
    return SDL_CreateRGBSurfaceWithFormatFrom(pixels, width, height, 32, pitch, format);
}

extern "C" void SDL_DestroySurface(SDL_Surface* surface) {
    SDL_FreeSurface(surface);
}

extern "C" SDL_Renderer* SDL_CreateRendererWithProperties(SDL_PropertiesID props) {
    auto* window = static_cast<SDL_Window*>(
        SDL_GetPointerProperty(props, "SDL.renderer.create.window", nullptr));
    if (!need_window(window))
        return nullptr;
    Sint64 vsync = SDL_GetNumberProperty(props, "SDL.renderer.create.present_vsync", 0);
    return SDL_CreateRenderer(window, -1, vsync != 0 ? SDL_RENDERER_PRESENTVSYNC : 0);
}

extern "C" bool SDL_SetRenderLogicalPresentation(SDL_Renderer* renderer, int w, int h, int mode) {
    if (!renderer) {
        SDL_SetError("Parameter 'renderer' is invalid");
        return false;
    }
    // Disabled presentation draws in output pixels: no logical size at all.
    if (mode == SDL3_LOGICAL_PRESENTATION_DISABLED)
        return SDL_RenderSetLogicalSize(renderer, 0, 0) == 0;
    return SDL_RenderSetLogicalSize(renderer, w, h) == 0;
}

extern "C" bool SDL_GetRenderScale(SDL_Renderer* renderer, float* x, float* y) {
    if (!renderer) {
        SDL_SetError("Parameter 'renderer' is invalid");
        return false;
    }
    SDL_RenderGetScale(renderer, x, y);
    return true;
}

extern "C" bool SDL_GetRenderOutputSize(SDL_Renderer* renderer, int* w, int* h) {
    if (!renderer) {
        SDL_SetError("Parameter 'renderer' is invalid");
        return false;
    }
    return SDL_GetRendererOutputSize(renderer, w, h) == 0;
}

extern "C" void jbx_SDL3_ConvertSDL2EventToRenderCoordinates(SDL_Renderer* renderer,
                                                             SDL_Event* event) {
    if (!renderer || !event)
        return;
    auto convert = [renderer](Sint32& x, Sint32& y) {
        float lx = 0, ly = 0;
        SDL_RenderWindowToLogical(renderer, x, y, &lx, &ly);
        x = static_cast<Sint32>(lx);
        y = static_cast<Sint32>(ly);
    };
    switch (event->type) {
    case SDL_MOUSEMOTION:
        convert(event->motion.x, event->motion.y);
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        convert(event->button.x, event->button.y);
        break;
    case SDL_MOUSEWHEEL:
        convert(event->wheel.mouseX, event->wheel.mouseY);
        break;
    default:
        break;
    }
}

extern "C" bool SDL_SetRenderScale(SDL_Renderer* renderer, float x, float y) {
    if (!renderer) {
        SDL_SetError("Parameter 'renderer' is invalid");
        return false;
    }
    return sdl2::set_render_scale(renderer, x, y) == 0;
}

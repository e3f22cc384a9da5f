// The game window: SDL start-up, creation for a backend, measurement, pausing and the
// plain-function window setters.
#include "graphics/window/window.h"

#include "graphics/config.h"
#include "graphics/frame/render_worker.h"
#include "graphics/gpu/gpu.h"
#include "graphics/gx_front/gx.h"
#include "graphics/log.h"

#include <algorithm>
#include <cstdlib>

namespace prism::window {
namespace {
constexpr LogModule Log("prism::window");

SDL_Window* g_window;
SDL_Renderer* g_renderer;
float g_render_scale;
bool g_letterbox;
bool g_focus_latch;
prism_window_size g_cached;
uint32_t g_user_base;

bool watch_accept(void*, SDL3_Event*) {
    return true;
}

bool set_hint(const char* name, const char* value) {
    if (SDL_SetHint(name, value))
        return true;
    Log.error("Error setting {}: {}", name, SDL_GetError());
    return false;
}

bool same(const prism_window_size& a, const prism_window_size& b) {
    return a.width == b.width && a.height == b.height && a.fb_width == b.fb_width &&
           a.fb_height == b.fb_height && a.native_fb_width == b.native_fb_width &&
           a.native_fb_height == b.native_fb_height && a.scale == b.scale;
}

void push_resize() {
    if (g_window && !push_user_event(0))
        Log.warn("Failed to push SDL event for future resize: {}", SDL_GetError());
}
} // namespace

bool init_sdl() {
    if (!set_hint("SDL_ORIENTATIONS", "LandscapeLeft LandscapeRight"))
        return false;
    // The null backend shows nothing, so a run on it needs no display: without one (and
    // no driver named by the user) it takes SDL's offscreen video driver.
    if (config().backend == PRISM_BACKEND_NULL && !getenv("DISPLAY") &&
        !getenv("WAYLAND_DISPLAY") && !SDL_GetHint("SDL_VIDEODRIVER")) {
        if (!set_hint("SDL_VIDEODRIVER", "offscreen"))
            return false;
        Log.info("No display: the null backend runs on SDL's offscreen video driver");
    }
    if (!SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS)) {
        Log.error("Error initializing SDL: {}", SDL_GetError());
        return false;
    }
    if (!set_hint("SDL_SCREENSAVER_INHIBIT_ACTIVITY_NAME", config().app_name))
        return false;
    if (!set_hint("SDL_JOYSTICK_HIDAPI_GAMECUBE_RUMBLE_BRAKE", "1"))
        return false;
    if (!SDL_DisableScreenSaver()) {
        Log.error("Error disabling screensaver: {}", SDL_GetError());
        return false;
    }
    if (config().background_input && !set_hint("SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS", "1"))
        return false;
    return true;
}

bool add_event_watch() {
    if (SDL_AddEventWatch(watch_accept, nullptr))
        return true;
    Log.error("Error adding SDL event watch: {}", SDL_GetError());
    return false;
}

void set_user_event_base(uint32_t base) {
    g_user_base = base;
}

bool create_window(prism_backend backend) {
    const prism_init_config& c = config();
    SDL_PropertiesID props = SDL_CreateProperties();
    bool ok = true;
    auto number = [&](const char* name, int64_t v) {
        if (ok && !SDL_SetNumberProperty(props, name, v)) {
            Log.error("Failed to set {}: {}", name, SDL_GetError());
            ok = false;
        }
    };
    if (!SDL_SetStringProperty(props, "SDL.window.create.title", c.app_name)) {
        Log.error("Failed to set {}: {}", "SDL.window.create.title", SDL_GetError());
        ok = false;
    }
    bool placed = c.window_x >= 0 && c.window_y >= 0;
    number("SDL.window.create.x", placed ? c.window_x : SDL3_WINDOWPOS_UNDEFINED);
    number("SDL.window.create.y", placed ? c.window_y : SDL3_WINDOWPOS_UNDEFINED);
    bool sized = c.window_width != 0 && c.window_height != 0;
    number("SDL.window.create.width", sized ? std::max<uint32_t>(640, c.window_width) : 1280);
    number("SDL.window.create.height", sized ? std::max<uint32_t>(480, c.window_height) : 960);
    number("SDL.window.create.flags",
           static_cast<int64_t>(
               (c.start_fullscreen ? uint64_t{SDL3_WINDOW_FULLSCREEN} : uint64_t{0}) |
               SDL3_WINDOW_HIGH_PIXEL_DENSITY | SDL3_WINDOW_RESIZABLE | SDL3_WINDOW_HIDDEN));
    if (ok && !SDL_SetBooleanProperty(props, "SDL.window.create.external_graphics_context",
                                      backend != PRISM_BACKEND_NULL)) {
        Log.error("Failed to set {}: {}", "SDL.window.create.external_graphics_context",
                  SDL_GetError());
        ok = false;
    }
    if (ok) {
        g_window = SDL_CreateWindowWithProperties(props);
        if (!g_window) {
            Log.error("Failed to create window: {}", SDL_GetError());
            ok = false;
        }
    }
    SDL_DestroyProperties(props);
    if (!ok)
        return false;
    SDL_SetWindowMinimumSize(g_window, 640, 480);
    if (c.icon_pixels) {
        SDL_Surface* icon =
            SDL_CreateSurfaceFrom(c.icon_width, c.icon_height, SDL_PIXELFORMAT_RGBA32,
                                  const_cast<uint8_t*>(c.icon_pixels), c.icon_width * 4);
        if (!icon)
            Log.fatal("Failed to create icon surface: {}", SDL_GetError());
        if (!SDL_SetWindowIcon(g_window, icon))
            Log.warn("Failed to set window icon: {}", SDL_GetError());
        SDL_DestroySurface(icon);
    }
    return true;
}

bool create_renderer() {
    if (!g_window)
        return false;
    SDL_PropertiesID props = SDL_CreateProperties();
    bool ok = SDL_SetPointerProperty(props, "SDL.renderer.create.window", g_window);
    if (!ok)
        Log.error("Failed to set {}: {}", "SDL.renderer.create.window", SDL_GetError());
    if (ok && !SDL_SetNumberProperty(props, "SDL.renderer.create.present_vsync", -1)) {
        Log.error("Failed to set {}: {}", "SDL.renderer.create.present_vsync", SDL_GetError());
        ok = false;
    }
    if (ok) {
        g_renderer = SDL_CreateRendererWithProperties(props);
        if (!g_renderer)
            Log.error("Failed to create renderer: {}", SDL_GetError());
    }
    SDL_DestroyProperties(props);
    return g_renderer != nullptr;
}

void destroy_window() {
    if (g_renderer) {
        SDL_DestroyRenderer(g_renderer);
        g_renderer = nullptr;
    }
    if (g_window) {
        SDL_DestroyWindow(g_window);
        g_window = nullptr;
    }
}

void show_window() {
    if (!SDL_ShowWindow(g_window))
        Log.warn("Failed to show window: {}", SDL_GetError());
}

prism_window_size get_window_size() {
    prism_window_size s{};
    if (!SDL_GetWindowSize(g_window, &s.width, &s.height))
        Log.fatal("Failed to get window size: {}", SDL_GetError());
    if (!SDL_GetWindowSizeInPixels(g_window, &s.native_fb_width, &s.native_fb_height))
        Log.fatal("Failed to get window size in pixels: {}", SDL_GetError());
    uint64_t mode = (g_render_scale > 0.0f || g_letterbox) ? VIGetRenderModeSize() : 0;
    int64_t mode_w = static_cast<int32_t>(mode & 0xffffffffu);
    int64_t mode_h = static_cast<int32_t>(mode >> 32);
    FbSize fb = framebuffer_size(s.native_fb_width, s.native_fb_height, g_render_scale, g_letterbox,
                                 mode_w, mode_h);
    s.fb_width = fb.width;
    s.fb_height = fb.height;
    s.scale = SDL_GetWindowDisplayScale(g_window);
    return s;
}

void check_size_change() {
    prism_window_size now = get_window_size();
    if (same(now, g_cached))
        return;
    if (now.scale != g_cached.scale && g_cached.scale > 0.0f)
        Log.info("Display scale changed to {}", now.scale);
    g_cached = now;
    if (g_renderer) {
        SDL_SetRenderLogicalPresentation(g_renderer, now.native_fb_width, now.native_fb_height,
                                         SDL3_LOGICAL_PRESENTATION_DISABLED);
        SDL_SetRenderScale(g_renderer, now.scale, now.scale);
    }
    gfx::render_worker::sync();
    gpu::resize_targets(now.fb_width, now.fb_height, now.native_fb_width, now.native_fb_height,
                        false);
}

bool is_usable() {
    return g_window != nullptr;
}

bool is_paused() {
    if (!g_window)
        return true;
    SDL3_WindowFlags flags = SDL_GetWindowFlags(g_window);
    if (flags & SDL3_WINDOW_HIDDEN)
        return true;
    bool focus = flags & SDL3_WINDOW_INPUT_FOCUS;
    if (!g_focus_latch) {
        g_focus_latch = focus;
        return false;
    }
    return ((flags & SDL3_WINDOW_MINIMIZED) || !focus) && config().pause_unfocused;
}

// The pump's wait decision shares the latch with is_paused.
bool focus_latched() {
    return g_focus_latch;
}
void latch_focus(bool focus) {
    g_focus_latch = focus;
}

SDL_Window* get_sdl_window() {
    return g_window;
}

SDL_Renderer* get_sdl_renderer() {
    return g_renderer;
}

bool push_user_event(uint32_t offset) {
    SDL3_Event e{};
    e.type = g_user_base + offset;
    return SDL_PushEvent(&e);
}

uint32_t user_event_base() {
    return g_user_base;
}

void request_resize() {
    push_resize();
}

void set_letterbox(bool on) {
    if (on == g_letterbox)
        return;
    g_letterbox = on;
    push_resize();
}

void set_render_scale(float scale) {
    if (scale < 0.0f)
        scale = 0.0f;
    if (scale == g_render_scale)
        return;
    g_render_scale = scale;
    push_resize();
}

void remove_event_watch() {
    SDL_RemoveEventWatch(watch_accept, nullptr);
}

void shutdown() {
    remove_event_watch();
    destroy_window();
    if (!SDL_EnableScreenSaver())
        Log.warn("Error enabling screensaver: {}", SDL_GetError());
    SDL_Quit();
    g_focus_latch = false;
    g_cached = prism_window_size{};
    g_render_scale = 0.0f;
    g_letterbox = false;
    reset_pump();
}

} // namespace prism::window

using prism::window::get_sdl_window;
namespace {
constexpr prism::LogModule WinLog("prism::window");
bool report(bool ok, const char* what) {
    if (!ok)
        WinLog.warn("{}: {}", what, SDL_GetError());
    return ok;
}
} // namespace

extern "C" SDL_Window* prism_window(void) {
    return get_sdl_window();
}

extern "C" bool prism_window_set_title(const char* title) {
    return report(SDL_SetWindowTitle(get_sdl_window(), title), "Failed to set window title");
}

extern "C" bool prism_window_set_fullscreen(bool fullscreen) {
    return report(SDL_SetWindowFullscreen(get_sdl_window(), fullscreen),
                  "Failed to set window fullscreen");
}

extern "C" bool prism_window_is_fullscreen(void) {
    return SDL_GetWindowFlags(get_sdl_window()) & SDL3_WINDOW_FULLSCREEN;
}

extern "C" bool prism_window_set_size(int32_t w, int32_t h) {
    report(SDL_RestoreWindow(get_sdl_window()), "Failed to un-maximize window");
    return report(SDL_SetWindowSize(get_sdl_window(), w, h), "Failed to set window size");
}

extern "C" bool prism_window_set_position(int32_t x, int32_t y) {
    return report(SDL_SetWindowPosition(get_sdl_window(), x, y), "Failed to set window position");
}

extern "C" bool prism_window_center(void) {
    return report(
        SDL_SetWindowPosition(get_sdl_window(), SDL3_WINDOWPOS_CENTERED, SDL3_WINDOWPOS_CENTERED),
        "Failed to center window");
}

extern "C" void prism_window_set_render_scale(float scale) {
    prism::window::set_render_scale(scale);
}

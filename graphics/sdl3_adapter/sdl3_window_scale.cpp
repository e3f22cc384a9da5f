#include "graphics/sdl3_adapter/sdl3_window_scale.h"

#include <map>
#include <mutex>

namespace {
std::mutex g_mutex;
std::map<Uint32, float> g_announced; // by window id
} // namespace

extern "C" float jbx_sdl3_window_scale_measure(SDL_Window* window) {
    int w = 0, h = 0, pw = 0, ph = 0;
    SDL_GetWindowSize(window, &w, &h);
    SDL_GetWindowSizeInPixels(window, &pw, &ph);
    if (w <= 0 || pw <= 0)
        return 1.0f;
    return static_cast<float>(pw) / static_cast<float>(w);
}

extern "C" void jbx_sdl3_window_scale_changed(SDL_Window* window) {
    float scale = jbx_sdl3_window_scale_measure(window);
    std::lock_guard lock(g_mutex);
    g_announced[SDL_GetWindowID(window)] = scale;
}

extern "C" bool jbx_sdl3_window_scale_update(Uint32 window_id) {
    SDL_Window* window = SDL_GetWindowFromID(window_id);
    if (!window)
        return false;
    float scale = jbx_sdl3_window_scale_measure(window);
    std::lock_guard lock(g_mutex);
    auto it = g_announced.find(window_id);
    if (it != g_announced.end() && it->second == scale)
        return false;
    g_announced[window_id] = scale;
    return it != g_announced.end();
}

extern "C" void jbx_sdl3_window_scale_forget(SDL_Window* window) {
    std::lock_guard lock(g_mutex);
    g_announced.erase(SDL_GetWindowID(window));
}

// The frame boundary's render-side services: the game window and its cached pixel
// size, the logical render width for widescreen, the render size, and the auto-close
// of a primitive the game left open.
#include "runtime/frame/frame_boundary.h"

#include "graphics/gx_front/gx.h"
#include "runtime/config/config.h"
#include "runtime/host/host_section.h"
#include "runtime/config/window_policy.h"
#include "src/game/game_main.h"

#include <cmath>
#include <cstdio>

namespace {
constexpr int kReportedSitesMax = 16;

struct window_cache {
    SDL_Window* window; // the game window, null when headless
    SDL_Window* cached_for;
    int32_t width, height;
    bool valid;
};
JBX_HOST_BSS window_cache s_win;
JBX_HOST_BSS gx_open_primitive s_open;
JBX_HOST_BSS const void* s_reported_sites[kReportedSitesMax];
JBX_HOST_BSS int s_reported_count;

// The window's pixel size from the cache, else from SDL; false without a usable size.
bool window_pixels(int32_t* w, int32_t* h) {
    if (!s_win.window)
        return false;
    if (!s_win.valid || s_win.cached_for != s_win.window) {
        int pw = 0, ph = 0;
        if (!SDL_GetWindowSizeInPixels(s_win.window, &pw, &ph))
            return false;
        s_win.cached_for = s_win.window;
        s_win.width = pw;
        s_win.height = ph;
        s_win.valid = true;
    }
    if (s_win.width <= 0 || s_win.height <= 0)
        return false;
    *w = s_win.width;
    *h = s_win.height;
    return true;
}

bool site_reported(const void* site) {
    for (int i = 0; i < s_reported_count; ++i)
        if (s_reported_sites[i] == site)
            return true;
    return false;
}
} // namespace

extern "C" SDL_Window* main_window(void) {
    return s_win.window;
}

extern "C" void main_window_set(SDL_Window* window) {
    s_win.window = window;
    s_win.valid = false;
}

extern "C" void window_size_cache_invalidate(void) {
    s_win.valid = false;
}

extern "C" int32_t widescreen_render_width(void) {
    int32_t width = 640;
    int32_t pw, ph;
    if (widescreen_active() && window_pixels(&pw, &ph)) {
        double wide = static_cast<double>(pw) / static_cast<double>(ph) * 480.0;
        if (wide < 640.0)
            wide = 640.0;
        uint32_t learned = max_texture_dim_get();
        double cap = learned ? static_cast<double>(learned) : 8192.0;
        if (wide > cap)
            wide = cap;
        int32_t w = static_cast<int32_t>(wide) & ~15;
        width = w <= 640 ? 640 : w;
    }
    KyRenderModeWidthSet(width);
    return width;
}

namespace {
const window_policy_hooks k_policy_hooks = {main_window_set, window_size_cache_invalidate,
                                            widescreen_render_width};
// The window policy hands its window and size changes here from the program's start.
__attribute__((constructor)) void install_policy_hooks() {
    window_policy_set_hooks(&k_policy_hooks);
}
} // namespace

extern "C" void render_size_get(int32_t* width, int32_t* height, int32_t* render_width,
                                int32_t* render_height) {
    int32_t w = 0, h = 0;
    if (!window_pixels(&w, &h))
        w = h = 0;
    float factor = config_ssaa_scale();
    if (!(factor > 0.0f))
        factor = 1.0f;
    if (width)
        *width = w;
    if (height)
        *height = h;
    if (render_width)
        *render_width = static_cast<int32_t>(std::lround(w * static_cast<double>(factor)));
    if (render_height)
        *render_height = static_cast<int32_t>(std::lround(h * static_cast<double>(factor)));
}

extern "C" gx_open_primitive* gx_open_primitive_record(void) {
    return &s_open;
}

extern "C" void gx_tolerance_autoclose(const char* reason) {
    if (!s_open.open)
        return;
    if (!site_reported(s_open.call_site)) {
        printf("[GX-TOLERANCE] auto-closing GXBegin call #%u (ret=%p, type=%d fmt=%d n=%u) that "
               "never got its own GXEnd -- %s. This matches real hardware (the GX FIFO ends a "
               "primitive by vertex count, not an explicit End signal).\n",
               s_open.sequence, s_open.call_site, s_open.type, s_open.format,
               static_cast<unsigned>(s_open.vertex_count), reason ? reason : "");
        fflush(stdout);
        if (s_reported_count < kReportedSitesMax)
            s_reported_sites[s_reported_count++] = s_open.call_site;
    }
    GXEnd();
    s_open.open = false;
    if (s_open.scissor_override) {
        // The game's own scissor, not the 4:3 frame: a widescreen frame keeps its right part.
        GXSetScissor(s_open.saved_scissor[0], s_open.saved_scissor[1], s_open.saved_scissor[2],
                     s_open.saved_scissor[3]);
        s_open.scissor_override = false;
    }
}

namespace {
// Learned from the graphics layer's log; the port's own, written by any thread.
JBX_HOST_BSS uint32_t s_max_texture_dim;
} // namespace

extern "C" void max_texture_dim_set(uint32_t dim) {
    __atomic_store_n(&s_max_texture_dim, dim, __ATOMIC_RELAXED);
}

extern "C" uint32_t max_texture_dim_get(void) {
    return __atomic_load_n(&s_max_texture_dim, __ATOMIC_RELAXED);
}

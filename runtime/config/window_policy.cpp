// Whether the window may take other shapes than 4:3, whether the picture stretches,
// letterboxes or widens, and the widescreen factors of the game's 2D code.
#include "runtime/config/window_policy.h"

#include "graphics/gx_front/gx.h"
#include "runtime/config/display_seam.h"
#include "runtime/config/enhancements.h"
#include "runtime/host/env.h"
#include "runtime/host/host_section.h"

#include <cstdio>

namespace {
JBX_HOST_BSS bool s_widescreen;
JBX_HOST_BSS const window_policy_hooks* s_frame;

void size_changed() {
    if (s_frame)
        s_frame->size_changed();
}

int32_t render_width() {
    return s_frame ? s_frame->render_width() : 640;
}

void title_bar_check() {
    const display_seam* seam = display_seam_get();
    const uint32_t display = seam->window_display ? seam->window_display() : 0;
    int32_t x = 0, y = 0;
    display_rect usable{};
    if (!display || !seam->window_position || !seam->window_position(&x, &y) ||
        !seam->display_usable_bounds || !seam->display_usable_bounds(display, &usable))
        return;
    int32_t top = 0, left = 0, bottom = 0, right = 0;
    if (!seam->window_borders || !seam->window_borders(&top, &left, &bottom, &right))
        top = left = 0;
    const bool above = y - top < usable.y;
    const bool left_of = x - left < usable.x;
    if (!above && !left_of)
        return;
    const int32_t nx = left_of ? left + usable.x : x;
    const int32_t ny = above ? top + usable.y : y;
    if (seam->window_set_position && seam->window_set_position(nx, ny))
        printf("[JBX-WINDOW] caption was off-screen (client at %d,%d, frame top/left extend "
               "%d/%d px) -- moved to %d,%d so the title bar is visible from launch\n",
               x, y, top, left, nx, ny);
}

bool set_aspect(float min_aspect, float max_aspect) {
    const display_seam* seam = display_seam_get();
    return seam->window_set_aspect && seam->window_set_aspect(min_aspect, max_aspect);
}
} // namespace

extern "C" bool widescreen_active(void) {
    return s_widescreen || jbx_enh_widescreen() || jbx_env_switch("JBX_WIDESCREEN");
}

extern "C" void window_policy_set_hooks(const window_policy_hooks* hooks) {
    s_frame = hooks;
}

extern "C" void widescreen_setting_set(int flag) {
    s_widescreen = flag != 0;
    size_changed();
}

extern "C" float widescreen_x_scale(void) {
    if (!widescreen_active())
        return 1.0f;
    return static_cast<float>(render_width()) / 640.0f;
}

extern "C" float widescreen_x_margin(void) {
    if (!widescreen_active())
        return 0.0f;
    return (widescreen_x_scale() * 576.0f - 576.0f) / 2.0f;
}

extern "C" void window_resize_policy(SDL_Window* window) {
    if (s_frame)
        s_frame->window_set(window);
    size_changed();
    if (!window)
        return;
    if (widescreen_active()) {
        set_aspect(0, 0);
        printf("[JBX-WINDOW] window resize policy: FREE (Widescreen active) -- the "
               "render/camera/2D-HUD track whatever shape the window ends up\n");
    } else if (jbx_env_switch("JBX_FREE_ASPECT")) {
        set_aspect(0, 0);
        printf("[JBX-WINDOW] window resize policy: FREE (JBX_FREE_ASPECT set) -- non-4:3 "
               "window shapes will distort the scene once gameplay starts\n");
    } else {
        if (!set_aspect(4.0f / 3.0f, 4.0f / 3.0f)) {
            const display_seam* seam = display_seam_get();
            const char* error = seam->last_error ? seam->last_error() : nullptr;
            printf("[JBX-WINDOW] SDL_SetWindowAspectRatio failed (%s) -- letterboxed present "
                   "(once gameplay starts) still guarantees an undistorted scene\n",
                   error ? error : "");
        }
        printf("[JBX-WINDOW] window resize policy: 4:3 constrained (JBX_FREE_ASPECT=1 restores "
               "free stretch)\n");
    }
    title_bar_check();
    fflush(stdout);
}

extern "C" void content_aspect_policy(int aspect_lock) {
    size_changed();
    if (jbx_env_switch("JBX_FREE_ASPECT")) {
        prism_set_free_aspect(1);
        printf("[JBX-WINDOW] content aspect policy: FREE STRETCH (JBX_FREE_ASPECT) -- non-4:3 "
               "window shapes will distort the scene\n");
    } else if (widescreen_active()) {
        prism_set_free_aspect(0);
        printf("[JBX-WINDOW] content aspect policy: WIDESCREEN (dynamic true-wide, "
               "render_width=%d) -- 3D + 2D both track the live window aspect, no stretch, no "
               "pillarbox bars\n",
               static_cast<int>(render_width()));
    } else if (!aspect_lock) {
        prism_set_free_aspect(1);
        printf("[JBX-WINDOW] content aspect policy: FREE STRETCH -- non-4:3 window shapes will "
               "distort the scene\n");
    } else {
        prism_set_free_aspect(0);
        printf("[JBX-WINDOW] content aspect policy: 4:3 locked (letterboxed present; "
               "JBX_FREE_ASPECT=1 restores free stretch)\n");
    }
    fflush(stdout);
}

// Linux gives the program no console window of its own.
extern "C" void debug_console_reposition(SDL_Window*) {}

// Stand-in for the window and content aspect policies until they are built: the
// window is stored and the widescreen switches are answered; no window is constrained.
#include "runtime/window_policy.h"

#include "runtime/enhancements.h"
#include "runtime/env.h"
#include "runtime/frame_boundary.h"

namespace {
bool s_widescreen;
}

extern "C" bool widescreen_active(void) {
    return s_widescreen || jbx_enh_widescreen() || jbx_env_switch("JBX_WIDESCREEN");
}

extern "C" void widescreen_setting_set(int flag) {
    s_widescreen = flag != 0;
    window_size_cache_invalidate();
}

extern "C" void window_resize_policy(SDL_Window* window) {
    main_window_set(window);
}
extern "C" void content_aspect_policy(int) {
    window_size_cache_invalidate();
}
extern "C" void debug_console_reposition(SDL_Window*) {}

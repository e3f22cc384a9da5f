#include "ui/screens/launcher_menu.h"

#include "graphics/prism.h"
#include "runtime/config/config.h"
#include "runtime/config/display_choice.h"
#include "runtime/host/host.h"
#include "runtime/host/stop_signals.h"
#include "ui/launcher.h"
#include "ui/screens/prelaunch.h"
#include "ui/toolkit/ui_lifecycle.h"
#include "ui/toolkit/ui_stack.h"

#include <cstdio>

namespace jbx::ui {

LauncherPace launcher_pace(int64_t base, int64_t now) {
    const int64_t deadline = base + kLauncherPassNs;
    if (now < deadline)
        return {deadline - now, deadline};
    return {0, now};
}

} // namespace jbx::ui

using namespace jbx::ui;

namespace {

void print_line(const char* line) {
    std::puts(line);
    std::fflush(stdout);
}

// Pumps the pass's events; true when the window was closed or a stop signal came (the
// boot's handler holds SIGINT and SIGTERM, which no quit record then reports). `any`: an
// event came (input or the window's own), which the picture may show.
bool drain_events(bool& any) {
    bool closed = stop_signal_pending() != 0;
    const prism_event* events = prism_update();
    present_sync_follow_tick();
    any = false;
    for (const prism_event* e = events; e && e->kind != PRISM_EVENT_END; ++e) {
        any = true;
        if (e->kind == PRISM_EVENT_QUIT) {
            closed = true;
        } else if (e->kind == PRISM_EVENT_SDL) {
            jbx_ui_handle_sdl_event(&e->payload.sdl);
            window_event_display(&e->payload.sdl);
        }
    }
    return closed;
}

} // namespace

extern "C" int run_launcher_menu(SDL_Window*) {
    int64_t base = host_monotonic_ns();
    if (!jbx_ui_up()) {
        print_line("[LAUNCHER] menu unavailable (UI stack not initialized) -- booting directly");
        return 0;
    }
    jbx_launcher_resolve_content();
    jbx_ui_push(std::make_unique<Prelaunch>(), true);
    print_line("[LAUNCHER] menu open (interactive launch) -- Play boots the game; JBX_LAUNCHER=0 "
               "or a tick-budget/--input-script/JBX_AUTO_START_TICKS invocation skips this menu "
               "entirely");
    bool quit = false, held = false;
    while (!launcher_play_requested()) {
        const int64_t pumped = host_monotonic_ns();
        bool events = false;
        quit = drain_events(events) || launcher_quit_requested();
        jbx_ui_frame();
        // A menu that sits still is not drawn again: only a picture that may differ is.
        if (prism_ui_picture_changed(events)) {
            held = false;
            if (prism_begin_frame())
                prism_end_frame();
        } else if (!held && prism_frames_presented()) {
            // What the window shows now has every event read by `pumped` in it.
            held = true;
            std::printf("%s%lld\n", kPictureHeldLine, static_cast<long long>(pumped));
            std::fflush(stdout);
        }
        const LauncherPace pace = launcher_pace(base, host_monotonic_ns());
        if (pace.sleep_ns > 0)
            host_sleep_ns(pace.sleep_ns);
        base = pace.next_base;
        if (quit)
            break;
    }
    if (quit) {
        print_line("[LAUNCHER] quit from menu");
        return 1;
    }
    print_line("[LAUNCHER] Play -- booting the game");
    return 0;
}

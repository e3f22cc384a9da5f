// Where the window opens, moving it there once the graphics layer created it, and
// present sync under the port's own control (console toggle, swapchain follow).
#include "runtime/config/display_choice.h"
#include "runtime/host/switch_text.h"

#include "features/features.h"
#include "runtime/config/config.h"
#include "runtime/host/env.h"
#include "runtime/host/host.h"
#include "runtime/host/host_section.h"

#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace {

constexpr int64_t kCacheNs = 500 * 1000 * 1000LL;

struct display_state {
    int32_t sync, booted_sync;
    char learned[24];
    int32_t exact;
    uint32_t current;
    int32_t current_known;
    int32_t follow_pending;
    int32_t follow_count;
    int32_t place_x, place_y, place_resolved;
    int32_t cache_valid;
    int64_t cache_ns;
    uint32_t cache_display;
    int32_t cache_highest;
    int32_t moved, moved_x, moved_y;
};

// Port state: window and present state belong to this run, not to a save state.
JBX_HOST_BSS display_state g_disp;
// Points into the executable or a host library; never captured by save states.
JBX_HOST_BSS const display_seam* g_seam;

const display_seam& seam() {
    return *display_seam_get();
}

const char* on_off(bool on) {
    return on ? "ON" : "OFF";
}

void line(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void line(const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    vprintf(fmt, ap);
    va_end(ap);
    fflush(stdout);
}

const char* name_of(uint32_t display) {
    const char* n = seam().display_name(display);
    return n && *n ? n : "display";
}

uint32_t mode_mhz(uint32_t display) {
    display_mode_info m;
    return seam().display_current_mode(display, &m) ? display_refresh_mhz(&m) : 0;
}

bool contains(const display_rect& r, int32_t x, int32_t y) {
    return x >= r.x && y >= r.y && x < r.x + r.w && y < r.y + r.h;
}

// The display whose bounds hold the point; 0 when none.
uint32_t display_at(int32_t x, int32_t y) {
    uint32_t ids[DISPLAY_SEAM_MAX_DISPLAYS];
    int n = seam().displays(ids, DISPLAY_SEAM_MAX_DISPLAYS);
    for (int i = 0; i < n; ++i) {
        display_rect r;
        if (seam().display_bounds(ids[i], &r) && contains(r, x, y))
            return ids[i];
    }
    return 0;
}

// Centred in the usable bounds, never left of or above them.
void centre_in(const display_rect& u, int32_t w, int32_t h, int32_t* x, int32_t* y) {
    *x = u.w - w >= 0 ? u.x + (u.w - w) / 2 : u.x;
    int32_t cy = u.y + (u.h - h) / 2;
    *y = cy > u.y ? cy : u.y;
}

void cache_reset() {
    g_disp.cache_valid = 0;
}

struct query_scope {
    bool ok;
    query_scope() : ok(!seam().query_begin || seam().query_begin()) {}
    ~query_scope() {
        if (ok && seam().query_end)
            seam().query_end();
    }
};

bool parse_display_number(const char* text, int count, int* index) {
    if (!*text)
        return false;
    long v = 0;
    for (const char* p = text; *p; ++p) {
        if (*p < '0' || *p > '9')
            return false;
        v = v * 10 + (*p - '0');
        if (v > DISPLAY_SEAM_MAX_DISPLAYS)
            return false;
    }
    if (v < 1 || v > count)
        return false;
    *index = static_cast<int>(v - 1);
    return true;
}

} // namespace

extern "C" const display_seam* display_seam_get(void) {
    return g_seam ? g_seam : display_seam_default();
}
extern "C" void display_seam_install(const display_seam* s) {
    g_seam = s;
}

extern "C" uint32_t display_refresh_mhz(const display_mode_info* m) {
    if (m->refresh_numerator > 0 && m->refresh_denominator > 0)
        return static_cast<uint32_t>(
            static_cast<double>(m->refresh_numerator) / m->refresh_denominator * 1000.0 + 0.5);
    if (m->refresh_rate > 0)
        return static_cast<uint32_t>(m->refresh_rate * 1000.0 + 0.5);
    return 0;
}

extern "C" int display_index_by_name(const uint32_t* displays, int count, const char* name) {
    if (!name || !*name || count <= 0)
        return -1;
    for (int i = 0; i < count; ++i) {
        const char* n = seam().display_name(displays[i]);
        if (n && !strcasecmp(n, name))
            return i;
    }
    for (int i = 0; i < count; ++i) {
        const char* n = seam().display_name(displays[i]);
        if (n && strcasestr(n, name))
            return i;
    }
    return -1;
}

extern "C" bool display_choose(int32_t launcher_active, uint32_t width, uint32_t height, int32_t* x,
                               int32_t* y) {
    const char* env = jbx_env_text("JBX_WINDOW_DISPLAY");
    const char* wanted = "auto";
    int32_t sx = -1, sy = -1;
    bool saved = false;
    if (launcher_active) {
        wanted = config_display_name();
        saved = config_window_pos(&sx, &sy);
        if (!env && !strcasecmp(wanted, "primary"))
            return false;
    } else if (!env) {
        return false;
    }

    query_scope scope;
    if (!scope.ok)
        return false;
    int32_t w = width == 0 ? 1280 : (width < 640 ? 640 : static_cast<int32_t>(width));
    int32_t h = height == 0 ? 960 : (height < 480 ? 480 : static_cast<int32_t>(height));
    uint32_t ids[DISPLAY_SEAM_MAX_DISPLAYS];
    int count = seam().displays(ids, DISPLAY_SEAM_MAX_DISPLAYS);
    if (count <= 0)
        return false;

    int chosen = -1;
    const char* label = "highest refresh";
    if (env) {
        if (!parse_display_number(env, count, &chosen))
            chosen = display_index_by_name(ids, count, env);
        if (chosen >= 0)
            label = "JBX_WINDOW_DISPLAY";
    }
    if (chosen < 0 && saved && sx >= -32767 && sy >= -32767) {
        for (int i = 0; i < count; ++i) {
            display_rect u;
            if (seam().display_usable_bounds(ids[i], &u) && contains(u, sx + w / 2, sy + h / 2)) {
                *x = sx;
                *y = sy;
                g_disp.place_x = sx;
                g_disp.place_y = sy;
                g_disp.place_resolved = 1;
                line("[JBX-DISPLAY] chose saved position (%d,%d) for a %dx%d window -- saved "
                     "position\n",
                     sx, sy, w, h);
                return true;
            }
        }
        line("[JBX-DISPLAY] saved position (%d,%d) is off-desktop -- falling back to auto\n", sx,
             sy);
    }
    if (chosen < 0 && launcher_active && strcasecmp(wanted, "auto") != 0) {
        chosen = display_index_by_name(ids, count, wanted);
        if (chosen >= 0)
            label = "video.display";
        else
            line("[JBX-DISPLAY] video.display=\"%s\" matches no attached output -- falling back "
                 "to auto\n",
                 wanted);
    }
    if (chosen < 0) {
        uint32_t best = 0;
        for (int i = 0; i < count; ++i) {
            uint32_t mhz = mode_mhz(ids[i]);
            if (chosen < 0 || mhz > best) {
                chosen = i;
                best = mhz;
            }
        }
        label = "highest refresh";
    }

    display_rect u;
    if (!seam().display_usable_bounds(ids[chosen], &u))
        return false;
    centre_in(u, w, h, x, y);
    g_disp.place_x = *x;
    g_disp.place_y = *y;
    g_disp.place_resolved = 1;
    display_mode_info m = {};
    seam().display_current_mode(ids[chosen], &m);
    line("[JBX-DISPLAY] chose \"%s\" %dx%d@%.3f Hz at (%d,%d) for a %dx%d window -- %s\n",
         name_of(ids[chosen]), m.w, m.h, display_refresh_mhz(&m) / 1000.0, *x, *y, w, h, label);
    return true;
}

extern "C" void window_place_after_create(void) {
    const display_seam& s = seam();
    if (!g_disp.place_resolved || !s.window_exists())
        return;
    int32_t w = 0, h = 0;
    if (!s.window_size(&w, &h))
        return;
    int32_t tx = g_disp.place_x, ty = g_disp.place_y;
    uint32_t target = display_at(tx + w / 2, ty + h / 2);
    display_rect u;
    if (target && s.display_usable_bounds(target, &u)) {
        int32_t top = 0, left = 0, bottom = 0, right = 0;
        if (!s.window_borders(&top, &left, &bottom, &right))
            top = left = 0;
        if (ty < top + u.y)
            ty = top + u.y;
        if (tx < left + u.x)
            tx = left + u.x;
    }
    int32_t cx, cy;
    if (s.window_position(&cx, &cy) && cx == tx && cy == ty) {
        line("[JBX-DISPLAY] window already at (%d,%d) -- prism honored the resolved position, no "
             "move needed\n",
             tx, ty);
        return;
    }
    uint32_t from = s.window_display();
    if (!s.window_set_position(tx, ty)) {
        line("[JBX-DISPLAY] SDL_SetWindowPosition(%d,%d) failed (%s) -- the window stays where "
             "the OS put it\n",
             tx, ty, s.last_error());
        return;
    }
    s.window_sync();
    int32_t lx = tx, ly = ty;
    s.window_position(&lx, &ly);
    line("[JBX-DISPLAY] moved the window to (%d,%d) after prism created it (landed at (%d,%d)) "
         "-- prism's create path discards negative positions\n",
         tx, ty, lx, ly);
    uint32_t to = s.window_display();
    if (to != 0 && to != from)
        swapchain_follow(from, to, "launch placement");
}

extern "C" void vsync_command_register(int32_t boot_vsync) {
    g_disp.sync = g_disp.booted_sync = boot_vsync ? 1 : 0;
    cache_reset();
    if (seam().window_exists()) {
        g_disp.current = seam().window_display();
        g_disp.current_known = g_disp.current != 0;
    }
    jbx_console_register("vsync", "vsync [0|1] -- present sync; no argument reports the live state",
                         vsync_command);
}

extern "C" void present_sync_set(bool on) {
    if ((g_disp.sync != 0) == on)
        return;
    g_disp.sync = on ? 1 : 0;
    g_disp.exact = 0;
    cache_reset();
    seam().set_vsync(on);
    line("[JBX-DISPLAY] present sync %s -- requesting %s (surface reconfigures on the next event "
         "drain, between frames)\n",
         on_off(on), on ? "FIFO" : "IMMEDIATE");
}

extern "C" bool present_sync_on(void) {
    return g_disp.sync != 0;
}

extern "C" void present_mode_learned(const char* text) {
    if (!text || !isalnum(static_cast<unsigned char>(text[0])))
        return;
    size_t n = 0;
    while (n < sizeof g_disp.learned - 1 && isalnum(static_cast<unsigned char>(text[n]))) {
        g_disp.learned[n] = static_cast<char>(toupper(static_cast<unsigned char>(text[n])));
        ++n;
    }
    g_disp.learned[n] = 0;
    g_disp.exact = 1;
    cache_reset();
}

extern "C" void swapchain_follow(uint32_t from, uint32_t to, const char* reason) {
    g_disp.current = to;
    g_disp.current_known = 1;
    ++g_disp.follow_count;
    cache_reset();
    g_disp.exact = 0;
    const char* env = getenv("JBX_SWAPCHAIN_FOLLOW");
    if (jbx_switch_text_off(env)) {
        line("[JBX-DISPLAY] swapchain follow: display %u -> %u (%s), SUPPRESSED "
             "(JBX_SWAPCHAIN_FOLLOW=0)\n",
             from, to, reason);
        return;
    }
    line("[JBX-DISPLAY] swapchain follow: display %u -> %u (%s), forcing a real surface "
         "reconfigure via a present-mode flip (#%ld)\n",
         from, to, reason, static_cast<long>(g_disp.follow_count));
    seam().set_vsync(!g_disp.sync);
    g_disp.follow_pending = 1;
}

extern "C" void swapchain_follow_finish(void) {
    if (!g_disp.follow_pending)
        return;
    g_disp.follow_pending = 0;
    seam().set_vsync(g_disp.sync != 0);
    line("[JBX-DISPLAY] swapchain follow: restoring present sync %s -- second Configure of flip "
         "#%ld (the one that re-associates the output)\n",
         on_off(g_disp.sync), static_cast<long>(g_disp.follow_count));
}

extern "C" void present_sync_follow_tick(void) {
    apply_pending_settings();
    swapchain_follow_finish();
}

extern "C" int32_t swapchain_follow_count(void) {
    return g_disp.follow_count;
}

extern "C" void window_display_changed(uint32_t display) {
    if (display == 0)
        return;
    if (!g_disp.current_known) {
        g_disp.current = display;
        g_disp.current_known = 1;
        cache_reset();
    } else if (display != g_disp.current) {
        swapchain_follow(g_disp.current, display, "window moved");
    }
}

extern "C" void window_event_display(const SDL3_Event* event) {
    if (!event)
        return;
    if (event->type == SDL3_EVENT_WINDOW_DISPLAY_CHANGED) {
        window_display_changed(static_cast<uint32_t>(event->window.data1));
    } else if (event->type == SDL3_EVENT_WINDOW_MOVED) {
        g_disp.moved = 1;
        g_disp.moved_x = event->window.data1;
        g_disp.moved_y = event->window.data2;
    }
}

extern "C" bool window_last_moved(int32_t* x, int32_t* y) {
    if (!g_disp.moved)
        return false;
    *x = g_disp.moved_x;
    *y = g_disp.moved_y;
    return true;
}

extern "C" bool display_status(display_status_record* out) {
    const display_seam& s = seam();
    if (!out || !s.window_exists())
        return false;
    uint32_t display = s.window_display();
    display_mode_info m;
    if (!display || !s.display_current_mode(display, &m))
        return false;
    uint32_t mhz = display_refresh_mhz(&m);
    if (mhz == 0)
        return false;
    int64_t now = host_monotonic_ns();
    if (!g_disp.cache_valid || g_disp.cache_display != display ||
        now - g_disp.cache_ns >= kCacheNs) {
        uint32_t ids[DISPLAY_SEAM_MAX_DISPLAYS];
        int n = s.displays(ids, DISPLAY_SEAM_MAX_DISPLAYS);
        int32_t highest = 1;
        for (int i = 0; i < n; ++i)
            if (mode_mhz(ids[i]) > mhz)
                highest = 0;
        g_disp.cache_valid = 1;
        g_disp.cache_ns = now;
        g_disp.cache_display = display;
        g_disp.cache_highest = highest;
    }
    memset(out, 0, sizeof *out);
    out->valid = 1;
    snprintf(out->name, sizeof out->name, "%s", name_of(display));
    out->width = m.w;
    out->height = m.h;
    out->refresh_hz = static_cast<int32_t>((mhz + 500) / 1000);
    out->refresh_mhz = static_cast<int32_t>(mhz);
    out->highest_refresh = g_disp.cache_highest;
    out->present_sync = g_disp.sync;
    snprintf(out->present_mode, sizeof out->present_mode, "%s",
             g_disp.exact ? g_disp.learned : (g_disp.sync ? "FIFO" : "IMMEDIATE"));
    out->exact = g_disp.exact;
    return true;
}

extern "C" void vsync_command(int argc, const char* const* argv) {
    if (argc >= 2) {
        if (strcmp(argv[1], "0") != 0 && strcmp(argv[1], "1") != 0) {
            jbx_console_print("vsync: expected 0 or 1 (no argument reports the live state)");
            return;
        }
        present_sync_set(argv[1][0] == '1');
    }
    jbx_console_print("present sync: %s  (booted %s)", on_off(g_disp.sync),
                      on_off(g_disp.booted_sync));
    jbx_console_print(
        "boot present mode: %s%s", g_disp.learned[0] ? g_disp.learned : "(not logged)",
        g_disp.exact ? "  (exact, from prism's own log)" : "  (superseded by a runtime toggle)");
    display_status_record st;
    if (display_status(&st)) {
        jbx_console_print("output: %s %dx%d @ %.3f Hz%s", st.name, st.width, st.height,
                          st.refresh_mhz / 1000.0,
                          st.highest_refresh ? "" : "  (NOT the highest-refresh output)");
        jbx_console_print("present mode now: %s%s", st.present_mode,
                          st.exact ? "" : "  (requested class)");
    }
    jbx_console_print("swapchain follows: %ld cross-output reconfigure(s) this session",
                      static_cast<long>(g_disp.follow_count));
}

extern "C" bool display_pick_by_name(const char* name) {
    const display_seam& s = seam();
    if (!name || !s.window_exists())
        return false;
    uint32_t ids[DISPLAY_SEAM_MAX_DISPLAYS];
    int count = s.displays(ids, DISPLAY_SEAM_MAX_DISPLAYS);
    if (count <= 0)
        return false;
    int chosen = -1;
    if (!strcasecmp(name, "primary")) {
        uint32_t primary = s.primary_display();
        for (int i = 0; i < count; ++i)
            if (ids[i] == primary)
                chosen = i;
    } else if (!strcasecmp(name, "auto")) {
        float best = 0;
        for (int i = 0; i < count; ++i) {
            display_mode_info m;
            float hz = s.display_current_mode(ids[i], &m) ? m.refresh_rate : 0.0f;
            if (chosen < 0 || hz > best) {
                chosen = i;
                best = hz;
            }
        }
    } else {
        chosen = display_index_by_name(ids, count, name);
    }
    display_rect u;
    if (chosen < 0 || !s.display_usable_bounds(ids[chosen], &u))
        return false;
    uint32_t target = ids[chosen];
    uint32_t before = s.window_display();
    if (before == target)
        return true;
    bool was_full = s.window_fullscreen();
    if (was_full && !s.window_set_fullscreen(false))
        return false;
    int32_t w = 0, h = 0, x, y;
    s.window_size(&w, &h);
    centre_in(u, w, h, &x, &y);
    if (!s.window_set_position(x, y)) {
        if (was_full)
            s.window_set_fullscreen(true);
        return false;
    }
    s.window_sync();
    if (was_full)
        s.window_set_fullscreen(true);
    uint32_t after = s.window_display();
    if (after != before)
        swapchain_follow(before, after, "settings");
    return after == target;
}

extern "C" void display_choice_reset(void) {
    memset(&g_disp, 0, sizeof g_disp);
}

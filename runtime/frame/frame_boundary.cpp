// The frame boundary: what the game's wait for the vertical retrace does. It closes
// the frame the game drew, paces to the tick rate, drains the window's events, begins
// the next frame, injects the pad state and counts the tick. Its state is the port's
// own: a save-state restore leaves it alone.
#include "runtime/frame/frame_boundary.h"

#include "graphics/gx_front/gx_fifo.h"

#include "features/features.h"
#include "graphics/prism.h"
#include "runtime/config/config.h"
#include "runtime/config/display_choice.h"
#include "runtime/host/env.h"
#include "runtime/frame/frame_boundary_steps.h"
#include "runtime/host/host.h"
#include "runtime/host/host_section.h"
#include "runtime/frame/run_state.h"
#include "runtime/frame/tick_pacing.h"
#include "sound/sound.h"
#include "src/null/sdk_shim_log.h"
#include "src/null/shims_manual.h"
#include "ui/launcher.h"

#include <cstdio>

namespace {
struct boundary_state {
    bool frame_open;
    vi_retrace_callback pre, post;
    uint32_t draw_count;
    int8_t drawcount_env; // -1: not read yet
    int64_t prev_end;
};
JBX_HOST_DATA boundary_state s_fb = {false, nullptr, nullptr, 0, -1, 0};
// Installed by the units above the boundary when the program starts.
JBX_HOST_BSS bool (*s_blank_query)(void);
JBX_HOST_BSS void (*s_presented)(void);

int64_t stamp(bool wanted) {
    return wanted ? host_monotonic_ns() : 0;
}

int64_t span(int64_t from, int64_t to) {
    return from > 0 && to > from ? to - from : 0;
}

bool drawcount_wanted() {
    if (s_fb.drawcount_env < 0)
        s_fb.drawcount_env = jbx_env_switch("JBX_DIAG_DRAWCOUNT") ? 1 : 0;
    return jbx_lever_value(JBX_LEVER_DRAWCOUNT, s_fb.drawcount_env) != 0;
}

void close_frame(tick_phase_stamps* st, bool stamps) {
    if (s_blank_query && s_blank_query())
        frame_black_screen_draw();
    st->before_ui = stamp(stamps);
    jbx_ui_game_frame();
    st->before_end = stamp(stamps);
    gx_tolerance_autoclose("closing it before prism_end_frame()");
    prism_end_frame();
    st->after_end = stamp(stamps);
    frame_counts_add(0, 1);
    jbx_fi_seal_tick();
    st->after_seal = stamp(stamps);
    if (s_presented)
        s_presented();
    jbx_framedump_present(0);
    jbx_shadow_dump();
    s_fb.frame_open = false;
}
} // namespace

extern "C" void jbx_frame_boundary(void) {
    const bool stamps = tick_phase_stamps_wanted();
    tick_phase_stamps st{};
    st.start = stamp(stamps);
    audio_out_tick_mix();
    vrx_reap_finished();
    if (s_fb.frame_open)
        close_frame(&st, stamps);
    else
        prism::gx::fifo::flush(); // no frame to end (headless, minimised): still decoded

    tick_pace();
    tick_rate_lines();

    st.before_events = stamp(stamps);
    const prism_event* events = prism_update();
    window_size_cache_invalidate();
    present_sync_follow_tick();
    frame_events_walk(events);

    widescreen_render_width();
    jbx_ws_frame_update();
    const uint32_t tick = jbx_tick_count;
    if (s_fb.pre)
        s_fb.pre(tick);

    if (prism_begin_frame()) {
        s_fb.frame_open = true;
        frame_counts_add(1, 0);
        jbx_fi_begin_tick();
    }

    if (drawcount_wanted() && tick % 60 == 0)
        printf("[JBX-DIAG-DRAWCOUNT] tick=%ld prev-frame draw count=%u\n", static_cast<long>(tick),
               s_fb.draw_count);
    jbx_stat_end_frame();
    s_fb.draw_count = 0;
    jbx_freecam_poll_input();

    frame_pad_inject();
    if (s_fb.post)
        s_fb.post(tick);

    if (stamps) {
        st.end = stamp(true);
        tick_phase_add(&st);
        int64_t late = 0, slack = 0;
        tick_last_late_slack(&late, &slack);
        jbx_stat_sample_tick(span(s_fb.prev_end, st.start), span(st.start, st.after_end),
                             span(st.before_ui, st.before_end), span(st.after_end, st.after_seal),
                             span(st.before_events, st.end), late, slack);
        s_fb.prev_end = st.end;
    }

    if (vi_tick_watchdog()) {
        char reason[64];
        snprintf(reason, sizeof reason, "reached %ld VIWaitForRetrace ticks (limit %d)",
                 static_cast<long>(jbx_tick_count), jbx_tick_budget);
        jbx_shutdown(reason);
    }
}

extern "C" void frame_boundary_set_blank_query(bool (*blank)(void)) {
    s_blank_query = blank;
}

extern "C" void frame_boundary_set_present_hook(void (*presented)(void)) {
    s_presented = presented;
}

extern "C" vi_retrace_callback vi_set_pre_retrace_callback(vi_retrace_callback cb) {
    vi_retrace_callback old = s_fb.pre;
    s_fb.pre = cb;
    return old;
}

extern "C" vi_retrace_callback vi_set_post_retrace_callback(vi_retrace_callback cb) {
    vi_retrace_callback old = s_fb.post;
    s_fb.post = cb;
    return old;
}

extern "C" void vi_hook_noop_a(void) {}
extern "C" void vi_hook_noop_b(void) {}

extern "C" int32_t VIGetDTVStatus(void) {
    SDK_SHIM_ONCE("VI", "VIGetDTVStatus");
    return 0;
}

extern "C" uint32_t vi_field_parity(void) {
    return jbx_tick_count & 1u;
}

extern "C" void frame_counts_add(int32_t begun, int32_t ended) {
    frame_counts_bump(begun, ended);
    jbx_stat_sample_present(begun, ended);
}

extern "C" void frame_draw_count_add(void) {
    ++s_fb.draw_count;
}
extern "C" uint32_t frame_draw_count_next(void) {
    return s_fb.draw_count++;
}
extern "C" uint32_t frame_draw_count_take(uint32_t n) {
    const uint32_t first = s_fb.draw_count;
    s_fb.draw_count += n;
    return first;
}
extern "C" uint32_t frame_draw_count(void) {
    return s_fb.draw_count;
}

extern "C" [[noreturn]] void jbx_shutdown(const char* reason) {
    if (tick_present_rate_on()) {
        int32_t begun = 0, ended = 0;
        frame_counts_get(&begun, &ended);
        fprintf(stderr, "[JBX-PRESENTRATE] final: begin-frames=%ld end-frames=%ld ticks=%ld\n",
                static_cast<long>(begun), static_cast<long>(ended),
                static_cast<long>(jbx_tick_count));
    }
    if (jbx_savestate_was_restored()) {
        printf("[BOOT] %s -- savestate was restored this run, skipping third-party teardown, "
               "exiting 0\n",
               reason);
        jbx_exit(0);
    }
    printf("[BOOT] %s -- shutting down Prism, exiting 0\n", reason);
    fflush(stdout);
    int32_t x = 0, y = 0;
    if (window_last_moved(&x, &y))
        config_window_pos_set(x, y);
    jbx_ui_shutdown();
    prism_shutdown();
    jbx_exit(0);
}

extern "C" void frame_boundary_reset_for_test(void) {
    s_fb = boundary_state{false, nullptr, nullptr, 0, -1, 0};
    frame_input_reset_for_test();
}

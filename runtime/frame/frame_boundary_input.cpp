// The event walk (hotkeys, keyboard latch, window moves) and the pad merge of keys,
// input script and scheduled START presses. The state is the port's own: a save-state
// restore leaves it alone.
#include "runtime/frame/frame_boundary_steps.h"

#include "devices/pad.h"
#include "features/features.h"
#include "runtime/config/display_choice.h"
#include "runtime/frame/frame_boundary.h"
#include "runtime/host/host_section.h"
#include "runtime/frame/input_script.h"
#include "runtime/frame/run_state.h"
#include "runtime/host/stop_signals.h"
#include "ui/launcher.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {
constexpr int kScheduleMax = 256;

// SDL scancodes (USB usage numbers).
enum : uint32_t {
    SC_X = 27,
    SC_Z = 29,
    SC_RETURN = 40,
    SC_SPACE = 44,
    SC_GRAVE = 53,
    SC_F5 = 62,
    SC_F8 = 65,
    SC_F9 = 66,
    SC_F10 = 67,
    SC_RIGHT = 79,
    SC_LEFT = 80,
    SC_DOWN = 81,
    SC_UP = 82,
};

struct key_bit {
    uint32_t scancode;
    uint16_t bits;
};
constexpr key_bit kKeys[] = {
    {SC_X, PAD_BUTTON_B},         {SC_Z, PAD_BUTTON_A},         {SC_RETURN, PAD_BUTTON_START},
    {SC_SPACE, PAD_BUTTON_START}, {SC_UP, PAD_BUTTON_UP},       {SC_DOWN, PAD_BUTTON_DOWN},
    {SC_LEFT, PAD_BUTTON_LEFT},   {SC_RIGHT, PAD_BUTTON_RIGHT},
};

struct input_state {
    uint16_t latch;
    int32_t schedule_count; // < 0: not read yet
    int32_t schedule[kScheduleMax];
    key_state_fn key_state;
};
JBX_HOST_DATA input_state s_in = {0, -1, {}, nullptr};

uint16_t bits_of(uint32_t scancode) {
    for (const key_bit& k : kKeys)
        if (k.scancode == scancode)
            return k.bits;
    return 0;
}

void key_down(const SDL3_KeyboardEvent& key) {
    if (!jbx_stat_bar_visible_alt())
        s_in.latch |= bits_of(key.scancode);
    if (key.repeat)
        return;
    if (key.scancode == SC_F8) {
        printf("[SAVESTATE] F8 -- load queued for the next frame boundary\n");
        fflush(stdout);
        jbx_savestate_request_quick_load();
    } else if (key.scancode == SC_F5) {
        printf("[SAVESTATE] F5 -- save queued for the next frame boundary\n");
        fflush(stdout);
        jbx_savestate_request_quick_save();
    } else if (key.scancode == SC_F10) {
        jbx_ui_toggle_settings();
    } else if (key.scancode == SC_F9 || key.scancode == SC_GRAVE) {
        if (key.mod & SDL3_KMOD_SHIFT)
            jbx_stat_bar_toggle_pin();
        else
            jbx_stat_bar_cycle();
    }
}

void schedule_disable(const char* line) {
    fprintf(stderr, "%s", line);
    s_in.schedule_count = 0;
}

bool is_separator(char c) {
    return c == ',' || c == ' ' || c == '\t';
}

void schedule_read() {
    s_in.schedule_count = 0;
    const char* text = getenv("JBX_AUTO_START_TICKS");
    if (!text || !*text)
        return;
    int32_t count = 0;
    const char* p = text;
    while (*p) {
        if (is_separator(*p)) {
            ++p;
            continue;
        }
        int64_t v = 0;
        bool ok = true;
        while (*p && !is_separator(*p)) {
            if (*p < '0' || *p > '9' || (v = v * 10 + (*p - '0')) > INT32_MAX)
                ok = false;
            if (!ok)
                break;
            ++p;
        }
        if (!ok)
            return schedule_disable(
                "[JBX-INPUT] invalid JBX_AUTO_START_TICKS token -- schedule disabled\n");
        if (count == kScheduleMax) {
            fprintf(stderr,
                    "[JBX-INPUT] JBX_AUTO_START_TICKS exceeds %d entries -- schedule disabled\n",
                    kScheduleMax);
            s_in.schedule_count = 0;
            return;
        }
        s_in.schedule[count++] = static_cast<int32_t>(v);
    }
    s_in.schedule_count = count;
    if (count > 0) {
        printf("[JBX-INPUT] JBX_AUTO_START_TICKS active, %d scheduled press(es):", count);
        for (int32_t i = 0; i < count; ++i)
            printf(" %d", s_in.schedule[i]);
        printf("\n");
        fflush(stdout);
    }
}

const uint8_t* sdl_key_state(int* count) {
    return SDL_GetKeyboardState(count);
}
} // namespace

extern "C" void frame_events_walk(const prism_event* events) {
    // A stop signal ends the run the way the window's quit event does (the window
    // layer turns both signals into that event once it owns them).
    if (int sig = stop_signal_pending())
        jbx_shutdown(sig == SIGINT ? "SIGINT received" : "SIGTERM received");
    for (const prism_event* e = events; e && e->kind != PRISM_EVENT_END; ++e) {
        if (e->kind == PRISM_EVENT_QUIT)
            jbx_shutdown("window closed");
        if (e->kind != PRISM_EVENT_SDL)
            continue;
        const SDL3_Event& ev = e->payload.sdl;
        if (ev.type == SDL3_EVENT_KEY_DOWN)
            key_down(ev.key);
        jbx_ui_controller_event(&ev);
        jbx_freecam_handle_event(&ev);
        if (ev.type == SDL3_EVENT_WINDOW_DISPLAY_CHANGED && ev.window.data1 != 0)
            window_event_display(&ev);
        if (ev.type == SDL3_EVENT_WINDOW_MOVED)
            window_event_display(&ev); // the one record of the last position
    }
}

extern "C" void frame_pad_inject(void) {
    uint16_t held = 0;
    if (jbx_stat_bar_visible_alt()) {
        s_in.latch = 0;
    } else {
        int count = 0;
        const uint8_t* keys = (s_in.key_state ? s_in.key_state : sdl_key_state)(&count);
        for (const key_bit& k : kKeys)
            if (keys && static_cast<int64_t>(k.scancode) < count && keys[k.scancode])
                held |= k.bits;
    }
    PadStatus pad{};
    pad.buttons = held | s_in.latch;
    s_in.latch = 0;
    pad.buttons |= input_script_step();
    int8_t sx = 0, sy = 0;
    input_script_stick(&sx, &sy);
    if (sx || sy) {
        pad.stick_x = sx;
        pad.stick_y = sy;
    }
    if (s_in.schedule_count < 0)
        schedule_read();
    for (int32_t i = 0; i < s_in.schedule_count; ++i) {
        if (static_cast<uint32_t>(s_in.schedule[i]) == jbx_tick_count) {
            pad.buttons |= PAD_BUTTON_START;
            printf("[JBX-INPUT] auto-injecting PAD_BUTTON_START at tick %ld\n",
                   static_cast<long>(jbx_tick_count));
            fflush(stdout);
            break;
        }
    }
    pad_inject_status(0, &pad);
}

extern "C" void input_latch_reset(void) {
    s_in.latch = 0;
    jbx_freecam_reset_input();
}

extern "C" void frame_boundary_set_key_state(key_state_fn fn) {
    s_in.key_state = fn;
}

extern "C" void frame_input_reset_for_test(void) {
    key_state_fn fn = s_in.key_state;
    s_in = input_state{0, -1, {}, fn};
}

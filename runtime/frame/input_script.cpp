// The input script: parsed from the command line, run one step per frame boundary.
// Its steps and runner state are game data: a save state captures them.
#include "runtime/frame/input_script.h"

#include "runtime/frame/event_log.h"
#include "runtime/frame/run_state.h"

#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>

namespace {
enum step_kind : int32_t {
    k_wait,
    k_press,
    k_stick,
    k_waitev,
    k_pressuntil,
    k_period,
    k_timeout,
    k_periodstick,
    k_waitfile,
    k_stop,
};

struct input_script_step_rec {
    int32_t kind;
    int32_t ticks;
    uint16_t buttons;
    int8_t stick_x, stick_y;
    char key[24];
    char value[40];
};

struct input_script_state {
    int32_t count;
    int32_t current;
    int32_t remaining;
    bool active;
    int8_t stick_x, stick_y;
    bool waiting;
    uint32_t wait_start_seq;
    uint32_t waited;
    int32_t period;
    int32_t timeout;
    // Pushed halfway between a pressuntil's periodic presses (0, 0 none).
    int8_t period_stick_x, period_stick_y;
};

input_script_step_rec s_steps[INPUT_SCRIPT_MAX_STEPS];
input_script_state s_run = {0, 0, 0, false, 0, 0, false, 0, 0, 60, 5400, 0, 0};

struct span {
    const char* p;
    size_t n;
    bool is(const char* word) const { return n == strlen(word) && memcmp(p, word, n) == 0; }
};

// Decimal digits only, lo..hi; the guard keeps the value from ever passing hi.
bool parse_count(span s, int32_t lo, int32_t hi, int32_t* out) {
    if (s.n == 0)
        return false;
    int32_t v = 0;
    for (size_t i = 0; i < s.n; ++i) {
        if (s.p[i] < '0' || s.p[i] > '9')
            return false;
        int32_t d = s.p[i] - '0';
        if (v > (hi - d) / 10)
            return false;
        v = v * 10 + d;
    }
    if (v < lo)
        return false;
    *out = v;
    return true;
}

uint16_t button_bits(span s) {
    static const struct {
        const char* name;
        uint16_t bits;
    } kButtons[] = {{"a", 0x100},  {"b", 0x200},  {"start", 0x1000}, {"up", 0x8},
                    {"down", 0x4}, {"left", 0x1}, {"right", 0x2}};
    for (auto& b : kButtons)
        if (s.is(b.name))
            return b.bits;
    printf("[TEST] input-script: unrecognized button name (len=%zu)\n", s.n);
    fflush(stdout);
    return 0;
}

void copy_cut(char* dst, span s, size_t max) {
    size_t n = s.n < max ? s.n : max;
    memcpy(dst, s.p, n);
    dst[n] = '\0';
}

// An event key holds 23 characters: a longer one is cut, which may make another key, so
// the step says so.
void take_event_key(input_script_step_rec* st, span key) {
    copy_cut(st->key, key, 23);
    if (key.n > 23)
        printf("[TEST] input-script: event key '%.*s' is longer than 23 characters; waiting "
               "for '%s'\n",
               static_cast<int>(key.n), key.p, st->key);
}

span split_at_slash(span* s) {
    const void* slash = memchr(s->p, '/', s->n);
    if (!slash) {
        span all = *s;
        *s = span{s->p + s->n, 0};
        return all;
    }
    size_t k = static_cast<const char*>(slash) - s->p;
    span head{s->p, k};
    *s = span{s->p + k + 1, s->n - k - 1};
    return head;
}

// One "keyword:argument" segment; false when it gives no step.
bool parse_step(span keyword, span arg, input_script_step_rec* st) {
    *st = input_script_step_rec{};
    if (keyword.is("wait")) {
        st->kind = k_wait;
        if (parse_count(arg, 0, 10000000, &st->ticks))
            return true;
        printf("[TEST] input-script: invalid wait (expected 0..10000000 ticks)\n");
        return false;
    }
    if (keyword.is("press")) {
        st->kind = k_press;
        st->buttons = button_bits(arg);
        return true;
    }
    if (keyword.is("stick") || keyword.is("periodstick")) {
        st->kind = keyword.is("stick") ? k_stick : k_periodstick;
        if (keyword.is("periodstick") && arg.is("none"))
            return true;
        if (arg.is("up"))
            st->stick_y = 72;
        else if (arg.is("down"))
            st->stick_y = -72;
        else if (arg.is("left"))
            st->stick_x = -72;
        else if (arg.is("right"))
            st->stick_x = 72;
        else
            printf("[TEST] input-script: unrecognized stick direction (len=%zu)\n", arg.n);
        return true;
    }
    if (keyword.is("waitev")) {
        st->kind = k_waitev;
        span rest = arg;
        take_event_key(st, split_at_slash(&rest));
        copy_cut(st->value, rest, 39);
        return true;
    }
    if (keyword.is("pressuntil")) {
        st->kind = k_pressuntil;
        if (!memchr(arg.p, '/', arg.n)) {
            printf("[TEST] input-script: pressuntil needs <button>/<event-key>[/<value>]\n");
            return false;
        }
        span rest = arg;
        st->buttons = button_bits(split_at_slash(&rest));
        take_event_key(st, split_at_slash(&rest));
        copy_cut(st->value, rest, 39);
        return true;
    }
    if (keyword.is("period")) {
        st->kind = k_period;
        if (parse_count(arg, 1, 100000, &st->ticks))
            return true;
        printf("[TEST] input-script: invalid period (expected 1..100000 ticks)\n");
        return false;
    }
    // A test's hand-over: the file is a name in the working folder, made by the test once
    // it has what it waits for (a picture of the screen the script holds).
    if (keyword.is("waitfile")) {
        st->kind = k_waitfile;
        if (arg.n >= 1 && arg.n <= 39 && !memchr(arg.p, '/', arg.n)) {
            copy_cut(st->value, arg, 39);
            return true;
        }
        printf("[TEST] input-script: invalid waitfile (expected a file name of 1..39 "
               "characters, no '/')\n");
        return false;
    }
    // Holds the whole program where the script stands, for a test that kills it there.
    if (keyword.is("stop")) {
        st->kind = k_stop;
        if (arg.is("self"))
            return true;
        printf("[TEST] input-script: invalid stop (expected stop:self)\n");
        return false;
    }
    if (keyword.is("timeout")) {
        st->kind = k_timeout;
        if (parse_count(arg, 1, 10000000, &st->ticks))
            return true;
        printf("[TEST] input-script: invalid timeout (expected 1..10000000 ticks)\n");
        return false;
    }
    printf("[TEST] input-script: unrecognized step keyword (len=%zu)\n", keyword.n);
    return false;
}

long tick_now() {
    return static_cast<long>(static_cast<int32_t>(jbx_tick_count));
}

void advance() {
    ++s_run.current;
    s_run.remaining = 0;
}

// A waitfile step for this tick: on once the file exists, or at the timeout.
void wait_for_file(const input_script_step_rec& st) {
    if (!s_run.waiting) {
        s_run.waiting = true;
        s_run.waited = 0;
        printf("[TEST] input-script: waiting for the file %s at tick %ld\n", st.value, tick_now());
        fflush(stdout);
    }
    if (access(st.value, F_OK) == 0) {
        printf("[TEST] input-script: found the file %s at tick %ld\n", st.value, tick_now());
    } else if (++s_run.waited >= static_cast<uint32_t>(s_run.timeout)) {
        printf("[TEST] input-script: no file %s after %u ticks, going on\n", st.value,
               s_run.waited);
    } else {
        return;
    }
    fflush(stdout);
    s_run.waiting = false;
    advance();
}

// A waitev or pressuntil step for this tick; returns its buttons.
uint16_t wait_for_event(const input_script_step_rec& st) {
    uint16_t buttons = 0;
    if (!s_run.waiting) {
        s_run.waiting = true;
        s_run.wait_start_seq = event_seq();
        s_run.waited = 0;
        printf("[EVENT] script.wait=%s num=0 tick=%ld seq=%lu\n", st.key, tick_now(),
               static_cast<unsigned long>(s_run.wait_start_seq));
        fflush(stdout);
        if (st.kind == k_pressuntil)
            buttons |= st.buttons;
    }
    bool satisfied =
        st.value[0] ? event_matches(st.key, st.value) : event_seq_of(st.key) > s_run.wait_start_seq;
    if (satisfied) {
        printf("[EVENT] script.satisfied=%s num=%u tick=%ld seq=%lu\n", st.key, s_run.waited,
               tick_now(), static_cast<unsigned long>(event_seq()));
        fflush(stdout);
        s_run.waiting = false;
        advance();
        return buttons;
    }
    ++s_run.waited;
    if (st.kind == k_pressuntil && s_run.period != 0) {
        const uint32_t phase = s_run.waited % static_cast<uint32_t>(s_run.period);
        if (phase == 0)
            buttons |= st.buttons;
        else if (phase == static_cast<uint32_t>(s_run.period) / 2) {
            s_run.stick_x = s_run.period_stick_x;
            s_run.stick_y = s_run.period_stick_y;
        }
    }
    if (s_run.waited >= static_cast<uint32_t>(s_run.timeout)) {
        printf("[EVENT] script.timeout=%s num=%u tick=%ld seq=%lu\n", st.key, s_run.waited,
               tick_now(), static_cast<unsigned long>(event_seq()));
        fflush(stdout);
        s_run.waiting = false;
        advance();
    }
    return buttons;
}
} // namespace

extern "C" int input_script_parse(const char* text) {
    if (!text)
        text = "";
    printf("[TEST] input-script armed: %s\n", text);
    const char* p = text;
    std::string skipped; // segments without ':', quoted
    while (*p && s_run.count < INPUT_SCRIPT_MAX_STEPS) {
        const char* end = strchr(p, ';');
        size_t n = end ? static_cast<size_t>(end - p) : strlen(p);
        const void* colon = memchr(p, ':', n);
        if (colon) {
            size_t k = static_cast<const char*>(colon) - p;
            if (parse_step(span{p, k}, span{p + k + 1, n - k - 1}, &s_steps[s_run.count]))
                ++s_run.count;
        } else if (n > 0) {
            skipped += (skipped.empty() ? "'" : ", '") + std::string(p, n) + "'";
        }
        p = end ? end + 1 : p + n;
        if (!end)
            break;
    }
    // A full table drops the rest of the text: say so, once for this script.
    if (s_run.count == INPUT_SCRIPT_MAX_STEPS && p[strspn(p, ";")]) {
        printf("[TEST] input-script: more than %d steps -- the rest of the script is ignored\n",
               INPUT_SCRIPT_MAX_STEPS);
    }
    s_run.current = 0;
    s_run.remaining = 0;
    s_run.waiting = false;
    s_run.active = s_run.count > 0;
    if (skipped.empty())
        printf("[TEST] input-script: parsed %d step(s)\n", s_run.count);
    else
        printf("[TEST] input-script: parsed %d step(s); skipped, having no ':': %s\n",
               s_run.count, skipped.c_str());
    fflush(stdout);
    return s_run.count;
}

extern "C" uint16_t input_script_step(void) {
    s_run.stick_x = s_run.stick_y = 0;
    uint16_t buttons = 0;
    while (s_run.active && s_run.current < s_run.count) {
        const input_script_step_rec& st = s_steps[s_run.current];
        if (st.kind == k_wait) {
            if (s_run.remaining == 0) {
                s_run.remaining = st.ticks;
                if (s_run.remaining == 0) {
                    advance();
                    continue;
                }
            }
            if (--s_run.remaining == 0)
                advance();
            break;
        }
        if (st.kind == k_press) {
            buttons |= st.buttons;
        } else if (st.kind == k_stick) {
            s_run.stick_x = st.stick_x;
            s_run.stick_y = st.stick_y;
        } else if (st.kind == k_period) {
            s_run.period = st.ticks;
        } else if (st.kind == k_periodstick) {
            s_run.period_stick_x = st.stick_x;
            s_run.period_stick_y = st.stick_y;
        } else if (st.kind == k_timeout) {
            s_run.timeout = st.ticks;
        } else if (st.kind == k_waitfile) {
            wait_for_file(st);
            break;
        } else if (st.kind == k_stop) {
            printf("[TEST] input-script: stopping the program at tick %ld\n", tick_now());
            fflush(stdout);
            raise(SIGSTOP);
            printf("[TEST] input-script: continued\n");
            fflush(stdout);
        } else {
            buttons |= wait_for_event(st);
            break;
        }
        advance();
    }
    if (s_run.active && s_run.current >= s_run.count) {
        s_run.active = false;
        printf("[TEST] input-script: complete\n");
        fflush(stdout);
    }
    return buttons;
}

extern "C" void input_script_stick(int8_t* x, int8_t* y) {
    if (x)
        *x = s_run.stick_x;
    if (y)
        *y = s_run.stick_y;
}

extern "C" size_t input_script_state_bytes(void) {
    return sizeof s_steps + sizeof s_run;
}

extern "C" void input_script_state_copy_out(void* to) {
    memcpy(to, s_steps, sizeof s_steps);
    memcpy(static_cast<char*>(to) + sizeof s_steps, &s_run, sizeof s_run);
}

extern "C" void input_script_state_copy_in(const void* from) {
    memcpy(s_steps, from, sizeof s_steps);
    memcpy(&s_run, static_cast<const char*>(from) + sizeof s_steps, sizeof s_run);
}

extern "C" void input_script_reset_for_test(void) {
    memset(s_steps, 0, sizeof s_steps);
    s_run = input_script_state{0, 0, 0, false, 0, 0, false, 0, 0, 60, 5400, 0, 0};
}

// Tick rate and pacing. The deadline advances by exactly one period per tick, so a
// boundary that arrives late (up to four periods) runs the following ticks back to
// back until the game is on schedule again; later than that, the schedule restarts.
#include "runtime/frame/tick_pacing.h"

#include "features/features.h"
#include "runtime/config/config.h"
#include "runtime/host/env.h"
#include "runtime/host/host.h"
#include "runtime/host/host_section.h"
#include "runtime/frame/run_state.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int64_t kMs = 1000000;
constexpr int64_t kSpinWindow = 2 * kMs;
constexpr int64_t kRateWindow = 5000 * kMs;
constexpr int kCatchUpPeriods = 4;

int64_t host_now(void) {
    return host_monotonic_ns();
}
void host_sleep(int64_t ns) {
    host_sleep_ns(ns);
}
void host_spin(void) {
    __builtin_ia32_pause();
}
int host_present(int64_t deadline, int64_t period) {
    return jbx_fi_present_interpolated(deadline, period);
}

// Pacing belongs to the port: a save-state restore never rewinds it.
struct pacing_state {
    double rate{-1.0}; // < 0 not chosen, 0 free-run
    int64_t period{};
    int64_t deadline{};
    int64_t slack_last{}, slack_min{}, slack_max{}, slack_sum{};
    int32_t slack_count{}, slack_starved{};
    int64_t late_last{}, late_max{}, late_sum{};
    int32_t late_count{};
    int64_t sum_game{}, sum_endframe{}, sum_ui{}, sum_seal{}, sum_vipost{};
    int32_t phase_count{};
    int64_t prev_end{};
    int64_t tick_window_start{};
    uint32_t tick_window_ticks{};
    int64_t present_window_start{};
    int32_t present_window_ends{};
    bool switches_read{};
    bool tickrate_env{}, presentrate_env{};
};

JBX_HOST_DATA pacing_state s_pace;
JBX_HOST_DATA tick_clock_ops s_clock = {host_now, host_sleep, host_spin, host_present};

int64_t sat_add(int64_t a, int64_t b) {
    int64_t r;
    return __builtin_add_overflow(a, b, &r) ? INT64_MAX : r;
}

void read_switches() {
    if (!s_pace.switches_read) {
        s_pace.switches_read = true;
        s_pace.tickrate_env = jbx_env_switch("JBX_TICK_RATE_LOG");
        s_pace.presentrate_env = jbx_env_switch("JBX_PRESENT_RATE_LOG");
    }
}

bool tickrate_on() {
    read_switches();
    return jbx_lever_value(JBX_LEVER_TICKRATELOG, s_pace.tickrate_env) != 0;
}

bool presentrate_on() {
    read_switches();
    return jbx_lever_value(JBX_LEVER_PRESENTRATELOG, s_pace.presentrate_env) != 0;
}

void clear_stats() {
    s_pace.slack_last = s_pace.slack_min = s_pace.slack_max = s_pace.slack_sum = 0;
    s_pace.slack_count = s_pace.slack_starved = 0;
    s_pace.late_last = s_pace.late_max = s_pace.late_sum = 0;
    s_pace.late_count = 0;
    s_pace.sum_game = s_pace.sum_endframe = s_pace.sum_ui = s_pace.sum_seal = s_pace.sum_vipost = 0;
    s_pace.phase_count = 0;
}

void print_disabled(const char* why) {
    printf("[JBX-TICK] tick throttle DISABLED (%s) -- free-run timing (paced only by vsync, which "
           "automation also defaults off)\n",
           why);
    fflush(stdout);
}

void ensure_chosen() {
    if (s_pace.rate < 0)
        tick_hz_init();
}

void record_slack(int64_t slack) {
    s_pace.slack_last = slack;
    if (s_pace.slack_count == 0 || slack < s_pace.slack_min)
        s_pace.slack_min = slack;
    if (s_pace.slack_count == 0 || slack > s_pace.slack_max)
        s_pace.slack_max = slack;
    s_pace.slack_sum = sat_add(s_pace.slack_sum, slack);
    ++s_pace.slack_count;
    if (slack <= kSpinWindow)
        ++s_pace.slack_starved;
}

void record_late(int64_t late) {
    s_pace.late_last = late;
    if (s_pace.late_count == 0 || late > s_pace.late_max)
        s_pace.late_max = late;
    s_pace.late_sum = sat_add(s_pace.late_sum, late);
    ++s_pace.late_count;
}

void add_phase(int64_t* sum, int64_t from, int64_t to) {
    if (from > 0 && to > 0 && to - from > 0)
        *sum = sat_add(*sum, to - from);
}

double ms(int64_t ns) {
    return static_cast<double>(ns) / 1e6;
}

} // namespace

extern "C" void tick_hz_init(void) {
    const char* text = jbx_env_text("JBX_TICK_HZ");
    double rate;
    if (text) {
        char* end = nullptr;
        errno = 0;
        rate = strtod(text, &end);
        bool invalid = errno == ERANGE || end == text || *end != '\0' || !std::isfinite(rate) ||
                       rate < 0 || rate > 1000 || (rate != 0 && rate < 0.01);
        if (invalid) {
            printf("[JBX-TICK] JBX_TICK_HZ='%s' is invalid (expected 0 or %.2f..%.0f) -- using the "
                   "default %g Hz\n",
                   text, 0.01, 1000.0, 60.0);
            rate = 60;
        } else if (rate == 0) {
            s_pace.rate = 0;
            s_pace.period = 0;
            s_pace.deadline = 0;
            print_disabled("JBX_TICK_HZ=0");
            return;
        }
    } else {
        rate = config_tick_hz();
        if (!(rate > 0)) {
            s_pace.rate = 0;
            s_pace.period = 0;
            s_pace.deadline = 0;
            print_disabled("automation default; JBX_TICK_HZ=60 forces real-time");
            return;
        }
    }
    s_pace.rate = rate;
    s_pace.period = static_cast<int64_t>(1e9 / rate + 0.5);
    s_pace.deadline = 0;
    bool raised = timer_resolution_raise();
    printf("[JBX-TICK] tick throttle active: %.3f Hz (period %.3f ms, timebase %lld ns/s, "
           "timeBeginPeriod(1) %s) -- JBX_TICK_HZ overrides, 0 disables\n",
           rate, 1000.0 / rate, 1000000000LL,
           raised ? "ok" : "UNAVAILABLE (coarser sleeps, longer spin tail)");
    fflush(stdout);
}

extern "C" void tick_hz_env_reset(void) {
    if (jbx_env_text("JBX_TICK_HZ"))
        return;
    s_pace.rate = -1.0;
    s_pace.period = 0;
    s_pace.deadline = 0;
}

extern "C" bool tick_throttle_active(void) {
    ensure_chosen();
    return s_pace.rate > 0;
}

extern "C" void tick_rate_get(double* rate_hz, int64_t* period_ns) {
    if (rate_hz)
        *rate_hz = s_pace.rate > 0 ? s_pace.rate : 0.0;
    if (period_ns)
        *period_ns = s_pace.period;
}

extern "C" void tick_deadline_exhausted(void) {
    fprintf(stderr, "[JBX-TICK] monotonic deadline range exhausted -- disabling throttle safely\n");
    s_pace.rate = 0;
    s_pace.deadline = 0;
}

extern "C" void tick_pace(void) {
    ensure_chosen();
    if (!(s_pace.rate > 0))
        return;
    const int64_t period = s_pace.period;
    int64_t now = s_clock.now_ns();
    if (now < 0 || period <= 0)
        return tick_deadline_exhausted();
    if (s_pace.deadline == 0) {
        if (__builtin_add_overflow(now, period, &s_pace.deadline))
            return tick_deadline_exhausted();
        return;
    }
    if (s_pace.deadline < 0 || __builtin_add_overflow(s_pace.deadline, period, &s_pace.deadline))
        return tick_deadline_exhausted();
    int64_t behind;
    if (!__builtin_sub_overflow(now, s_pace.deadline, &behind) && behind > 0 &&
        behind > kCatchUpPeriods * period) {
        if (__builtin_add_overflow(now, period, &s_pace.deadline))
            return tick_deadline_exhausted();
        return;
    }
    const int64_t deadline = s_pace.deadline;
    record_slack(deadline > now ? deadline - now : 0);
    bool declined = false;
    for (;;) {
        now = s_clock.now_ns();
        if (now < 0)
            return tick_deadline_exhausted();
        int64_t remaining = deadline - now;
        if (remaining <= 0) {
            record_late(now - deadline);
            return;
        }
        if (remaining > kSpinWindow && !declined) {
            int r = s_clock.present_interpolated(deadline, period);
            if (r == 0)
                declined = true;
            else if (r < 0)
                s_clock.sleep_ns(0);
            continue;
        }
        if (remaining > kSpinWindow) {
            s_clock.sleep_ns(remaining - kSpinWindow);
            continue;
        }
        s_clock.spin();
    }
}

extern "C" bool tick_present_rate_on(void) {
    return presentrate_on();
}

extern "C" bool tick_phase_stamps_wanted(void) {
    return tickrate_on() || jbx_stat_anything_visible();
}

extern "C" void tick_phase_add(const tick_phase_stamps* st) {
    if (!st)
        return;
    add_phase(&s_pace.sum_game, s_pace.prev_end, st->start);
    add_phase(&s_pace.sum_endframe, st->start, st->after_end);
    add_phase(&s_pace.sum_ui, st->before_ui, st->before_end);
    add_phase(&s_pace.sum_seal, st->after_end, st->after_seal);
    add_phase(&s_pace.sum_vipost, st->before_events, st->end);
    if (st->start > 0)
        ++s_pace.phase_count;
    s_pace.prev_end = st->end;
}

extern "C" void tick_last_late_slack(int64_t* late_ns, int64_t* slack_ns) {
    if (late_ns)
        *late_ns = s_pace.late_last;
    if (slack_ns)
        *slack_ns = s_pace.slack_last;
}

extern "C" void tick_rate_lines(void) {
    if (tickrate_on()) {
        int64_t now = s_clock.now_ns();
        if (s_pace.tick_window_start == 0) {
            s_pace.tick_window_start = now;
            s_pace.tick_window_ticks = jbx_tick_count;
        } else if (now - s_pace.tick_window_start >= kRateWindow) {
            double window = static_cast<double>(now - s_pace.tick_window_start) / 1e9;
            long ticks = static_cast<long>(jbx_tick_count - s_pace.tick_window_ticks);
            int32_t pc = s_pace.phase_count ? s_pace.phase_count : 1;
            fprintf(stderr,
                    "[JBX-TICKRATE] window=%.2fs ticks=%ld rate=%.3f ticks/s late(max=%.3fms "
                    "avg=%.3fms n=%ld) idle-slack(min=%.3fms avg=%.3fms max=%.3fms "
                    "starved=%ld/%ld) phase-avg-ms(game=%.3f endframe=%.3f seal=%.3f vipost=%.3f "
                    "n=%ld) tick=%ld\n",
                    window, ticks, ticks / window, ms(s_pace.late_max),
                    s_pace.late_count ? ms(s_pace.late_sum) / s_pace.late_count : 0.0,
                    static_cast<long>(s_pace.late_count), ms(s_pace.slack_min),
                    s_pace.slack_count ? ms(s_pace.slack_sum) / s_pace.slack_count : 0.0,
                    ms(s_pace.slack_max), static_cast<long>(s_pace.slack_starved),
                    static_cast<long>(s_pace.slack_count), ms(s_pace.sum_game) / pc,
                    ms(s_pace.sum_endframe) / pc, ms(s_pace.sum_seal) / pc,
                    ms(s_pace.sum_vipost) / pc, static_cast<long>(s_pace.phase_count),
                    static_cast<long>(jbx_tick_count));
            clear_stats();
            s_pace.tick_window_start = now;
            s_pace.tick_window_ticks = jbx_tick_count;
        }
    }
    if (presentrate_on()) {
        int64_t now = s_clock.now_ns();
        int32_t begun, ended;
        frame_counts_get(&begun, &ended);
        if (s_pace.present_window_start == 0) {
            s_pace.present_window_start = now;
            s_pace.present_window_ends = ended;
        } else if (now - s_pace.present_window_start >= kRateWindow) {
            double window = static_cast<double>(now - s_pace.present_window_start) / 1e9;
            long presents = static_cast<long>(ended - s_pace.present_window_ends);
            fprintf(stderr,
                    "[JBX-PRESENTRATE] window=%.2fs presents=%ld rate=%.3f presents/s (cum: "
                    "begin-frames=%ld end-frames=%ld ticks=%ld)\n",
                    window, presents, presents / window, static_cast<long>(begun),
                    static_cast<long>(ended), static_cast<long>(jbx_tick_count));
            s_pace.present_window_start = now;
            s_pace.present_window_ends = ended;
        }
    }
}

extern "C" void tick_pacing_set_clock(const tick_clock_ops* ops) {
    s_clock = ops ? *ops : tick_clock_ops{host_now, host_sleep, host_spin, host_present};
}

extern "C" void tick_pacing_reset_for_test(void) {
    s_pace = pacing_state{};
}

// OS time: 40.5 MHz ticks since 2000-01-01 00:00:00 local time. It starts at the
// wall-clock time and then follows the monotonic clock only, so changing the system
// clock while the game runs never moves it. JBX_CLOCK_START gives a fixed start instead,
// and the clock then runs with the game's ticks: the game seeds its random numbers from
// this clock, so a scripted run plays the same way every time.
#include "runtime/frame/run_state.h"
#include "runtime/host/env.h"
#include "runtime/host/host.h"
#include "runtime/host/host_section.h"
#include "src/null/sdk_shim_log.h"
#include "src/null/shims_manual.h"

#include <cstdio>

extern "C" {
uint32_t os_bus_clock;
uint32_t os_core_clock;
}

namespace {
int64_t s_epoch;
bool s_epoch_latched;
// The clock's kind is the process's own: a save-state restore leaves it alone.
struct tick_clock_state {
    bool on, seen;
    uint32_t tick;
    int64_t since_ns, last;
};
JBX_HOST_BSS tick_clock_state s_tc;

// Days since 1970-01-01 of a proleptic Gregorian date.
int64_t days_from_civil(int64_t y, unsigned m, unsigned d) {
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

void civil_from_days(int64_t z, int64_t* y, unsigned* m, unsigned* d) {
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    *d = doy - (153 * mp + 2) / 5 + 1;
    *m = mp < 10 ? mp + 3 : mp - 9;
    *y = static_cast<int64_t>(yoe) + era * 400 + (*m <= 2);
}

int64_t floor_div(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

// A 60th of a second a game tick, the same for every read within a tick: a tick's reads
// must not depend on how often a wait polled the clock before them. A tick that has lasted
// a second of real time lets the clock run on from there, so that a wait polling it for a
// time-out without yielding still ends.
int64_t tick_clock_ticks() {
    constexpr int64_t kStallNs = 1000000000;
    const uint32_t tick = jbx_tick_count;
    const int64_t now = host_monotonic_ns();
    if (!s_tc.seen || tick != s_tc.tick) {
        s_tc.seen = true;
        s_tc.tick = tick;
        s_tc.since_ns = now;
    }
    int64_t t = static_cast<int64_t>(tick) * (OS_TIMER_CLOCK / 60);
    const int64_t stalled = now - s_tc.since_ns - kStallNs;
    if (stalled > 0)
        t += stalled / 1000 * OS_TIMER_CLOCK / 1000000;
    if (t < s_tc.last)
        t = s_tc.last; // never backwards after a stall
    s_tc.last = t;
    return t;
}

int64_t monotonic_ticks() {
    if (s_tc.on)
        return tick_clock_ticks();
    int64_t ns = host_monotonic_ns();
    if (ns < 0)
        ns = 0;
    return (ns / 1000000000) * OS_TIMER_CLOCK + (ns % 1000000000) * OS_TIMER_CLOCK / 1000000000;
}

const int64_t kEpoch2000Days = days_from_civil(2000, 1, 1);
} // namespace

extern "C" void os_clock_init(void) {
    os_bus_clock = 162000000;
    os_core_clock = 486000000;
}

extern "C" int os_clock_start_parse(const char* text, int64_t* ticks) {
    int year, month, day, hour, minute, second, used = 0;
    if (!text || std::sscanf(text, "%4d-%2d-%2dT%2d:%2d:%2d%n", &year, &month, &day, &hour,
                             &minute, &second, &used) != 6 || text[used] != '\0')
        return 0;
    static const int kDays[12] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    if (year < 1 || month < 1 || month > 12 || day < 1 || day > kDays[month - 1] ||
        (month == 2 && day == 29 && !leap) || hour > 23 || minute > 59 || second > 59)
        return 0;
    const int64_t days = days_from_civil(year, static_cast<unsigned>(month),
                                         static_cast<unsigned>(day)) - kEpoch2000Days;
    if (ticks)
        *ticks = (days * 86400 + hour * 3600 + minute * 60 + second) * int64_t{OS_TIMER_CLOCK};
    return 1;
}

extern "C" void os_time_tick_clock_start(int64_t start) {
    s_tc = {true, false, 0, 0, 0};
    s_epoch = start - static_cast<int64_t>(jbx_tick_count) * (OS_TIMER_CLOCK / 60);
    s_epoch_latched = true;
}

extern "C" int64_t os_time_base(void) {
    if (!s_epoch_latched) {
        int64_t start;
        if (const char* text = jbx_env_text("JBX_CLOCK_START")) {
            if (os_clock_start_parse(text, &start)) {
                os_time_tick_clock_start(start);
                return monotonic_ticks() + s_epoch;
            }
            std::printf("[CLOCK] JBX_CLOCK_START=%s is not YYYY-MM-DDThh:mm:ss: the wall "
                        "clock stands\n", text);
        }
        host_local_time_t lt;
        host_local_time(&lt);
        int64_t days = days_from_civil(lt.year, lt.month, lt.day) - kEpoch2000Days;
        int64_t secs = days * 86400 + lt.hour * 3600 + lt.minute * 60 + lt.second;
        int64_t wall_ticks = secs * OS_TIMER_CLOCK + static_cast<int64_t>(lt.millisecond) * 40500;
        s_epoch = wall_ticks - monotonic_ticks();
        s_epoch_latched = true;
    }
    return monotonic_ticks() + s_epoch;
}

extern "C" int64_t os_time_now(void) { return os_time_base(); }

extern "C" int64_t OSGetTime(void) {
    SDK_SHIM_ONCE("OS", "OSGetTime");
    return os_time_base();
}

extern "C" int64_t OSGetTick(void) {
    SDK_SHIM_ONCE("OS", "OSGetTick");
    return os_time_base();
}

extern "C" int os_time_rebase(int64_t target, int64_t* epoch_out) {
    int64_t epoch;
    if (__builtin_sub_overflow(target, monotonic_ticks(), &epoch))
        return 0;
    if (epoch_out)
        *epoch_out = epoch;
    return 1;
}

extern "C" void os_time_base_set(int64_t epoch) {
    s_epoch = epoch;
    s_epoch_latched = true;
}

extern "C" void OSTicksToCalendarTime(int64_t ticks, sdk_calendar_time* out) {
    SDK_SHIM_ONCE("OS", "OSTicksToCalendarTime");
    if (!out)
        return;
    int64_t secs = floor_div(ticks, OS_TIMER_CLOCK);
    // The remainder taken directly: secs * clock can leave 64 bits for ticks near the ends.
    int64_t sub = ticks % OS_TIMER_CLOCK;
    if (sub < 0)
        sub += OS_TIMER_CLOCK;
    out->msec = static_cast<int32_t>(sub / 40500);
    out->usec = static_cast<int32_t>((sub % 40500) * 2 / 81); // / 40.5
    int64_t days = floor_div(secs, 86400);
    int64_t day_secs = secs - days * 86400;
    out->hour = static_cast<int32_t>(day_secs / 3600);
    out->min = static_cast<int32_t>(day_secs % 3600 / 60);
    out->sec = static_cast<int32_t>(day_secs % 60);
    out->wday = static_cast<int32_t>(((days + 6) % 7 + 7) % 7); // 2000-01-01 was a Saturday
    int64_t y;
    unsigned m, d;
    civil_from_days(days + kEpoch2000Days, &y, &m, &d);
    out->year = static_cast<int32_t>(y);
    out->mon = static_cast<int32_t>(m - 1);
    out->mday = static_cast<int32_t>(d);
    static const int kDaysBefore[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
    bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    out->yday = kDaysBefore[m - 1] + static_cast<int32_t>(d) - 1 + (leap && m >= 3 ? 1 : 0);
}

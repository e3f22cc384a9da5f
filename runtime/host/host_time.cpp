// Clocks and sleeps.
#include "runtime/host/host.h"
#include "runtime/host/host_section.h"

#include <ctime>
#include <sched.h>

namespace {
JBX_HOST_BSS bool s_timer_tried;
JBX_HOST_BSS bool s_timer_raised;
} // namespace

// Linux timers already have sub-millisecond resolution; there is nothing to raise and
// nothing to undo at exit, so the answer is "raised" once asked.
extern "C" bool timer_resolution_raise(void) {
    if (!s_timer_tried) {
        s_timer_tried = true;
        s_timer_raised = true;
    }
    return s_timer_raised;
}

extern "C" int64_t host_monotonic_ns(void) {
    timespec ts;
    if (clock_gettime(CLOCK_MONOTONIC, &ts) != 0)
        return -1;
    return static_cast<int64_t>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

extern "C" void host_sleep_ns(int64_t ns) {
    int64_t ms = ns > 0 ? ns / 1000000 : 0;
    if (ms == 0) {
        sched_yield();
        return;
    }
    timespec ts{static_cast<time_t>(ms / 1000), static_cast<long>((ms % 1000) * 1000000)};
    while (nanosleep(&ts, &ts) != 0) {
    }
}

extern "C" void host_local_time(host_local_time_t* out) {
    if (!out)
        return;
    timespec ts;
    clock_gettime(CLOCK_REALTIME, &ts);
    time_t secs = ts.tv_sec;
    tm local;
    localtime_r(&secs, &local);
    out->year = static_cast<uint32_t>(local.tm_year + 1900);
    out->month = static_cast<uint32_t>(local.tm_mon + 1);
    out->day = static_cast<uint32_t>(local.tm_mday);
    out->hour = static_cast<uint32_t>(local.tm_hour);
    out->minute = static_cast<uint32_t>(local.tm_min);
    out->second = static_cast<uint32_t>(local.tm_sec > 59 ? 59 : local.tm_sec);
    out->millisecond = static_cast<uint32_t>(ts.tv_nsec / 1000000);
}

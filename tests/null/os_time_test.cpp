#include "runtime/frame/run_state.h"
#include "runtime/host/host.h"
#include "src/null/shims_manual.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <time.h>

namespace {
sdk_calendar_time cal(int64_t ticks) {
    sdk_calendar_time t{};
    OSTicksToCalendarTime(ticks, &t);
    return t;
}

int64_t ticks_of_days(int64_t days) { return days * 86400 * int64_t{OS_TIMER_CLOCK}; }
} // namespace

TEST(OsTime, EpochIsSaturdayMillennium) {
    sdk_calendar_time t = cal(0);
    EXPECT_EQ(t.year, 2000);
    EXPECT_EQ(t.mon, 0);
    EXPECT_EQ(t.mday, 1);
    EXPECT_EQ(t.hour, 0);
    EXPECT_EQ(t.min, 0);
    EXPECT_EQ(t.sec, 0);
    EXPECT_EQ(t.wday, 6);
    EXPECT_EQ(t.yday, 0);
    EXPECT_EQ(t.msec, 0);
    EXPECT_EQ(t.usec, 0);
}

// A save's time comes from the card: any 64-bit value gives fields within their ranges.
TEST(OsTime, TicksAtTheEndsOfTheRangeGiveFieldsInRange) {
    for (int64_t ticks : {INT64_MIN, INT64_MIN + 1, INT64_MAX, INT64_MAX - 1}) {
        sdk_calendar_time t = cal(ticks);
        EXPECT_TRUE(t.msec >= 0 && t.msec <= 999 && t.usec >= 0 && t.usec <= 999) << ticks;
        EXPECT_TRUE(t.sec >= 0 && t.sec <= 59 && t.min >= 0 && t.min <= 59) << ticks;
        EXPECT_TRUE(t.hour >= 0 && t.hour <= 23 && t.wday >= 0 && t.wday <= 6) << ticks;
        EXPECT_TRUE(t.mon >= 0 && t.mon <= 11 && t.mday >= 1 && t.mday <= 31) << ticks;
    }
    EXPECT_LT(cal(INT64_MIN).year, 2000);
    EXPECT_GT(cal(INT64_MAX).year, 2000);
}

TEST(OsTime, OneTickBeforeEpochRoundsDown) {
    sdk_calendar_time t = cal(-1);
    EXPECT_EQ(t.year, 1999);
    EXPECT_EQ(t.mon, 11);
    EXPECT_EQ(t.mday, 31);
    EXPECT_EQ(t.hour, 23);
    EXPECT_EQ(t.min, 59);
    EXPECT_EQ(t.sec, 59);
    EXPECT_EQ(t.msec, 999);
    EXPECT_EQ(t.usec, 999);
    EXPECT_EQ(t.wday, 5);
    EXPECT_EQ(t.yday, 364);
}

TEST(OsTime, DayOfYearAcrossLeapRules) {
    struct {
        int64_t days_since_2000;
        int year, mon, mday, yday;
    } cases[] = {
        {60, 2000, 2, 1, 60},      // 2000-03-01, leap year (divisible by 400)
        {36584, 2100, 2, 1, 59},   // 2100-03-01, not a leap year (divisible by 100)
        {1520, 2004, 1, 29, 59},   // 2004-02-29
        {366, 2001, 0, 1, 0},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.days_since_2000);
        sdk_calendar_time t = cal(ticks_of_days(c.days_since_2000) + 12 * 3600 * int64_t{OS_TIMER_CLOCK});
        EXPECT_EQ(t.year, c.year);
        EXPECT_EQ(t.mon, c.mon);
        EXPECT_EQ(t.mday, c.mday);
        EXPECT_EQ(t.yday, c.yday);
        EXPECT_EQ(t.hour, 12);
    }
}

TEST(OsTime, SubSecondFields) {
    // 1.5 s + 40.5 ticks (one microsecond)
    sdk_calendar_time t = cal(OS_TIMER_CLOCK + OS_TIMER_CLOCK / 2 + 41);
    EXPECT_EQ(t.sec, 1);
    EXPECT_EQ(t.msec, 500);
    EXPECT_EQ(t.usec, 1);
}

TEST(OsTime, FollowsMonotonicClockAndRebases) {
    int64_t a = os_time_base();
    timespec ts{0, 50 * 1000 * 1000};
    nanosleep(&ts, nullptr);
    int64_t b = os_time_base();
    double ms = static_cast<double>(b - a) / double{OS_TIMER_CLOCK} * 1000.0;
    EXPECT_GE(ms, 49.0);
    EXPECT_LT(ms, 1000.0);

    // Re-basing makes OS time equal the target now; it only moves with the monotonic clock.
    int64_t epoch = 0;
    ASSERT_EQ(os_time_rebase(int64_t{OS_TIMER_CLOCK} * 1000, &epoch), 1);
    os_time_base_set(epoch);
    int64_t now = os_time_now();
    EXPECT_GE(now, int64_t{OS_TIMER_CLOCK} * 1000);
    EXPECT_LT(now, int64_t{OS_TIMER_CLOCK} * 1001);
    EXPECT_EQ(os_time_rebase(INT64_MIN, &epoch), 0);
}

TEST(OsTime, StartsAtLocalWallClock) {
    // A fresh process latches the epoch from the local calendar time.
    EXPECT_EXIT(
        {
            time_t now = time(nullptr);
            tm lt;
            localtime_r(&now, &lt);
            sdk_calendar_time t{};
            OSTicksToCalendarTime(OSGetTime(), &t);
            bool ok = t.year == lt.tm_year + 1900 && t.mon == lt.tm_mon && t.mday == lt.tm_mday;
            exit(ok ? 0 : 3);
        },
        testing::ExitedWithCode(0), "");
}

TEST(OsClock, Rates) {
    os_clock_init();
    EXPECT_EQ(os_bus_clock, 162000000u);
    EXPECT_EQ(os_core_clock, 486000000u);
}

TEST(OsTime, ClockStartTexts) {
    const int64_t day = 86400 * int64_t{OS_TIMER_CLOCK};
    struct {
        const char* text;
        bool ok;
        int64_t ticks;
    } cases[] = {
        {"2000-01-01T00:00:00", true, 0},
        {"2000-01-02T01:02:03", true, day + 3723 * int64_t{OS_TIMER_CLOCK}},
        {"1999-12-31T23:59:59", true, -int64_t{OS_TIMER_CLOCK}},
        {"2004-02-29T00:00:00", true, 1520 * day},
        {"2100-02-29T00:00:00", false, 0},
        {"2026-13-01T00:00:00", false, 0},
        {"2026-12-31T24:00:00", false, 0},
        {"2026-12-31 12:00:00", false, 0},
        {"2026-12-31T12:00:00x", false, 0},
        {"", false, 0},
    };
    for (const auto& c : cases) {
        int64_t ticks = -7;
        EXPECT_EQ(os_clock_start_parse(c.text, &ticks), c.ok ? 1 : 0) << c.text;
        if (c.ok) {
            EXPECT_EQ(ticks, c.ticks) << c.text;
        }
    }
}

// From a fixed start the clock counts game ticks, the same for every read within a tick.
TEST(OsTime, AFixedStartRunsWithTheGameTicks) {
    const uint32_t saved = jbx_tick_count;
    const int64_t start = 1000 * int64_t{OS_TIMER_CLOCK};
    jbx_tick_count = 5;
    os_time_tick_clock_start(start);
    EXPECT_EQ(OSGetTime(), start);
    EXPECT_EQ(OSGetTick(), start);
    jbx_tick_count = 8;
    EXPECT_EQ(OSGetTick(), start + 3 * (OS_TIMER_CLOCK / 60));
    jbx_tick_count = 8 + 60;
    EXPECT_EQ(OSGetTime(), start + 63 * (OS_TIMER_CLOCK / 60));
    sdk_calendar_time t{};
    OSTicksToCalendarTime(OSGetTime(), &t);
    EXPECT_EQ(t.sec, 41); // 1000 s + 63 ticks
    EXPECT_EQ(t.min, 16);
    jbx_tick_count = saved;
}

// A wait that polls the clock for a time-out without yielding still sees it run.
TEST(OsTime, ATickLongerThanASecondLetsTheClockRunOn) {
    const uint32_t saved = jbx_tick_count;
    os_time_tick_clock_start(0);
    const int64_t first = OSGetTime();
    int64_t now = first;
    for (int i = 0; i < 30 && now - first < OS_TIMER_CLOCK / 10; ++i) {
        host_sleep_ns(100000000);
        now = OSGetTime();
    }
    EXPECT_GE(now - first, OS_TIMER_CLOCK / 10);
    jbx_tick_count = saved + 1; // the next tick never reads earlier
    EXPECT_GE(OSGetTime(), now);
    jbx_tick_count = saved;
}

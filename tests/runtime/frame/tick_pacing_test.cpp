#include "runtime/frame/run_state.h"
#include "runtime/frame/tick_pacing.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <string>

using testing::internal::CaptureStderr;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStderr;
using testing::internal::GetCapturedStdout;

namespace {

// A clock that only moves when pacing waits, sleeps, spins or presents.
struct fake_clock {
    int64_t now = 1000000000;
    int sleeps = 0, spins = 0, presents = 0;
    int64_t slept = 0;
    int present_result = 0;      // what the interpolation answers
    int64_t present_cost = 0;    // how long one interpolated present takes
} g_clock;

int64_t fake_now() { return g_clock.now; }
void fake_sleep(int64_t ns) {
    ++g_clock.sleeps;
    // Host sleeps are whole milliseconds; a zero sleep still yields for a moment.
    int64_t whole_ms = ns / 1000000 * 1000000;
    g_clock.slept += whole_ms;
    g_clock.now += whole_ms > 0 ? whole_ms : 50000;
}
void fake_spin() {
    ++g_clock.spins;
    g_clock.now += 100000;
}
int fake_present(int64_t, int64_t) {
    ++g_clock.presents;
    g_clock.now += g_clock.present_cost;
    return g_clock.present_result;
}

} // namespace

class TickPacing : public testing::Test {
  protected:
    void SetUp() override {
        g_clock = fake_clock{};
        tick_pacing_reset_for_test();
        tick_clock_ops ops{fake_now, fake_sleep, fake_spin, fake_present};
        tick_pacing_set_clock(&ops);
        unsetenv("JBX_TICK_HZ");
        unsetenv("JBX_TICK_RATE_LOG");
        unsetenv("JBX_PRESENT_RATE_LOG");
    }
    void TearDown() override {
        tick_pacing_set_clock(nullptr);
        tick_pacing_reset_for_test();
    }
    std::string choose(const char* hz) {
        if (hz)
            setenv("JBX_TICK_HZ", hz, 1);
        else
            unsetenv("JBX_TICK_HZ");
        tick_pacing_reset_for_test();
        CaptureStdout();
        tick_hz_init();
        return GetCapturedStdout();
    }
    int64_t period() {
        int64_t p;
        tick_rate_get(nullptr, &p);
        return p;
    }
    // One boundary in which the game took `work` ns; returns the ns pacing waited.
    int64_t tick(int64_t work) {
        g_clock.now += work;
        int64_t before = g_clock.now;
        tick_pace();
        return g_clock.now - before;
    }
};

TEST_F(TickPacing, RateChoice) {
    struct {
        const char* env;
        const char* line;
        double rate;
    } cases[] = {
        {"0", "tick throttle DISABLED (JBX_TICK_HZ=0) -- free-run timing", 0},
        {"0.005", "JBX_TICK_HZ='0.005' is invalid (expected 0 or 0.01..1000) -- using the default 60 Hz", 60},
        {"1001", "JBX_TICK_HZ='1001' is invalid", 60},
        {"-1", "JBX_TICK_HZ='-1' is invalid", 60},
        {"60x", "JBX_TICK_HZ='60x' is invalid", 60},
        {"inf", "JBX_TICK_HZ='inf' is invalid", 60},
        {"0.01", "tick throttle active: 0.010 Hz (period 100000.000 ms", 0.01},
        {"1000", "tick throttle active: 1000.000 Hz (period 1.000 ms, timebase 1000000000 ns/s, "
                 "timeBeginPeriod(1) ok) -- JBX_TICK_HZ overrides, 0 disables", 1000},
        {nullptr, "tick throttle DISABLED (automation default; JBX_TICK_HZ=60 forces real-time)", 0},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.env ? c.env : "(unset)");
        std::string out = choose(c.env);
        EXPECT_NE(out.find(c.line), std::string::npos) << out;
        double rate;
        tick_rate_get(&rate, nullptr);
        EXPECT_DOUBLE_EQ(rate, c.rate);
        EXPECT_EQ(tick_throttle_active(), c.rate > 0);
    }
    choose("60");
    EXPECT_EQ(period(), 16666667);
}

TEST_F(TickPacing, HoldsFixedRate) {
    choose("60");
    const int64_t p = period();
    EXPECT_EQ(tick(0), 0); // the first tick starts the schedule: its deadline ends the tick
    EXPECT_GT(tick(0), p); // the next boundary waits for the end of the tick after it
    for (int i = 0; i < 5; ++i) {
        // Each tick ends within the spin tail of its deadline, one period apart.
        int64_t waited = tick(4000000);
        EXPECT_GE(waited, p - 4000000 - 200000);
        EXPECT_LE(waited, p - 4000000 + 200000);
    }
    EXPECT_GT(g_clock.sleeps, 0);
    EXPECT_GT(g_clock.spins, 0);
}

TEST_F(TickPacing, CatchesUpAfterShortLatenessAndResetsAfterLong) {
    choose("60");
    const int64_t p = period();
    tick(0);
    tick(0);
    // Three periods late: no wait now, and the game runs back to back until on time.
    EXPECT_EQ(tick(3 * p), 0);
    EXPECT_EQ(tick(0), 0);
    EXPECT_EQ(tick(0), 0);
    EXPECT_GT(tick(0), 0);
    // Five periods past the new deadline: the schedule restarts with the current tick
    // ending one period from now, so the next boundary waits for the tick after it.
    EXPECT_EQ(tick(6 * p), 0);
    int64_t waited = tick(0);
    EXPECT_GE(waited, 2 * p);
    EXPECT_LT(waited, 2 * p + 200000);
}

TEST_F(TickPacing, InterpolatedPresentsFillTheWait) {
    choose("60");
    g_clock.present_result = 1;
    g_clock.present_cost = 4000000;
    tick(0);
    g_clock.presents = 0;
    tick(0);
    EXPECT_GE(g_clock.presents, 3); // several presents within one wait
    // Declining stops further asks for this wait: then it sleeps.
    g_clock.present_result = 0;
    g_clock.presents = 0;
    g_clock.sleeps = 0;
    tick(0);
    EXPECT_EQ(g_clock.presents, 1);
    EXPECT_GT(g_clock.sleeps, 0);
}

TEST_F(TickPacing, FailuresTurnPacingOff) {
    choose("60");
    tick(0);
    g_clock.now = -5; // a failing clock
    CaptureStderr();
    tick_pace();
    EXPECT_NE(GetCapturedStderr().find(
                  "[JBX-TICK] monotonic deadline range exhausted -- disabling throttle safely\n"),
              std::string::npos);
    EXPECT_FALSE(tick_throttle_active());
    // The settings window can ask for a new choice.
    setenv("JBX_TICK_HZ", "30", 1);
    tick_hz_env_reset(); // the environment pins the rate: nothing happens
    EXPECT_FALSE(tick_throttle_active());
    unsetenv("JBX_TICK_HZ");
    tick_hz_env_reset();
    CaptureStdout();
    EXPECT_FALSE(tick_throttle_active()); // chosen again from the configuration: free-run
    GetCapturedStdout();
}

TEST_F(TickPacing, RateLinesEveryFiveSeconds) {
    setenv("JBX_TICK_RATE_LOG", "1", 1);
    setenv("JBX_PRESENT_RATE_LOG", "yes", 1);
    choose("60");
    CaptureStderr();
    tick_rate_lines(); // the first check only starts the windows
    EXPECT_EQ(GetCapturedStderr(), "");
    const int64_t start = g_clock.now;
    std::string err;
    int ticks = 0;
    while (err.empty() && ticks < 1000) {
        tick(1000000);
        ++jbx_tick_count;
        ++ticks;
        frame_counts_bump(1, 1);
        tick_phase_stamps st{g_clock.now, 0, 0, g_clock.now + 1000, 0, 0, g_clock.now + 3000};
        tick_phase_add(&st);
        CaptureStderr();
        tick_rate_lines();
        err = GetCapturedStderr();
    }
    EXPECT_GE(g_clock.now - start, 5000000000LL);
    EXPECT_LT(g_clock.now - start, 5000000000LL + period() * 2);
    EXPECT_NEAR(ticks, 300, 2);
    const std::string n = std::to_string(ticks);
    EXPECT_NE(err.find("[JBX-TICKRATE] window=5.0"), std::string::npos) << err;
    EXPECT_NE(err.find(" ticks=" + n + " rate=59."), std::string::npos) << err;
    // The first paced tick only starts the schedule, so it records no slack.
    const std::string waits = std::to_string(ticks - 1);
    EXPECT_NE(err.find("starved=0/" + waits + ") phase-avg-ms(game="), std::string::npos) << err;
    EXPECT_NE(err.find("endframe=0.001 seal=0.000 vipost=0.000 n=" + n + ") tick="), std::string::npos) << err;
    EXPECT_NE(err.find("[JBX-PRESENTRATE] window=5.0"), std::string::npos) << err;
    EXPECT_NE(err.find(" presents=" + n + " rate="), std::string::npos) << err;
    // The statistics start afresh with the next window.
    CaptureStderr();
    tick(1000000);
    tick_rate_lines();
    EXPECT_EQ(GetCapturedStderr(), "");
}

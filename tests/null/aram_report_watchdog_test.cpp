#include "runtime/frame/event_log.h"
#include "runtime/memory/game_memory.h"
#include "runtime/frame/run_state.h"
#include "src/null/shims_manual.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

using testing::internal::CaptureStderr;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStderr;
using testing::internal::GetCapturedStdout;

namespace {
// Game-owned memory: the image's writable data.
unsigned char g_main_memory[256];
uint32_t g_callback_request;
int g_callback_calls;

void on_done(uint32_t request) {
    g_callback_request = request;
    ++g_callback_calls;
}
} // namespace

TEST(Aram, RoundTripThroughFakeBuffer) {
    for (int i = 0; i < 64; ++i)
        g_main_memory[i] = static_cast<unsigned char>(i + 1);
    g_callback_calls = 0;
    ARQPostRequest(reinterpret_cast<ARQRequest*>(g_main_memory + 200), 0, 0, 0,
                   addr32(g_main_memory), 0x1000, 64, on_done);
    EXPECT_EQ(g_callback_calls, 1);
    EXPECT_EQ(g_callback_request, addr32(g_main_memory + 200));
    memset(g_main_memory, 0, 64);
    ARQPostRequest(nullptr, 0, 1, 0, 0x1000, addr32(g_main_memory), 64, on_done);
    EXPECT_EQ(g_callback_calls, 2);
    for (int i = 0; i < 64; ++i)
        EXPECT_EQ(g_main_memory[i], i + 1);
    uint32_t size = 0;
    EXPECT_NE(aram_fake_buffer(&size), nullptr);
    EXPECT_EQ(size, 16777216u);
}

TEST(Aram, OutOfBoundsAndForeignMemoryDroppedButCompleted) {
    struct {
        uint32_t type, source, dest, length;
    } cases[] = {
        {1, 16777200, addr32(g_main_memory), 32}, // ARAM side past the end
        {0, addr32(g_main_memory), 16777216, 1},  // ARAM side starts at the end
        {1, 0, 0x1000, 16},                       // main memory the game does not own
        {0, 0xFFFFFFF0u, 0, 32},                  // main-memory side wraps
        {2, 0, addr32(g_main_memory), 16},        // unknown type
    };
    for (auto& c : cases) {
        g_callback_calls = 0;
        CaptureStderr();
        ARQPostRequest(nullptr, 0, c.type, 0, c.source, c.dest, c.length, on_done);
        std::string err = GetCapturedStderr();
        EXPECT_NE(err.find("out of the fake 16777216-byte ARAM's bounds -- dropping this transfer"),
                  std::string::npos)
            << err;
        EXPECT_EQ(g_callback_calls, 1);
    }
}

// A line the classifier knows, padded to length characters with its newline.
std::string setup_end_line(size_t length) {
    std::string line = "objman>ObjectSetup end";
    line += std::string(length - line.size() - 1, 'x');
    return line + "\n";
}

TEST(Report, ClassifiesLinesUpTo511CharactersAndPrintsLongerOnesWhole) {
    for (size_t length : {511u, 512u, 513u}) {
        SCOPED_TRACE(length);
        event_log_reset_for_test();
        std::string line = setup_end_line(length);
        CaptureStdout();
        sdk_report_printf("%s", line.c_str());
        std::string out = GetCapturedStdout();
        ASSERT_EQ(out.substr(0, line.size()), line);
        if (length == 511) {
            // The report reaches the event log: its event is printed and kept.
            EXPECT_EQ(event_seq(), 1u);
            EXPECT_EQ(event_seq_of("ovl.setup_end"), 1u);
            EXPECT_NE(out.find("[EVENT] ovl.setup_end"), std::string::npos) << out;
        } else {
            EXPECT_EQ(out, line);
            EXPECT_EQ(event_seq(), 0u);
        }
    }
    // Arguments are formatted again for the long line, not cut.
    CaptureStdout();
    sdk_report_printf("%s|%d\n", std::string(600, 'y').c_str(), 7);
    EXPECT_EQ(GetCapturedStdout(), std::string(600, 'y') + "|7\n");
    event_log_reset_for_test();
}

TEST(Report, SaturationReportsStopAfterEight) {
    CaptureStderr();
    for (int i = 0; i < 9; ++i)
        hwcast_saturation_report(1e20f, i == 0 ? nullptr : "site.c:1");
    std::string err = GetCapturedStderr();
    EXPECT_NE(err.find("[HWCAST] fctiwz saturation #1: <unknown site> converted 1e+20"),
              std::string::npos);
    EXPECT_NE(err.find("#8: site.c:1"), std::string::npos);
    EXPECT_NE(err.find("[HWCAST] further saturation reports suppressed\n"), std::string::npos);
    EXPECT_EQ(err.find("#9"), std::string::npos);
}

TEST(TickWatchdog, BudgetReachedAtLimit) {
    jbx_tick_count = 0;
    jbx_no_budget = 0;
    jbx_tick_budget = 3;
    EXPECT_FALSE(vi_tick_watchdog());
    EXPECT_FALSE(vi_tick_watchdog());
    EXPECT_TRUE(vi_tick_watchdog());
    EXPECT_EQ(vi_retrace_count(), 3u);
    jbx_no_budget = 1;
    EXPECT_FALSE(vi_tick_watchdog());
}

TEST(TickWatchdog, WorkingSetCapEndsRunAtTick600) {
    // Half a megabyte: any process is over it.
    setenv("JBX_RSS_CAP_MB", "0.5", 1);
    jbx_no_budget = 1;
    jbx_tick_count = 598;
    EXPECT_FALSE(vi_tick_watchdog()); // 599: not checked
    EXPECT_EXIT(vi_tick_watchdog(), testing::ExitedWithCode(1),
                "\\[RSS-WATCHDOG\\] FATAL: working set [0-9.]+ MB exceeded the 0\\.5 MB cap "
                "\\(tick=600\\) -- aborting loudly");
    unsetenv("JBX_RSS_CAP_MB");
}

TEST(TickWatchdog, BadCapValuesFallBackTo4096) {
    for (const char* bad : {"12abc", "-5", "0", "inf", "nan", ""}) {
        SCOPED_TRACE(bad);
        setenv("JBX_RSS_CAP_MB", bad, 1);
        jbx_no_budget = 1;
        jbx_tick_count = 599;
        EXPECT_FALSE(vi_tick_watchdog()); // a test process is far below 4096 MB
    }
    unsetenv("JBX_RSS_CAP_MB");
}

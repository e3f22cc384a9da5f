#include "runtime/host/host.h"

#include <atomic>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

namespace {
std::atomic<int> g_thread_value;
void thread_body(void* arg) { g_thread_value = *static_cast<int*>(arg); }
} // namespace

TEST(HostClock, MonotonicAndSleepGranularity) {
    int64_t a = host_monotonic_ns();
    host_sleep_ns(999999); // below a millisecond: only yields
    int64_t b = host_monotonic_ns();
    EXPECT_GE(b, a);
    host_sleep_ns(2000000);
    int64_t c = host_monotonic_ns();
    EXPECT_GE(c - b, 2000000);
    EXPECT_TRUE(timer_resolution_raise());
    EXPECT_TRUE(timer_resolution_raise());
}

TEST(HostClock, LocalTimeFieldsInRange) {
    host_local_time_t t{};
    host_local_time(&t);
    EXPECT_GE(t.year, 2020u);
    EXPECT_GE(t.month, 1u);
    EXPECT_LE(t.month, 12u);
    EXPECT_GE(t.day, 1u);
    EXPECT_LE(t.day, 31u);
    EXPECT_LE(t.hour, 23u);
    EXPECT_LE(t.minute, 59u);
    EXPECT_LE(t.second, 59u);
    EXPECT_LE(t.millisecond, 999u);
}

TEST(HostProcess, MutexIsRecursiveAndThreadsRun) {
    host_mutex_t m;
    host_mutex_init(&m);
    host_mutex_lock(&m);
    host_mutex_lock(&m);
    host_mutex_unlock(&m);
    host_mutex_unlock(&m);

    static int value = 7;
    g_thread_value = 0;
    ASSERT_EQ(host_thread_start(thread_body, &value), 0);
    for (int i = 0; i < 2000 && g_thread_value != 7; ++i)
        usleep(1000);
    EXPECT_EQ(g_thread_value, 7);
    EXPECT_EQ(host_pid(), getpid());
    EXPECT_GT(host_working_set_bytes(), 1u << 20);
}

TEST(HostSymbolize, NamesOwnFunctions) {
    char buf[512];
    int n = host_symbolize(reinterpret_cast<const void*>(&host_symbolize), buf, sizeof buf);
    EXPECT_GT(n, 0);
    EXPECT_EQ(std::string(buf).rfind("host_symbolize+0x0", 0), 0u) << buf;
    host_symbolize(reinterpret_cast<const char*>(&host_symbolize) + 5, buf, sizeof buf);
    EXPECT_EQ(std::string(buf), "host_symbolize+0x5");
    host_symbolize(reinterpret_cast<const void*>(0x1234), buf, sizeof buf);
    EXPECT_EQ(std::string(buf).rfind("<no symbol for ", 0), 0u) << buf;
    EXPECT_EQ(host_symbolize(nullptr, buf, 0), 0);
}

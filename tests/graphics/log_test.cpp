#include "graphics/log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Delivered {
    uint32_t level;
    std::string module, message;
};
std::vector<Delivered> g_delivered;

void capture(uint32_t level, const char* module, const char* message, size_t length) {
    g_delivered.push_back({level, module, std::string(message, length)});
}

// Counts how often it is formatted, to prove that filtered messages cost no formatting.
struct Counted {
    int* count;
};

class LogSink : public ::testing::Test {
  protected:
    void SetUp() override {
        g_delivered.clear();
        prism::set_log_callback(capture);
        prism::set_log_level(0);
    }
    void TearDown() override {
        prism::set_log_callback(nullptr);
        prism::set_log_level(0);
    }
};

} // namespace

template <> struct fmt::formatter<Counted> : fmt::formatter<int> {
    auto format(const Counted& c, format_context& ctx) const {
        ++*c.count;
        return fmt::formatter<int>::format(*c.count, ctx);
    }
};

TEST_F(LogSink, LevelFilterSkipsFormattingAndDelivery) {
    static constexpr prism::LogModule Log("prism::gfx");
    prism::set_log_level(1);
    int formatted = 0;
    Log.report(prism::LOG_DEBUG, "debug {}", Counted{&formatted});
    EXPECT_EQ(formatted, 0);
    EXPECT_TRUE(g_delivered.empty());
    Log.report(prism::LOG_INFO, "info {}", Counted{&formatted});
    EXPECT_EQ(formatted, 1);
    ASSERT_EQ(g_delivered.size(), 1u);
    EXPECT_EQ(g_delivered[0].level, 1u);
    EXPECT_EQ(g_delivered[0].module, "prism::gfx");
    EXPECT_EQ(g_delivered[0].message, "info 1");
}

TEST_F(LogSink, ArgumentsFormatAsFmtDoes) {
    static constexpr prism::LogModule Log("prism::gx");
    const char text[] = {'a', 'b', 0, 'c'};
    Log.report(prism::LOG_ERROR, "{} {} {} {} {}", 7u, 0.5f, true, "z",
               prism::StringView{text, prism::StringView::kNullTerminated});
    Log.report(prism::LOG_ERROR, "[{}][{}]", prism::StringView{nullptr, SIZE_MAX},
               prism::StringView{text, 4});
    ASSERT_EQ(g_delivered.size(), 2u);
    EXPECT_EQ(g_delivered[0].message, "7 0.5 true z ab");
    EXPECT_EQ(g_delivered[1].message, std::string("[][ab\0c]", 8));
}

TEST_F(LogSink, MessagesAreNeverFormatStrings) {
    prism::log_sink(2, nullptr, "{} {:x} %s", 10);
    ASSERT_EQ(g_delivered.size(), 1u);
    EXPECT_EQ(g_delivered[0].module, "");
    EXPECT_EQ(g_delivered[0].message, "{} {:x} %s");
}

TEST(LogSinkStderr, PrintsLevelModuleAndMessageLines) {
    prism::set_log_callback(nullptr);
    prism::set_log_level(0);
    static constexpr prism::LogModule Log("prism::window");
    testing::internal::CaptureStderr();
    Log.warn("Failed to set window title: {}", "no window");
    prism::log_sink(7, "prism", "odd", 3);
    std::string out = testing::internal::GetCapturedStderr();
    EXPECT_EQ(out, "[warning] [prism::window] Failed to set window title: no window\n"
                   "[unknown] [prism] odd\n");
}

TEST(LogSinkDeathTest, FatalAbortsEvenWhenFiltered) {
    static constexpr prism::LogModule Log("prism");
    EXPECT_DEATH(
        {
            prism::set_log_callback(nullptr);
            prism::set_log_level(5);
            Log.fatal("never printed {}", 1);
        },
        "^$");
    EXPECT_DEATH(
        {
            prism::set_log_callback(nullptr);
            prism::set_log_level(0);
            Log.fatal("device lost: {}", "gone");
        },
        "\\[fatal\\] \\[prism\\] device lost: gone");
}

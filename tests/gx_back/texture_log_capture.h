// Captures the graphics layer's log lines for a test and restores the sink after it.
#pragma once

#include "graphics/log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace gx_texture_test {

struct LogLine {
    uint32_t level;
    std::string module, text;
};

inline std::vector<LogLine>& captured() {
    static std::vector<LogLine> lines;
    return lines;
}

inline void capture(uint32_t level, const char* module, const char* message, size_t length) {
    captured().push_back({level, module ? module : "", std::string(message, length)});
}

class LogCapture : public ::testing::Test {
  protected:
    void SetUp() override {
        captured().clear();
        prism::set_log_callback(capture);
        prism::set_log_level(0);
    }
    void TearDown() override { prism::set_log_callback(nullptr); }
    static std::vector<std::string> warnings() {
        std::vector<std::string> out;
        for (const LogLine& l : captured())
            if (l.level == prism::LOG_WARNING)
                out.push_back(l.text);
        return out;
    }
};

} // namespace gx_texture_test

// Collects the graphics layer's messages of one log module as "level: message" lines.
#pragma once

#include "graphics/log.h"

#include <algorithm>
#include <string>
#include <vector>

namespace jbx_test {

class LogCapture {
  public:
    // Installs the sink at the debug level; one capture at a time.
    explicit LogCapture(std::string module) {
        module_name() = std::move(module);
        lines().clear();
        prism::set_log_callback(capture);
        prism::set_log_level(0);
    }
    ~LogCapture() { prism::set_log_callback(nullptr); }

    static void clear() { lines().clear(); }
    static bool empty() { return lines().empty(); }
    static bool has(const std::string& line) {
        return std::find(lines().begin(), lines().end(), line) != lines().end();
    }
    // Lines holding `part` anywhere.
    static int count(const std::string& part) {
        return static_cast<int>(std::count_if(lines().begin(), lines().end(), [&](const auto& l) {
            return l.find(part) != std::string::npos;
        }));
    }
    static bool contains(const std::string& part) { return count(part) > 0; }
    static std::string text() {
        std::string all;
        for (const std::string& l : lines())
            all += l + "\n";
        return all;
    }

  private:
    static std::string& module_name() {
        static std::string m;
        return m;
    }
    static std::vector<std::string>& lines() {
        static std::vector<std::string> l;
        return l;
    }
    static void capture(uint32_t level, const char* module, const char* message, size_t length) {
        if (module_name() == module)
            lines().push_back(std::string(prism::log_level_name(level)) + ": " +
                              std::string(message, length));
    }
};

} // namespace jbx_test

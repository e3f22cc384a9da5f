// Named log modules of the graphics layer and the one sink every message reaches.
//
// Each source file of the layer declares one static `prism::LogModule`. A message is
// filtered by level before anything is formatted, formatted with fmt's "{}"
// placeholders, and handed to `prism::log_sink`, which calls the host's callback or
// prints "[level] [module] message" to standard error.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include <fmt/format.h>

extern "C" {
typedef void (*prism_log_callback)(uint32_t level, const char* module, const char* message,
                                   size_t length);
// Changes the minimum level that is reported (0 debug .. 4 fatal).
void prism_set_log_level(int32_t level);
}

namespace prism {

enum LogLevel : uint32_t {
    LOG_DEBUG = 0,
    LOG_INFO = 1,
    LOG_WARNING = 2,
    LOG_ERROR = 3,
    LOG_FATAL = 4,
};

// "debug" .. "fatal"; any other value is "unknown".
const char* log_level_name(uint32_t level);

// The sink's configuration: the host's callback (null prints to standard error) and
// the minimum level. Any thread may log while these are read.
void set_log_callback(prism_log_callback callback);
void set_log_level(int32_t level);
int32_t log_level();

// Runs before a fatal report aborts; a hook that does not return (a test harness that
// throws or jumps) keeps the process alive. Null restores the plain abort.
using FatalHook = void (*)();
void set_fatal_hook(FatalHook hook);

// Delivers one formatted message. The text is not terminated; a null module name is
// passed on as an empty one.
void log_sink(uint32_t level, const char* module, const char* message, size_t length);

// A (data, length) text as WebGPU hands it over: a length with all bits set means the
// text ends at its first zero byte, and a null pointer with that length is empty.
struct StringView {
    const char* data;
    size_t length;
    static constexpr size_t kNullTerminated = SIZE_MAX;
    std::string_view view() const;
};

class LogModule {
  public:
    constexpr explicit LogModule(const char* name) : m_name(name) {}
    const char* name() const { return m_name; }

    bool enabled(uint32_t level) const { return static_cast<int64_t>(level) >= log_level(); }

    template <typename... Args>
    void report(uint32_t level, fmt::format_string<Args...> format, Args&&... args) const {
        if (!enabled(level))
            return;
        deliver(level, static_cast<fmt::string_view>(format), fmt::make_format_args(args...));
    }

    template <typename... Args>
    void debug(fmt::format_string<Args...> format, Args&&... args) const {
        report(LOG_DEBUG, format, std::forward<Args>(args)...);
    }
    template <typename... Args>
    void info(fmt::format_string<Args...> format, Args&&... args) const {
        report(LOG_INFO, format, std::forward<Args>(args)...);
    }
    template <typename... Args>
    void warn(fmt::format_string<Args...> format, Args&&... args) const {
        report(LOG_WARNING, format, std::forward<Args>(args)...);
    }
    template <typename... Args>
    void error(fmt::format_string<Args...> format, Args&&... args) const {
        report(LOG_ERROR, format, std::forward<Args>(args)...);
    }

    // Reports at level 4 (filtered only when the level is set above 4), then aborts.
    template <typename... Args>
    [[noreturn]] void fatal(fmt::format_string<Args...> format, Args&&... args) const {
        report(LOG_FATAL, format, std::forward<Args>(args)...);
        abort_now();
    }

  private:
    void deliver(uint32_t level, fmt::string_view format, fmt::format_args args) const;
    [[noreturn]] static void abort_now();
    const char* m_name;
};

} // namespace prism

template <> struct fmt::formatter<prism::StringView> : fmt::formatter<std::string_view> {
    auto format(const prism::StringView& text, format_context& ctx) const {
        return fmt::formatter<std::string_view>::format(text.view(), ctx);
    }
};

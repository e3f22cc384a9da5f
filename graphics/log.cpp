#include "graphics/log.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

namespace prism {
namespace {
// Any thread may log while the host changes these: plain atomics, no lock.
std::atomic<prism_log_callback> g_callback{nullptr};
std::atomic<int32_t> g_level{0};
std::atomic<FatalHook> g_fatal_hook{nullptr};
} // namespace

const char* log_level_name(uint32_t level) {
    switch (level) {
    case LOG_DEBUG:
        return "debug";
    case LOG_INFO:
        return "info";
    case LOG_WARNING:
        return "warning";
    case LOG_ERROR:
        return "error";
    case LOG_FATAL:
        return "fatal";
    default:
        return "unknown";
    }
}

void set_log_callback(prism_log_callback callback) {
    g_callback.store(callback, std::memory_order_release);
}

void set_log_level(int32_t level) {
    g_level.store(level, std::memory_order_relaxed);
}

int32_t log_level() {
    return g_level.load(std::memory_order_relaxed);
}

std::string_view StringView::view() const {
    if (length == kNullTerminated)
        return data ? std::string_view(data) : std::string_view();
    if (!data)
        return {};
    return std::string_view(data, length);
}

void log_sink(uint32_t level, const char* module, const char* message, size_t length) {
    if (!module)
        module = "";
    if (!message)
        length = 0;
    if (prism_log_callback callback = g_callback.load(std::memory_order_acquire)) {
        callback(level, module, message ? message : "", length);
        return;
    }
    // One write per line, so lines from several threads never interleave.
    fmt::memory_buffer line;
    fmt::format_to(std::back_inserter(line), "[{}] [{}] {}\n", log_level_name(level), module,
                   std::string_view(message ? message : "", length));
    const char* p = line.data();
    size_t left = line.size();
    while (left > 0) {
        ssize_t n = ::write(STDERR_FILENO, p, left);
        if (n <= 0)
            break;
        p += n;
        left -= static_cast<size_t>(n);
    }
}

void LogModule::deliver(uint32_t level, fmt::string_view format, fmt::format_args args) const {
    fmt::memory_buffer text;
    fmt::vformat_to(std::back_inserter(text), format, args);
    log_sink(level, m_name, text.data(), text.size());
}

void set_fatal_hook(FatalHook hook) {
    g_fatal_hook.store(hook, std::memory_order_release);
}

void LogModule::abort_now() {
    if (FatalHook hook = g_fatal_hook.load(std::memory_order_acquire))
        hook();
    std::abort();
}

} // namespace prism

extern "C" void prism_set_log_level(int32_t level) {
    prism::set_log_level(level);
}

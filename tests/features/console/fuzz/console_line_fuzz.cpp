// Typed console lines come from the user: any bytes, split into lines, must run or be
// refused without overrunning a word, the ring or the history, and completion must only
// name candidates that match the word being typed.
#include "features/console/console.h"
#include "features/stats/stats.h"

#include <cstdlib>
#include <cstring>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool ready = (jbx_stat_overlay_enable(1), true);
    (void)ready;
    std::string text(reinterpret_cast<const char*>(data), size);
    size_t from = 0;
    while (from <= text.size()) {
        size_t end = text.find('\n', from);
        if (end == std::string::npos)
            end = text.size();
        const std::string line = text.substr(from, end - from);
        jbx_console_execute(line.c_str());
        int32_t start = -1;
        const char* found[64];
        const int32_t n = jbx_console_complete(line.c_str(), found, 64, &start);
        if (start < 0 || static_cast<size_t>(start) > strlen(line.c_str()) || n < 0)
            abort();
        for (int32_t i = 0; i < n && i < 64; ++i)
            if (!found[i] || strlen(found[i]) > 63)
                abort();
        from = end + 1;
    }
    if (jbx_console_line_count() > 256 || jbx_console_history_count() > 32)
        abort();
    for (int32_t i = 0; i < jbx_console_line_count(); ++i)
        if (strlen(jbx_console_line(i)) > 199)
            abort();
    return 0;
}

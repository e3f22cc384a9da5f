// The game's report output, which also feeds the automation event log.
#include "runtime/frame/event_log.h"
#include "src/null/shims_manual.h"

#include <cstdarg>
#include <cstdio>

namespace {
uint32_t s_report_count;
}

extern "C" uint32_t sdk_report_count(void) {
    return s_report_count;
}

extern "C" int sdk_report_printf(const char* fmt, ...) {
    ++s_report_count;
    char buf[512];
    va_list ap;
    va_start(ap, fmt);
    va_list again;
    va_copy(again, ap);
    int n = vsnprintf(buf, sizeof buf, fmt, ap);
    va_end(ap);
    if (n < 0 || n >= static_cast<int>(sizeof buf)) {
        // Never truncate: an over-long line goes out whole and skips the event log.
        vfprintf(stdout, fmt, again);
    } else {
        fputs(buf, stdout);
        event_classify_report(buf);
    }
    va_end(again);
    return fflush(stdout);
}

namespace {
long s_saturation_count;
}

extern "C" void hwcast_saturation_report(float value, const char* site) {
    ++s_saturation_count;
    if (s_saturation_count <= 8) {
        fprintf(stderr,
                "[HWCAST] fctiwz saturation #%ld: %s converted %g (hardware would saturate; the "
                "input is degenerate)\n",
                s_saturation_count, site ? site : "<unknown site>", static_cast<double>(value));
        if (s_saturation_count == 8)
            fprintf(stderr, "[HWCAST] further saturation reports suppressed\n");
    }
    fflush(stderr);
}

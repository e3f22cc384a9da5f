// The console's output ring: the newest 256 lines, each cut to 199 characters.
#include "features/console/console.h"

#include <cstdarg>
#include <cstdint>
#include <cstdio>

namespace {
enum { kSlots = 256, kSlotBytes = 200 };
struct console_ring {
    char line[kSlots][kSlotBytes];
    int32_t head, count, total;
};
console_ring g_ring;
} // namespace

extern "C" void jbx_console_print(const char* fmt, ...) {
    if (!fmt)
        return;
    va_list ap;
    va_start(ap, fmt);
    vsnprintf(g_ring.line[g_ring.head], kSlotBytes, fmt, ap);
    va_end(ap);
    g_ring.head = (g_ring.head + 1) % kSlots;
    if (g_ring.count < kSlots)
        ++g_ring.count;
    ++g_ring.total;
}

extern "C" void jbx_console_clear(void) {
    g_ring.head = 0;
    g_ring.count = 0;
    ++g_ring.total;
}

extern "C" int32_t jbx_console_line_total(void) {
    return g_ring.total;
}
extern "C" int32_t jbx_console_line_count(void) {
    return g_ring.count;
}
extern "C" const char* jbx_console_line(int32_t i) {
    if (i < 0 || i >= g_ring.count)
        return nullptr;
    return g_ring.line[(g_ring.head - 1 - i + kSlots) % kSlots];
}

// Arguments the game passes are not trusted to fit the shadow's arrays: a call whose
// index would run past them is ignored, with one warning per call name.
#include "graphics/gx_front/gx_shadow.h"

#include "graphics/log.h"

#include <cstring>

namespace prism::gx {
namespace {
const LogModule Log("prism::gx");

constexpr int kNamesMax = 128;
const char* g_reported[kNamesMax];
int g_reported_count;

bool reported(const char* call) {
    for (int i = 0; i < g_reported_count; ++i)
        if (g_reported[i] == call || std::strcmp(g_reported[i], call) == 0)
            return true;
    return false;
}
} // namespace

bool report_out_of_range(const char* call, const char* argument, u32 value) {
    if (!reported(call)) {
        if (g_reported_count < kNamesMax)
            g_reported[g_reported_count++] = call;
        Log.warn("{}: {} {} is out of range, call ignored", call, argument, value);
    }
    return false;
}

} // namespace prism::gx

// Stand-in for the PAD layer until it is built: the injected state is only stored.
#include "devices/pad.h"

namespace {
PadStatus g_injected[4];
bool g_has[4];
} // namespace

extern "C" void pad_inject(int32_t port, const PadStatus* status) {
    if (port < 0 || port > 3 || !status)
        return;
    g_injected[port] = *status;
    g_injected[port].err = 0;
    g_has[port] = true;
}

extern "C" bool pad_injected_get(int32_t port, PadStatus* out) {
    if (port < 0 || port > 3 || !g_has[port])
        return false;
    if (out)
        *out = g_injected[port];
    return true;
}

// Stand-in for the PAD layer until it is built: no gamepads, so a port reads as
// connected only with the state injected for it; the rest answer "no controller".
#include "devices/pad.h"

#include <cstring>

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

extern "C" void PADInit(void) {}

extern "C" uint32_t read_pad_with_bindings(PadStatus pads[4]) {
    for (int p = 0; p < 4; ++p) {
        if (g_has[p]) {
            pads[p] = g_injected[p];
        } else {
            memset(&pads[p], 0, sizeof pads[p]);
            pads[p].err = PAD_ERR_NO_CONTROLLER;
        }
    }
    return 0;
}

extern "C" void pad_clamp_all(PadStatus*) {}

extern "C" int32_t pad_reset_ports(uint32_t) {
    return 1;
}

extern "C" void PADRumbleControl(int32_t, uint32_t) {}

// The stop signals are only noted in the handler; the frame boundary acts on them,
// where the program can shut down as it does when the window closes.
#include "runtime/host/stop_signals.h"

#include "runtime/host/host_section.h"

#include <csignal>

namespace {
// Port state: a save-state restore must not bring back or forget a pending stop.
JBX_HOST_BSS volatile sig_atomic_t s_pending;

void on_stop(int sig) {
    if (s_pending) {
        // The orderly end did not come in time: end now, as the signal would have.
        signal(sig, SIG_DFL);
        raise(sig);
        return;
    }
    s_pending = sig;
}
} // namespace

extern "C" void stop_signals_install(void) {
    struct sigaction sa {};
    sa.sa_handler = on_stop;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);
}

extern "C" int stop_signal_pending(void) {
    return s_pending;
}

extern "C" void stop_signals_reset_for_test(void) {
    s_pending = 0;
}

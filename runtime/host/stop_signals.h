// SIGINT and SIGTERM end the run at the next frame boundary through the same orderly
// shutdown as a closed window; a second one ends the process at once.
#pragma once

extern "C" {
void stop_signals_install(void);
// The first stop signal received and not yet acted on, or 0.
int stop_signal_pending(void);
// Tests: forgets a received signal.
void stop_signals_reset_for_test(void);
}

// The microphone and voice-recognition library.
#pragma once

extern "C" {
void KyMCInit(void);
// The microphone's per-retrace step, run by the pad read callback.
void KyMCAlarmSet(void);
}

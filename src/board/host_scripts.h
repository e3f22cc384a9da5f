// The host's last-five-turns event and scripted play, as the rest of the board calls them.
#pragma once

#include <cstdint>

extern "C" {
void tqLastFiveEvent(void);
void tqScriptInit(void);
void tqScriptStart(void);
// Sends a script event and waits for the answer; -1 when not scripted.
int32_t tqScriptSync(int32_t event);
int32_t tqScriptSkipped(void);
// The frame type of a window the host speaks.
int32_t tqHostVoiceGet(void);
}

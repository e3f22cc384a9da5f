// The microphone and voice-recognition library.
#pragma once

extern "C" {
void KyMCInit(void);
}

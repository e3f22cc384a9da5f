// Stand-in for the microphone library until it is built: no microphone.
#include "src/game/mic.h"

extern "C" void KyMCInit(void) {}
extern "C" void KyMCAlarmSet(void) {}

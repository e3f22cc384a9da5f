// Stand-in for the message windows until they are built: there are no windows.
#include "src/game/window.h"

extern "C" void KyWinSysInit(int32_t) {}
extern "C" void KyWinAllKill(void) {}

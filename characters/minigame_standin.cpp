// Stand-in for the minigame sequence until it is built: no sequence is ever busy.
#include "characters/minigame.h"

extern "C" void MgSeqExec(void) {}

// Stand-in for the effect sprites until they are built.
#include "src/game/esprite.h"

extern "C" void KyESprInit(void) {}

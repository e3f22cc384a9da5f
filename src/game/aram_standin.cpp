// Stand-in for the ARAM block manager until it is built.
#include "src/game/aram.h"

extern "C" void KyAramInit(void) {}

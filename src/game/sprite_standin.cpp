// Stand-in for the sprite system until it is built: there are no sprites.
#include "src/game/sprite.h"

extern "C" void KySprInit(void) {}
extern "C" void KySprOrderBuild(void) {}
extern "C" void KySprDrawSetup(void) {}
extern "C" void KySprLayerDraw(int32_t) {}
extern "C" void KySprExec(void) {}

extern "C" void KySprClose(void) {}
extern "C" void KySprPauseSet(int32_t) {}

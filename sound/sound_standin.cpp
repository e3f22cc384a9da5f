// Stand-in for the sound manager until it is built: nothing plays, so nothing finishes.
#include "sound/sound.h"

extern "C" void vrx_reap_finished(void) {}
extern "C" void vrx_tick(void) {}
extern "C" void KyAudInit(void) {}

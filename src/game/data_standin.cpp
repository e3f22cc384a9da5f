// Stand-in for the data loader until it is built: no archive is known yet.
#include "src/game/data.h"

extern "C" void KyDataInit(void) {}
extern "C" void KyDvdErrorCheck(void) {}

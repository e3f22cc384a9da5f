// Stand-in for the board models' effect records until they are built: no effect.
#include "src/board/events.h"

extern "C" {
void tqModelFxTv02Create(int16_t) {}
void tqModelFxTv02ParamSet(int16_t, int32_t, float, int32_t) {}
// No frozen picture: the board shows through behind the option menu.
void tqMenuCaptureCreate(void) {}
void tqMenuCaptureKill(void) {}
}

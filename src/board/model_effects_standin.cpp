// Stand-in for the board models' effect records until they are built: no effect, and the
// map view's overview draws nothing.
#include "src/board/events.h"
#include "src/board/mapview.h"

extern "C" {
void tqModelFxTv02Create(int16_t) {}
void tqModelFxTv02ParamSet(int16_t, int32_t, float, int32_t) {}
void tqMapViewDraw(KY3DMODEL*, Mtx34) {}
void tqMapViewPathDraw(void) {}
// No frozen picture: the board shows through behind the option menu.
void tqMenuCaptureCreate(void) {}
void tqMenuCaptureKill(void) {}
}

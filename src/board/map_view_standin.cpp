// Stand-in for the map view until it is built: there is none.
#include "src/board/events.h"

extern "C" {
void tqMapViewCreate(int32_t) {}
void tqMapViewKill(void) {}
void tqMapViewExec(int32_t, int32_t) {}
}

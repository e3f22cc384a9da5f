// Stand-in for the map view until it is built: there is none, and a pan moves the
// camera's focus to its end point at once.
#include "src/board/camera.h"
#include "src/board/events.h"

extern "C" {
void tqMapViewCreate(int32_t) {}
void tqMapViewKill(void) {}
void tqMapViewExec(int32_t, int32_t) {}
void tqMapViewPan(const Vec3*, const Vec3* to, int16_t) {
    tqCameraFocusPointSet(to);
}
}

// Stand-in for the board camera and the board model table until they are built: one
// record with the camera's defaults that nothing drives, and no models.
#include "src/board/camera.h"

namespace {
tqCameraWork s_camera;

void defaults(tqCameraWork* c) {
    *c = {};
    c->mask = 3;
    c->fov = 30.0f;
    c->near = 100.0f;
    c->far = 20000.0f;
    c->aspect = 1.2f;
    c->vpW = 640.0f;
    c->vpH = 480.0f;
    c->vpFar = 1.0f;
    c->up = {0.0f, 1.0f, 0.0f};
    c->rot[0] = -35.0f;
    c->distance = 2400.0f;
    c->ease = 0.15f;
    c->moveLen = -1;
}
} // namespace

extern "C" {
void tqCameraInit(void) {
    defaults(&s_camera);
}
tqCameraWork* tqCameraGet(void) {
    return &s_camera;
}
void tqCameraZoomSet(float distance) {
    s_camera.distance = distance;
}
void tqCameraRotSet(float x, float y) {
    s_camera.rot[0] = x;
    s_camera.rot[1] = y;
}
void tqCameraTargetSet(float x, float y, float z) {
    s_camera.target = {x, y, z};
    s_camera.focusNum = 0;
}
void tqCameraFollowSet(int32_t on) {
    s_camera.flags = static_cast<uint8_t>(on ? s_camera.flags | 2 : s_camera.flags & ~2);
}
void tqCameraMoveFinish(void) {}

void tqModelInit(void) {}
void tqModelKillAll(void) {}
}

// Stand-in for the host's last-five-turns event and scripted play until they are built:
// the event returns at once, no script runs, no host appears.
#include "src/board/host_scripts.h"

extern "C" {
void tqLastFiveEvent(void) {}
void tqScriptInit(void) {}
void tqScriptStart(void) {}
int32_t tqScriptSync(int32_t) {
    return -1;
}
int32_t tqScriptSkipped(void) {
    return 0;
}
int32_t tqHostVoiceGet(void) {
    return 255;
}
OMOBJECT* tqHostCreate(const Vec3*, const uint8_t*, int32_t, int32_t, int32_t) {
    return nullptr;
}
int16_t tqHostModelGet(OMOBJECT*) {
    return -1;
}
void tqHostHide(OMOBJECT*) {}
void tqHostStateSet(OMOBJECT*, int32_t) {}
void tqHostMotionSet(OMOBJECT*, int32_t, int32_t) {}
}

// Stand-in for player turns, the game start, junctions, gates and fades until they are
// built: every turn and every show returns at once, no wipe runs.
#include "src/board/turns.h"

#include "src/board/camera.h"

extern "C" {
void tqGameStart(void) {}
void tqPlayerTurnAll(int32_t) {}
void tqPlayerTurnSolo(int32_t) {}
void tqPlayerStepHookSet(tqPlayerTurnHook) {}
void tqPlayerMoveHookSet(tqPlayerTurnHook) {}
void tqJunctionInit(void) {}
uint32_t tqJunctionFlagMaskGet(void) {
    return 0xA020;
}
uint32_t tqJunctionAttrMaskGet(void) {
    return 0;
}
void tqGateInit(void) {}
void tqGateCreateAll(void) {}
void tqGateKillAll(void) {}
void tqWipeWait(void) {}
void tqFadeIn(void) {}
void tqFadeOut(void) {}
void tqWhiteOut(void) {}
void tqDissolveOut(void) {}
void tqDissolveIn(void) {}
void tqWhiteIn(void) {}
// The default pose: the board camera's own.
float tqOrderZoomGet(void) {
    return tqCameraZoomGet();
}
void tqOrderRotGet(float* out) {
    tqCameraRotGet(out);
}
void tqOrderTargetGet(Vec3* out) {
    tqCameraTargetGet(out);
}
}

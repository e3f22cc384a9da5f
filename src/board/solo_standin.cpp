// Stand-in for the single-player board mode until it is built.
#include "src/board/events.h"

extern "C" {
void tqSoloSetup(int32_t, int32_t, int32_t) {}
void tqSoloCreate(void) {}
void tqSoloKill(void) {}
int32_t tqSoloTurnExec(int32_t) {
    return 1;
}
// Nothing suggested.
int32_t tqSoloEventNotify(int32_t, int32_t) {
    return -1;
}
void tqSoloSpaceEvent(int32_t, int32_t) {}
void tqSoloGameOver(void) {}
int32_t tqSoloCharGet(void) {
    return -1;
}
int32_t tqSoloMgCheck(int32_t) {
    return 0;
}
int32_t tqSoloMgCount(void) {
    return 0;
}
void tqSoloResult(int32_t) {}
}

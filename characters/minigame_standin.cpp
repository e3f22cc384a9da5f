// Stand-in for the minigame sequence until it is built: no sequence is ever busy.
#include "characters/minigame.h"

extern "C" void MgSeqExec(void) {}

extern "C" {
int32_t MgPauseFlag;
void MgSeqKillAll(void) {}
void MgSeqAnimClear(void) {}
void ActorReset(void) {}
void ActorFree(void) {}
void CharModelKill(int32_t) {}
int32_t MgNoToIndex(int32_t) {
    return -1;
}
void MgPauseStart(void) {}
void MgPauseCreate(void) {}
void MgPauseRequest(void) {}
void MgPauseObj(OMOBJECT*) {}
}

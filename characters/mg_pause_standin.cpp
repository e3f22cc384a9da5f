// Stand-in for the minigame pause screen until it is built: no minigame overlay runs, so
// nothing pauses into it.
#include "characters/minigame.h"

extern "C" {
void MgPauseStart(void) {}
void MgPauseCreate(void) {}
void MgPauseRequest(void) {}
void MgPauseObj(OMOBJECT*) {}
}

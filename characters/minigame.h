// The minigame support calls the game's main loop and overlays make.
#pragma once

#include <cstdint>

struct OMOBJECT;

extern "C" {
// Runs every busy minigame sequence slot once.
void MgSeqExec(void);
// The minigame framework's pause flag: nonzero adds the minigame pause object.
extern int32_t MgPauseFlag;

void MgSeqKillAll(void);
void MgSeqAnimClear(void);
void ActorReset(void);
void ActorFree(void);
void CharModelKill(int32_t character);
// Row of a minigame overlay in the minigame table, -1 for other overlays.
int32_t MgNoToIndex(int32_t overlay);
void MgPauseStart(void);
void MgPauseCreate(void);
void MgPauseRequest(void);
void MgPauseObj(OMOBJECT* object);
}

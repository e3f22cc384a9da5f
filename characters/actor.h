// The player-actor service's calls that the overlays make.
#pragma once

extern "C" {
// Clears the actor table and resets the collision manager; at every overlay start.
void ActorReset(void);
// Frees the actor table and its work buffer and kills the collision manager.
void ActorFree(void);
}

// Stand-in for the player-actor service until it is built: no actor exists.
#include "characters/actor.h"

extern "C" {
void ActorReset(void) {}
void ActorFree(void) {}
}

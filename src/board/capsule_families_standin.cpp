// Stand-in for the capsule effect families, the particle model, the space burst, the player
// reactions, the panel pair moves and the fade model until they are built: no family object
// is made (creators answer null, counts 0, spawners -1), the burst ends at once, reactions
// are done at once, and a coin rain credits its coins at once after its callback.
#include "src/board/capsule_fx.h"

#include "runtime/memory/game_heaps.h"
#include "src/board/board.h"
#include "src/board/coins.h"

extern "C" {
void tqFadeModelCreate(int32_t) {}
void tqFadeModelAlphaSet(float) {}
void tqFadeModelKill(int32_t) {}
void tqFadeModelObjFunc(OMOBJECT*) {}
}

// Stand-in for the standing slots until they are built: placing the players on their
// spaces does nothing, and showing a player only shows its model.
#include "src/board/model.h"
#include "src/board/players.h"

extern "C" {
void tqPlayerPosInitAll(void) {}
void tqPlayerObjDispSet(int32_t, int32_t) {}
void tqPlayerDispSet(int32_t player, int32_t on) {
    tqModelDispSet(static_cast<int16_t>(tqPlayerModelGet(player)), on);
}
}

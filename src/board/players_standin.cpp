// Stand-in for the standing slots until they are built: placing the players on their
// spaces does nothing, showing a player only shows its model, and the dice jump strikes
// the block at once.
#include "src/board/dice.h"
#include "src/board/model.h"
#include "src/board/players.h"

extern "C" {
void tqPlayerPosInitAll(void) {}
void tqPlayerDiceHitExec(int32_t player) {
    tqDiceHit(player);
}
void tqPlayerDispSet(int32_t player, int32_t on) {
    tqModelDispSet(static_cast<int16_t>(tqPlayerModelGet(player)), on);
}
}

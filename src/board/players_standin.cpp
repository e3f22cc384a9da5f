// Stand-in for the standing slots, turning and voices until they are built: placing the
// players on their spaces does nothing, showing a player only shows its model, a turn
// is done at once and a voice is silent.
#include "src/board/model.h"
#include "src/board/players.h"

extern "C" {
void tqPlayerPosInitAll(void) {}
void tqPlayerCharVoice(int32_t, int32_t, int32_t) {}
void tqPlayerTurnTo(int32_t player, float angle, int32_t frames) {
    if (frames > 0)
        tqPlayerRotYSet(player, angle);
}
int32_t tqPlayerTurnDone(int32_t player) {
    return tqPlayerGet(player)->turnObj == nullptr;
}
void tqPlayerDispSet(int32_t player, int32_t on) {
    tqModelDispSet(static_cast<int16_t>(tqPlayerModelGet(player)), on);
}
}

// Stand-in for the board players until they are built: no player models (players stand at
// the origin, facing 0, and keep no placement); coins go to the game-wide records (a team's
// pool is its first member's).
#include "src/board/players.h"

#include "src/game/gamework.h"

extern "C" {
TQPLAYERWORK tqPlayerWork[4];

TQPLAYERWORK* tqPlayerGet(int32_t player) {
    return &tqPlayerWork[player & 3];
}
void tqPlayerPosSetV(int32_t, const Vec3*) {}
float tqPlayerRotYGet(int32_t) {
    return 0.0f;
}
void tqPlayerRotYSet(int32_t, float) {}
void tqPlayerMotionShift(int32_t, int32_t, float, float, uint32_t) {}
void tqPlayerInit(int32_t) {}
void tqPlayerKill(void) {}
void tqPlayerCoinSet(int32_t player, int32_t coins) {
    GwCoinSet(player, coins);
}
int32_t tqPlayerCoinGet(int32_t player) {
    return GwCoinGet(player);
}
void tqTeamCoinSet(int32_t team, int32_t coins) {
    for (int32_t i = 0; i < 4; ++i)
        if ((GwPlayer[i].flag2 & 1) == (team & 1)) {
            GwCoinSet(i, coins);
            return;
        }
}
uint16_t tqPlayerModelGet(int32_t) {
    return 0xFFFF;
}
void tqPlayerPosGet(int32_t, Vec3* out) {
    *out = {0.0f, 0.0f, 0.0f};
}
}

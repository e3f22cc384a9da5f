// Stand-in for the board spaces until they are built: a board without spaces. The
// game-wide tables the spaces own are still kept as the board expects them.
#include "src/board/spaces.h"

#include "src/game/gamework.h"

extern "C" {
void tqMasuInit(uint32_t) {}
void tqMasuKill(void) {}
void tqMasuCapsuleClear(void) {
    for (int16_t& entry : GwSystem.spaceCapsule)
        entry = -1;
}
void tqMasuLandCountClear(int32_t player) {
    if (player >= 0 && player < 4)
        for (uint8_t& count : GwPlayer[player].landCount)
            count = 0;
}
void tqMasuPosGet(int32_t, Vec3* out) {
    *out = {0.0f, 0.0f, 0.0f};
}
}

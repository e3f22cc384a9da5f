// The board's stars: its star tiles in id order, one of them the star space. The star slot
// of the game state says which, so a board reloaded at a phase change keeps its star.
#include "src/REL/w01dll/w01.h"

#include "src/board/events/events.h"
#include "src/board/spaces/spaces.h"

namespace {
// Module state, set afresh by every board creation.
int16_t s_tiles[TQ_MASU_MAX + 1];
int32_t s_count;
int32_t s_current; // index into s_tiles
} // namespace

extern "C" {
void TQ1_StarInit(void) {
    s_count = tqMasuListByAttr(TQ1_STAR_TILE, s_tiles);
    s_current = 0;
    if (s_count <= 0) {
        s_count = 0;
        return;
    }
    s_current = tqStarSlotGet() % s_count;
    for (int32_t i = 0; i < s_count; ++i)
        if (i != s_current)
            tqMasuTypeSet(s_tiles[i], 1);
    tqStarSpaceSet(s_tiles[s_current]);
    tqStarBuyHookSet(TQ1_StarBuyHook);
}

void TQ1_StarBuyHook(void) {
    if (s_count <= 0)
        return;
    tqMasuTypeSet(s_tiles[s_current], 1);
    s_current = (s_current + 1) % s_count;
    tqMapByteLowSet(s_current);
    tqStarSpaceSet(s_tiles[s_current]);
}
}

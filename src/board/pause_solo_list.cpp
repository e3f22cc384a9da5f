// The single-player pause screen's minigame lists: every minigame of the table sorted into
// its category with what the player has played and collected.
#include "characters/minigame.h"
#include "src/board/events.h"
#include "src/board/pause_panels.h"
#include "src/game/gamework.h"

tqSoloList tqSoloLists[TQ_SOLO_CATEGORIES];

namespace {
constexpr uint8_t kSoloUse = 0x80;
constexpr uint16_t kLeftOut = 82; // a single-player row that is no minigame to collect
constexpr int32_t kFirstNumber = 601;
} // namespace

extern "C" {
int32_t tqSoloListCategoryOf(const MgTableRow* row) {
    if (row->flags & kSoloUse)
        return row->ovl == kLeftOut ? -1 : 5;
    switch (row->category) {
    case 0:
    case 1:
    case 2:
    case 3:
        return row->category;
    case 6:
        return 4;
    default:
        return -1;
    }
}

int32_t tqSoloListBuild(void) {
    for (int32_t c = 0; c < TQ_SOLO_CATEGORIES; c++)
        tqSoloLists[c] = {static_cast<int8_t>(c), 0, 0, {}};
    for (int32_t k = 0; k < static_cast<int32_t>(MgTableRowTbl.size()); k++) {
        const MgTableRow& row = MgTableRowTbl[static_cast<size_t>(k)];
        if (row.ovl == MGTABLE_END)
            break;
        int32_t c = tqSoloListCategoryOf(&row);
        if (c < 0)
            continue;
        tqSoloList& l = tqSoloLists[c];
        if (l.count >= TQ_SOLO_LIST_MAX)
            continue;
        uint8_t state = static_cast<uint8_t>((GwMgPlayedCheck(k + kFirstNumber) ? 1 : 0) |
                                             (tqSoloMgCheck(k + kFirstNumber) ? 2 : 0));
        l.entry[l.count++] = {static_cast<int16_t>(k), state};
        if (state)
            l.known++;
    }
    int32_t known = 0;
    for (const tqSoloList& l : tqSoloLists)
        known += l.known;
    return known;
}
}

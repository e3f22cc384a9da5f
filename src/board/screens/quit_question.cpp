// The board's quit question, asked of one player by the option menu and by the
// single-player ring: the save notice first in a party that will save, then the question
// with the hint below it; and the quit's ending after a yes.
#include "src/board/board.h"
#include "src/board/board_state.h"
#include "src/board/events/events.h"
#include "src/board/players/turns.h"
#include "src/board/screens/menus.h"
#include "src/board/screens/windows.h"
#include "src/game/gamework.h"
#include "src/game/pad.h"
#include "src/game/save.h"

namespace {
constexpr uint16_t kComputer = 0x4;

bool pad_ok(int32_t player) {
    const int32_t port = GwPlayer[player].padPort;
    return port <= 3 && KyPadState.error[port] == 0;
}

void place(int32_t slot, int32_t player) {
    tqWinPriSet(slot, 100);
    tqWinPlayerSet(slot, player);
    tqWinSpeedSet(slot, 0);
    float size[2] = {};
    tqWinMesSizeGet(slot, size);
    tqWinSizeSet(slot, 400.0f, size[1]);
    tqWinPosSet(slot, static_cast<int16_t>(288 - 200), 100);
    tqWinAttrReset(slot, 0x10);
}

// Waits for a window; false when the player's pad failed and the windows were closed.
bool wait(int32_t slot, int32_t hint, int32_t player) {
    while (!tqWinDone(slot)) {
        if (!pad_ok(player)) {
            tqWinClose(slot);
            if (hint >= 0)
                tqWinClose(hint);
            return false;
        }
        KyPrcYield();
    }
    return true;
}

int32_t ask(int32_t player) {
    const bool party = tq_party();
    if (party && KySaveEnableGet() && KySaveLastResult) {
        const int32_t notice = tqWinOpen(3, 0x280019, 255);
        if (notice >= 0) {
            place(notice, player);
            if (!wait(notice, -1, player))
                return 0;
        }
    }
    const int32_t slot = tqWinOpenChoice(3, party ? 0x280014 : 0x280029, 255, 0);
    if (slot < 0)
        return 0;
    place(slot, player);
    const int32_t hint = tqWinOpenSub(0x280016);
    float at[2] = {};
    tqWinCenterPosGet(hint, at);
    tqWinPosSet(hint, static_cast<int16_t>(at[0]), party ? 196 : 212);
    if (!wait(slot, hint, player))
        return 0;
    const int32_t answer = tqWinSlotChoiceGet(slot);
    if (hint >= 0)
        tqWinClose(hint);
    return answer;
}
} // namespace

extern "C" int32_t tqQuitQuestion(int32_t player) {
    if (player < 0 || player > 3)
        return 0;
    // The player answers as a human even when a computer plays for them.
    const uint16_t computer = GwPlayer[player].flag1 & kComputer;
    GwPlayer[player].flag1 &= static_cast<uint16_t>(~kComputer);
    const int32_t answer = ask(player);
    GwPlayer[player].flag1 |= computer;
    return answer;
}

extern "C" bool tqQuitEnd(int32_t answer, const uint8_t* result) {
    if (!tq_party())
        tqSoloResult(answer == 1 ? 0 : -1);
    if (result && *result != 1)
        return false;
    tqFadeOut();
    KyFlagSet(TQ_FLAG_RETURN_BACK);
    return true;
}

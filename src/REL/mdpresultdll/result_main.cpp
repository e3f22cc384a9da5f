// The party result screen. The standings follow the board's rank rule (stars, then
// coins; equal players share a rank); the human players' stars go to the star bank.
#include "src/REL/mdpresultdll/result.h"

#include "src/REL/module_entries.h"
#include "src/board/players/players.h"
#include "src/game/gamework.h"
#include "src/game/overlay.h"
#include "src/game/save.h"
#include "src/null/shims_manual.h"

namespace {
constexpr uint16_t kComputerBit = 0x04; // first flag word of a game-wide player

// Mode select comes back on its party cell when it called the party; any other way in
// (the boot lever, a test call) must not return into the screen below.
void back_to_mode_select(void) {
    const OMOVLHIS* below = omOvlHisDepthGet() >= 1 ? omOvlHisGet(1) : nullptr;
    if (below && below->overlay == PZ_OVL_MODE_SELECT) {
        omOvlReturnEx(1, 1);
        return;
    }
    omOvlHisDepthSet(0);
    omOvlHisChg(0, PZ_OVL_MODE_SELECT, 0, 0);
    omOvlJumpEx(PZ_OVL_MODE_SELECT, 1, 0, 0);
}

void result_process(void) {
    int32_t banked = 0;
    for (int32_t i = 0; i < 4; ++i) {
        const int32_t stars = GwStarGet(i);
        sdk_report_printf("[PRESULT] player %d rank %d stars %d coins %d\n", i,
                          tqPlayerRankGet(i) + 1, stars, GwCoinGet(i));
        // Counts from a save may be anything a 16-bit field holds.
        if (!(GwPlayer[i].flag1 & kComputerBit) && stars > 0)
            banked += stars;
    }
    const uint16_t add = static_cast<uint16_t>(banked > 0xFFFF ? 0xFFFF : banked);
    GwStarBankAdd(add);
    sdk_report_printf("[PRESULT] star bank +%d -> %d\n", add, GwStarBankGet());
    KySaveAtExit();
    back_to_mode_select();
    // The overlay change ends this process.
    for (;;)
        KyPrcYield();
}
} // namespace

extern "C" {
int32_t pzResultProlog(void) {
    KyPrcChildCreate(result_process, 256, 0x2000, 0, KyPrcSelf());
    return 0;
}

int32_t pzResultEpilog(void) {
    return 0;
}
}

// The party result screen. The standings follow the board's rank rule (stars, then
// coins; equal players share a rank) and are shown in a window before the human players'
// stars go to the star bank.
#include "src/REL/mdpresultdll/result.h"

#include "runtime/frame/event_log.h"
#include "src/REL/modhelper/modhelper.h"
#include "src/REL/module_entries.h"
#include "src/board/players/players.h"
#include "src/game/gamework.h"
#include "src/game/mes.h"
#include "src/game/overlay.h"
#include "src/game/pad.h"
#include "src/game/save.h"
#include "src/game/window.h"
#include "src/game/wipe.h"
#include "src/null/shims_manual.h"

#include <cstdio>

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

// The standings window: one line a player in rank order (equal ranks by player number),
// shown until A or START is pressed or for kShowFrames. The board closes behind a wipe
// out, so the screen comes up from its black and goes back to black for mode select.
constexpr int32_t kShowFrames = 240;
constexpr int16_t kWipeFrames = 30;
constexpr uint16_t kPadA = 0x0100, kPadStart = 0x1000;
char s_standings[4 * 64];

const char* standings_text(void) {
    int32_t order[4] = {0, 1, 2, 3};
    for (int32_t a = 0; a < 3; ++a)
        for (int32_t b = a + 1; b < 4; ++b)
            if (tqPlayerRankGet(order[b]) < tqPlayerRankGet(order[a])) {
                const int32_t t = order[a];
                order[a] = order[b];
                order[b] = t;
            }
    // A line break is the text code 10.
    size_t at = 0;
    for (int32_t k = 0; k < 4 && at < sizeof s_standings; ++k) {
        const int32_t i = order[k];
        at += static_cast<size_t>(std::snprintf(
            s_standings + at, sizeof s_standings - at, "%sRank %d  Player %d  Stars %d  Coins %d",
            k ? "\n" : "", tqPlayerRankGet(i) + 1, i + 1, GwStarGet(i), GwCoinGet(i)));
    }
    return s_standings;
}

void standings_show(void) {
    KyWinSysInit(1);
    const int16_t win = KyWinCreate(-10000, 140, 544, 160, 0);
    if (win < 0)
        return;
    KyWinAttrSet(win, KYWIN_ATTR_CENTER | KYWIN_ATTR_NOWAIT);
    KyWinSpeedSet(win, 0);
    // Opening clears the layout, the first line's centring with it: the message comes after.
    KyWinOpen(win);
    KyWinMesSet(win, KyMesAddr(standings_text()));
    sdk_report_printf("[PRESULT] standings shown\n");
    event_emit("result.standings", 0, "shown");
    KyWipeCreate(KYWIPE_MODE_IN, 0, kWipeFrames);
    // A press during the wipe is not taken: the standings are seen whole at least once.
    ModWipeWait();
    for (int32_t f = 0; f < kShowFrames; ++f) {
        KyPrcYield();
        if (KyPadState.pressed[0] & (kPadA | kPadStart))
            break;
    }
    KyWinKill(win);
}

void result_process(void) {
    standings_show();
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
    KyWipeCreate(KYWIPE_MODE_OUT, 0, kWipeFrames);
    ModWipeWait();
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

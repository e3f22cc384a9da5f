// The skip watcher beside a script: the hint at the bottom of the screen, the page
// counters of the engine windows, and START ending the sequence with everything the
// script made.
#include "src/board/host/script_internal.h"

#include "src/board/board.h"
#include "src/board/board_state.h"
#include "src/board/scene/audio.h"
#include "src/board/scene/drawing.h"
#include "src/board/screens/windows.h"
#include "src/game/aram.h"
#include "src/game/pad.h"
#include "src/game/wipe.h"

#include <cstring>

namespace {
constexpr int32_t kHint = 0x2A0048;
constexpr uint16_t kStart = 0x1000;

bool start_pressed() {
    return KyPadState.error[0] == 0 && (KyPadState.pressed[0] & kStart);
}
} // namespace

void tq_script_pages_update(void) {
    for (int32_t i = 0; i < KYWIN_MAX; ++i) {
        tqScriptPage& p = tqScript.page[i];
        const KYWINDOW& w = KyWinWork[i];
        if (w.grp == -1) {
            p.state = 255;
            p.pages = -1;
            continue;
        }
        if (p.state == 255) {
            p = {0, 0, 0};
            continue;
        }
        if (w.stat == KYWIN_STAT_WAIT) {
            p.state = 1;
            p.countdown = 1;
        } else if (p.state == 1 && (p.countdown == 0 || --p.countdown == 0)) {
            p.state = 0;
            ++p.pages;
        }
    }
}

extern "C" void tqScriptSkipProc(void) {
    KyPrcSleepTicks(60);
    memset(tqScript.page, 0xFF, sizeof tqScript.page);
    int32_t hint = tqWinOpenSub(kHint);
    float size[2] = {0.0f, 0.0f};
    tqWinMesSizeGet(hint, size);
    tqWinPosSet(hint, static_cast<int16_t>(288.0f - size[0] / 2.0f), 400);
    tqScript.hintShown = 1;
    while (!tqScript.skipped) {
        tq_script_pages_update();
        tqWinDispSet(hint, tqScript.hintShown);
        if (!tqBoardWipeBusy() && !tqBoardWipeHeld() && start_pressed() &&
            tqScript.hintShown == 1) {
            tqScript.skipped = 1;
            break;
        }
        KyPrcYield();
    }
    tqBoardStopSet();
    while (KyAramAsyncNumGet() != 0)
        KyPrcYield();
    tqMusicFadeOut(0, 1000);
    if (tqScript.hintShown == 1) {
        KyWipeColorSet(0, 0, 0);
        KyWipeCreate(2, 0, 30);
        while (KyWipeStatGet())
            KyPrcYield();
    }
    while (tqMusicActive(0))
        KyPrcYield();
    tqWinClose(hint);
    if (tqScript.script)
        KyPrcTerminate(tqScript.script);
    tqScript.script = nullptr;
    tq_script_resources_kill();
    tqScriptPickerEnd();
    tqScriptHostHide();
    tqBoardEndRequest();
    tq_sleep_forever();
}

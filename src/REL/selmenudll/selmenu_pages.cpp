// The select menu's page list and the start of the chosen row.
#include "src/REL/selmenudll/selmenu.h"

#include "characters/minigame.h"
#include "src/board/board.h"
#include "src/game/aram.h"
#include "src/game/gamework.h"
#include "src/game/overlay.h"
#include "src/game/pad.h"
#include "src/game/print.h"
#include "src/game/wipe.h"
#include "src/null/shims_manual.h"

namespace {
bool row_enabled(int16_t cursor) {
    return SMRowTbl[SMPage * SM_PAGE_ROWS + cursor].enabled != 0;
}

void cursor_step(int16_t d) {
    // The page holds an enabled row: the walk ends within one round.
    for (int n = 0; n < SM_PAGE_ROWS; ++n) {
        SMCursor = static_cast<int16_t>(SMCursor + d);
        if (SMCursor < 0)
            SMCursor = SM_PAGE_ROWS - 1;
        else if (SMCursor >= SM_PAGE_ROWS)
            SMCursor = 0;
        if (row_enabled(SMCursor))
            break;
    }
}

// The overlay has been called: nothing more to do until it goes.
void SMIdle(OMOBJECT*) {}
} // namespace

extern "C" {

void SMPageList(OMOBJECT* object) {
    SMPadRead();
    KyPrintColour = 14;
    KyPrint(200, 160, 2.5f, "PAGE:%d/%d", SMPage + 1, SM_PAGES);
    for (int16_t i = 0; i < SM_PAGE_ROWS; ++i) {
        const SMRow& row = SMRowTbl[SMPage * SM_PAGE_ROWS + i];
        KyPrintColour = i == SMCursor ? 13 : row.enabled ? 12 : 4;
        KyPrint(100, static_cast<int16_t>(200 + 20 * i), 2.5f, "%s", row.label);
    }
    const uint8_t dir = SMDirEdgeAll();
    if (dir & KYPAD_DIR_UP) {
        cursor_step(-1);
        SMGroupSet();
    } else if (dir & KYPAD_DIR_DOWN) {
        cursor_step(1);
        SMGroupSet();
    } else if (dir & KYPAD_DIR_LEFT) {
        SMPageStep(-1);
        SMGroupSet();
    } else if (dir & KYPAD_DIR_RIGHT) {
        SMPageStep(1);
        SMGroupSet();
    } else {
        const uint16_t btn = SMBtnAll();
        if (btn & (SM_PAD_A | SM_PAD_START))
            object->func = SMCharLoad;
        else if (btn & SM_PAD_Y)
            object->func = SMPlayerOpen;
        else if (btn & SM_PAD_Z)
            object->func = SMSoundOpen;
        else if (btn & SM_PAD_X)
            omOvlReturnEx(0, 1);
    }
}

void SMStart(OMOBJECT* object) {
    if (KyWipeStatGet())
        return;
    // Transfers complete at once here; the loop keeps the order the game relies on.
    while (KyAramAsyncNumGet() != 0) {
    }
    const int32_t overlay = SMRowTbl[SMPage * SM_PAGE_ROWS + SMCursor].overlay;
    const int32_t mg = MgNoToIndex(static_cast<int16_t>(overlay));
    GwSystem.mgNo = static_cast<int16_t>(mg);
    sdk_report_printf("mgNo=%d\n", mg);
    KyFlagReset(0x1000E);
    KyFlagReset(0x30002);
    KyFlagSet(5);
    tqPhaseCopy = KyPadState.held[0] & SM_PAD_A ? 1 : 0;
    omOvlCallEx(mg >= 0 ? 4 : overlay, 1, 0, 0);
    SMLastOvl = overlay;
    object->func = SMIdle;
}
}

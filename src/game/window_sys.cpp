// The window system's start and end for each overlay, its globals and the window
// process that drives every window once per frame.
#include "src/game/window.h"

#include "runtime/memory/game_heaps.h"
#include "src/game/aram.h"
#include "src/game/data.h"
#include "src/game/sysobj.h"
#include "src/null/shims_manual.h"

#include <cstring>

KYWINDOW KyWinWork[KYWIN_MAX];
KYWINPART KyWinPart[KYWIN_PART_MAX];
KYANM* KyWinFontAnim;
KYPROCESS* KyWinProc;
int16_t KyWinPriCnt = 1000;
uint32_t KyWinAramAddr;
uint8_t KyWinPauseFlag;

namespace {
constexpr uint32_t kDir = 0xF20000;
constexpr uint32_t kOverlayTag = 0x10000000;
constexpr uint32_t kFont = 0xF20000, kIcons = 0xF20003, kCursor = 0xF20002, kPart24 = 0xF20004,
                   kPart25 = 0xF20005;

// The four animations the part table uses, locked so that window kills never free them.
KYANM* s_icons;
KYANM* s_cursor;
KYANM* s_part24;
KYANM* s_part25;

KYANM* read_anim(uint32_t num) {
    void* data = KyDataReadNum(num, kOverlayTag);
    return data ? KySprAnimRead(data) : nullptr;
}

void part_table_set() {
    for (int16_t r = 0; r < 23; ++r)
        KyWinPart[r] = {s_icons, r, 20, 24, 10, 12};
    KyWinPart[11].w = 30;
    KyWinPart[11].x = 15;
    KyWinPart[KYWIN_PART_PAGEEND].w = 24;
    KyWinPart[KYWIN_PART_PAGEEND].x = 12;
    KyWinPart[KYWIN_PART_CURSOR] = {s_cursor, 0, 40, 32, -15, 18};
    KyWinPart[24] = {s_part24, 0, 32, 32, 16, 16};
    KyWinPart[25] = {s_part25, 0, 32, 32, 16, 16};
}

void records_free() {
    for (KYWINDOW& w : KyWinWork) {
        memset(&w, 0, sizeof w);
        w.grp = -1;
    }
}

void drop(KYANM*& anim) {
    if (anim)
        KySprAnimKill(anim);
    anim = nullptr;
}
} // namespace

extern "C" KYWINDOW* KyWinGet(int16_t window) {
    if (window < 0 || window >= KYWIN_MAX || KyWinWork[window].grp < 0)
        return nullptr;
    return &KyWinWork[window];
}

extern "C" void KyWinHeapsForget(void) {
    KyWinFontAnim = s_icons = s_cursor = s_part24 = s_part25 = nullptr;
    KyWinMesData = nullptr;
    KyWinMesDataSize = 0;
    KyWinProc = nullptr;
    records_free();
}

extern "C" void KyWinInit(void) {
    KyWinAramAddr = KyAramDirStore(kDir);
    records_free();
    KyWinProc = nullptr;
    KyWinPriCnt = 1000;
}

extern "C" void KyWinSysInit(int32_t) {
    if (KyWinProc)
        return;
    KyAramDirRestore(KyWinAramAddr);
    KyWinProc = KyPrcCreate(KyWinSysProc, 100, 4096, 0);
    if (KyWinProc)
        KyPrcFlagsSet(KyWinProc, KYPRC_FLAG_EXEMPT_A | KYPRC_FLAG_EXEMPT_B);
    KyWinLangInit();
    KyWinMesFileLoad();
    records_free();
    if (!KyWinFontAnim)
        KyWinFontAnim = read_anim(kFont);
    struct {
        KYANM*& anim;
        uint32_t num;
    } const locked[] = {{s_icons, kIcons}, {s_cursor, kCursor}, {s_part24, kPart24},
                        {s_part25, kPart25}};
    for (auto& l : locked)
        if (!l.anim) {
            l.anim = read_anim(l.num);
            KySprAnimLock(l.anim);
        }
    part_table_set();
    KyDataClose(kDir);
    KyWinComKeyReset();
    KyWinPriCnt = 1000;
}

extern "C" void KyWinAllKill(void) {
    for (int16_t i = 0; i < KYWIN_MAX; ++i)
        KyWinKill(i);
    drop(KyWinFontAnim);
    drop(s_icons);
    drop(s_cursor);
    drop(s_part24);
    drop(s_part25);
    part_table_set();
    if (KyWinProc)
        KyPrcTerminate(KyWinProc);
    KyWinProc = nullptr;
    KyWinMesFileFree();
    KyDataClose(kDir);
}

extern "C" void KyWinSysProc(void) {
    for (;;) {
        bool pause = KyWinPauseFlag || omSysPauseCheck();
        for (int16_t i = 0; i < KYWIN_MAX; ++i) {
            KYWINDOW& w = KyWinWork[i];
            if (w.grp < 0 || (w.attr & KYWIN_ATTR_DISPOFF) ||
                (pause && (w.attr & KYWIN_ATTR_PAUSESTOP)))
                continue;
            switch (w.stat) {
            case KYWIN_STAT_WAIT:
                KyWinWaitStep(i);
                break;
            case KYWIN_STAT_PRINT:
                KyWinPrintStep(i);
                break;
            case KYWIN_STAT_CHOICE:
                KyWinChoiceStep(i);
                break;
            default:
                break;
            }
        }
        KyPrcYield();
    }
}

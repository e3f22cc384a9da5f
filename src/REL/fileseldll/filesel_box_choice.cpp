// The box screen: the cursor over the three bookmarks, and what choosing a box starts:
// a new file with its name and first save, or the menu of a saved box (play, copy,
// erase).
#include "src/REL/fileseldll/filesel.h"

#include "src/game/gamework.h"
#include "src/game/kyaud.h"
#include "src/game/pad.h"
#include "src/game/save.h"
#include "src/game/save_image.h"
#include "src/game/window.h"

#include <cmath>

namespace {
constexpr float kDeg = 3.14159265f / 180.0f;
constexpr float kPop = 1.3054073f; // 1 / sin 130 degrees: the pop ends at scale 2

bool pulled() {
    return KyCardDetachMask != 0;
}

void pop_to(FILESELBOX& rec, int16_t b, float p) {
    FileSelBookmarkScaleSet(&rec, 1.5f + 0.5f * p);
    rec.pos[2] = FileSelHome[b][2] + 20 * p;
}

int32_t leave_check_again() {
    KyWinMesClear(FileSelMainWin);
    KyWinDispOff(FileSelHelpWin);
    for (int n = 1; n <= 10; ++n) {
        float k = cosf(static_cast<float>(n) / 10 * 90 * kDeg);
        for (int16_t b = 0; b < FILESEL_BOXES; ++b)
            FileSelBookmarkScaleSet(&FileSelBox[b], k);
        KyPrcYield();
    }
    for (int16_t b = 0; b < FILESEL_BOXES; ++b)
        FileSelBox[b].shownCard = 0;
    for (int i = 0; i < 30; ++i)
        KyPrcYield();
    return -3;
}

int32_t pulled_card() {
    KyWinMesSet(FileSelMainWin, 0x90026);
    KyWinWait(FileSelMainWin);
    KyCardDetachMask = 0;
    return leave_check_again();
}

int32_t count_used() {
    int32_t u = 0;
    for (int16_t b = 0; b < FILESEL_BOXES; ++b)
        u += FileSelBox[b].used ? 1 : 0;
    return u;
}

enum : int32_t { kRestart = -100 };

int32_t new_file(int16_t k) {
    FILESELBOX& rec = FileSelBox[k];
    KyCardDetachMask = 0;
    FileSelNewFileInit();
    FileSelBoxSlide();
    int32_t named = FileSelNameEntry(k);
    FileSelBoxReturn();
    if (named == FILESEL_CANCEL)
        return kRestart;
    if (pulled())
        return pulled_card();
    int32_t found = FileSelFileFind();
    int64_t now = OSGetTime();
    KySaveBoxSet(static_cast<uint8_t>(k));
    int32_t w;
    int32_t se;
    if (found) {
        KySaveImageInitCur(0, now);
        KySaveCommonWrite();
        se = KyAudSePlay(1165);
        w = FileSelFileWrite(-1, 0x9002A);
    } else {
        KySaveImageInitCur(1, now);
        KySaveCommonWrite();
        for (int16_t b = 0; b < FILESEL_BOXES; ++b)
            if (b != k)
                KySaveBoxErase(0, b);
        se = KyAudSePlay(1165);
        w = FileSelFileCreate(-1);
    }
    KyAudSeStop(se);
    if (w == -5 || w == KYCARD_NOFILE || w == FILESEL_CANCEL)
        return leave_check_again();
    if (w == -1) {
        FileSelBoxZoomOut();
        return -1;
    }
    if (w == -2)
        return -2;
    rec.used = 1;
    rec.pattern = -1;
    rec.starBank = 0;
    OSTicksToCalendarTime(static_cast<int64_t>(GwCommon.saveTime), &rec.date);
    FileSelBoxDisp(k, k);
    return k;
}

int32_t saved_box(int16_t k) {
    FILESELBOX& rec = FileSelBox[k];
    int32_t u = count_used();
    KyWinMesSet(FileSelMainWin, u < 3 ? 0x9003D : 0x9003C);
    int16_t choice = KyWinChoiceWait(FileSelMainWin, -1);
    if (pulled())
        return pulled_card();
    if (choice < 0)
        return kRestart;
    if (choice == 0) {
        KySaveBoxSet(static_cast<uint8_t>(k));
        KySaveCommonRead();
        return k;
    }
    bool copy = u < 3 && choice == 1;
    bool erase = (u < 3 && choice == 2) || (u == 3 && choice == 1);
    // A further entry of the full-card menu would copy with no empty box.
    if (!copy && !erase)
        return kRestart;
    int32_t e;
    if (erase) {
        rec.shownCard = 2;
        e = FileSelErase(k);
        rec.shownCard = 1;
    } else {
        rec.shownCard = 3;
        FileSelFrameApply(&rec, FILESEL_FRAME_COPY);
        e = FileSelCopy(k);
        FileSelFrameApply(&rec, FILESEL_FRAME_NORMAL);
        rec.shownCard = 1;
        if (e == FILESEL_CANCEL)
            e = 0;
    }
    if (e == -5 || e == KYCARD_NOFILE || e == FILESEL_CANCEL)
        return leave_check_again();
    if (e == -1) {
        FileSelBoxZoomOut();
        return -1;
    }
    return kRestart;
}
} // namespace

extern "C" int32_t FileSelBoxChoice(void) {
    if (FileSelBookmarkScaleGet(&FileSelBox[0]) < 0.01f)
        for (int n = 1; n <= 5; ++n) {
            for (int16_t b = 0; b < FILESEL_BOXES; ++b)
                FileSelBookmarkScaleSet(&FileSelBox[b], 0.3f * n);
            KyPrcYield();
        }
    int16_t k = 0;
    bool pop = true;
    for (;;) {
        for (int16_t b = 0; b < FILESEL_BOXES; ++b)
            FileSelBox[b].hover = b == k ? 0 : 1;
        FILESELBOX& cur = FileSelBox[k];
        if (pop && FileSelBookmarkScaleGet(&cur) < 2) {
            for (int n = 1; n <= 10; ++n) {
                float t = static_cast<float>(n) / 10;
                pop_to(cur, k, kPop * sinf(t * 130 * kDeg));
                if (n == 5)
                    cur.shownCard = 1;
                KyPrcYield();
            }
        }
        pop = true;
        KyWinMesSet(FileSelMainWin, 0x90008);
        KyWinWait(FileSelMainWin);
        KyWinMesSet(FileSelHelpWin, 0x10004);
        KyWinDispOn(FileSelHelpWin);
        int32_t result = kRestart;
        for (;;) {
            KyPrcYield();
            if (pulled())
                return pulled_card();
            uint16_t pressed = KyPadState.pressed[0];
            if (pressed & (0x100 | 0x1000)) {
                KyAudSePlay(1);
                KyWinDispOff(FileSelHelpWin);
                KySaveBoxSet(static_cast<uint8_t>(k));
                result = cur.used ? saved_box(k) : new_file(k);
                break;
            }
            if (pressed & 0x200) {
                KyAudSePlay(3);
                return FILESEL_CANCEL;
            }
            uint8_t dir = KyPadState.dirRepeat[0];
            int16_t next = dir & 1 ? static_cast<int16_t>(k - 1) : dir & 2 ? static_cast<int16_t>(k + 1) : k;
            if (next == k || next < 0 || next >= FILESEL_BOXES)
                continue;
            KyAudSePlay(1155);
            FILESELBOX& to = FileSelBox[next];
            to.hover = 0;
            cur.hover = 1;
            for (int n = 1; n <= 10; ++n) {
                float p = kPop * sinf(static_cast<float>(n) / 10 * 130 * kDeg);
                pop_to(to, next, p);
                pop_to(cur, k, 1 - p);
                if (n == 5) {
                    to.shownCard = 1;
                    cur.shownCard = 0;
                }
                KyPrcYield();
            }
            KyPrcYield();
            k = next;
            pop = false;
            break;
        }
        if (result != kRestart)
            return result;
    }
}

// The card check of the file select: read the save file, turn a cut-short creation into
// an empty save, rebuild a broken header, repair or empty broken boxes, tell the player
// what was mended and write the mended image back.
#include "src/REL/fileseldll/filesel.h"

#include "src/game/mes.h"
#include "src/game/save.h"
#include "src/game/save_image.h"
#include "src/game/window.h"

#include <cstdio>
#include <cstring>

namespace {
constexpr uint32_t kSlotName = 0x90036;
char s_boxNumber[4];

enum Step { kRetry, kDone, kPlay, kTitle };

// The question after a backed-out dialog: its first entry gives up for the title.
Step give_up_question(int16_t w) {
    KyWinBlinkOpen(w);
    KyWinAttrSet(w, KYWIN_ATTR_NOCANCEL);
    KyWinMesSet(w, 0x90025);
    int16_t entry = KyWinChoiceWait(w, 0);
    KyWinBlinkClose(w);
    return entry == 0 ? kTitle : kRetry;
}

void report(int16_t w, uint32_t mes, bool slot, int32_t box) {
    int16_t n = 0;
    if (slot)
        KyWinInsertMesSet(w, kSlotName, n++);
    if (box >= 0) {
        snprintf(s_boxNumber, sizeof s_boxNumber, "%d", box + 1);
        KyWinInsertMesSet(w, KyMesAddr(s_boxNumber), n);
    }
    KyWinMesSet(w, mes);
    KyWinWait(w);
}

Step check_once(int16_t w) {
    int32_t r = FileSelFileRead();
    if (r == KYCARD_NOFILE) {
        for (int b = 0; b < FILESEL_BOXES; ++b)
            FileSelBox[b].used = 0;
        r = FileSelSpaceCheck();
        if (r == 0)
            return kDone;
    }
    if (r != 0) {
        int32_t e = FileSelCardError(r, w);
        if (e == -5 || e == KYCARD_NOFILE || e == KYCARD_NOCARD)
            return kRetry;
        if (e == FILESEL_CANCEL)
            return give_up_question(w);
        return e == -2 ? kTitle : kPlay;
    }
    uint8_t* image = KySaveImage[0];
    if (memcmp(image, "ERASE", 5) == 0) {
        KySaveImageInitCur(1, OSGetTime());
        for (int16_t b = 0; b < FILESEL_BOXES; ++b) {
            KySaveBoxErase(0, b);
            FileSelBox[b].used = 0;
        }
        return kDone;
    }
    bool banner = !FileSelBannerCheck(image);
    if (banner) {
        printf("IconBanner Area Broken!\n");
        KySaveImageInitCur(0, OSGetTime());
    }
    int32_t status[FILESEL_BOXES];
    bool any = false, lost = false;
    for (int16_t b = 0; b < FILESEL_BOXES; ++b) {
        status[b] = FileSelBoxRepair(b);
        any |= status[b] != 0;
        lost |= status[b] >= 2;
        FileSelBoxRecordRead(&FileSelBox[b]);
    }
    if (!banner && !any)
        return kDone;
    KyWinKeyPlayerSet(w, 1);
    KyWinBlinkOpen(w);
    if (!lost) {
        report(w, 0x90034, true, -1);
    } else {
        for (int b = 0; b < FILESEL_BOXES; ++b) {
            if (status[b] == 1)
                report(w, 0x90024, false, b);
            else if (status[b] == 2)
                report(w, 0x90023, false, b);
            else if (status[b] == 3)
                report(w, 0x90039, true, b);
        }
    }
    KyWinBlinkClose(w);
    KyCardDetachMask = 0;
    int32_t w2 = FileSelFileWrite(-1, 0x9002A);
    if (KyCardDetachMask) {
        KyCardDetachMask = 0;
        return kRetry;
    }
    if (w2 == FILESEL_CANCEL)
        return give_up_question(w);
    if (w2 == -1)
        return kPlay;
    if (w2 == -5 || w2 == KYCARD_NOFILE)
        return kRetry;
    return w2 == -2 ? kTitle : kDone;
}
} // namespace

extern "C" int32_t FileSelCardCheck(int16_t window) {
    KyCardDetachMask = 0;
    bool made = window < 0;
    int16_t previous = KySaveMesWin;
    if (made) {
        window = KyWinBlinkCreate(-10000.0f, 160.0f, 478, 94);
        KySaveMesWinSet(window);
    }
    KySaveSlotSet(0);
    Step s;
    while ((s = check_once(window)) == kRetry) {
    }
    if (s == kDone)
        for (int16_t b = 0; b < FILESEL_BOXES; ++b)
            FileSelBoxDisp(b, b);
    if (made) {
        KyWinBlinkClose(window);
        KySaveMesWinSet(previous);
        KyWinBlinkKill(window);
    }
    return s == kDone ? 0 : s == kPlay ? -1 : -2;
}

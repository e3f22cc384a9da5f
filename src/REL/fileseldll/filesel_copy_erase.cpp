// The box screen's copy and erase: the bookmark animations around the change of the
// slot image and its write back to the card.
#include "src/REL/fileseldll/filesel.h"

#include "src/REL/modhelper/modhelper.h"

#include "src/game/kyaud.h"
#include "src/game/mes.h"
#include "src/game/pad.h"
#include "src/game/save.h"
#include "src/game/save_image.h"
#include "src/game/window.h"

#include <cmath>
#include <cstring>

namespace {
constexpr float kDeg = 3.14159265f / 180.0f;

bool pulled() {
    return KyCardDetachMask & 1;
}

// A grow of the bookmark in equal steps of 0.15 up to the rest scale.
void grow(FILESELBOX* rec, int steps) {
    for (int n = 1; n <= steps; ++n) {
        FileSelBookmarkScaleSet(rec, 1.5f * static_cast<float>(n) / static_cast<float>(steps));
        KyPrcYield();
    }
}

void shrink(FILESELBOX* rec, float from, int frames) {
    for (int n = 1; n <= frames; ++n) {
        FileSelBookmarkScaleSet(rec, from * (1.0f - sinf(n / static_cast<float>(frames) * 90.0f * kDeg)));
        KyPrcYield();
    }
}

void copy_fields(FILESELBOX* to, const FILESELBOX* from) {
    to->used = 1;
    to->date = from->date;
    to->pattern = from->pattern;
    to->starBank = from->starBank;
    memcpy(to->name, from->name, sizeof to->name);
    to->name[FILESEL_NAME_SIZE - 1] = 0;
}
} // namespace

extern "C" int32_t FileSelErase(int16_t b) {
    FILESELBOX* rec = &FileSelBox[b];
    FileSelBookTurn(3);
    FileSelFrameApply(rec, FILESEL_FRAME_ERASE);
    int16_t win = FileSelMainWin;
    int32_t result = 0;
    KyWinInsertMesSet(win, KyMesAddr(rec->name), 0);
    KyWinMesSet(win, 0x90013);
    KyWinChoiceStart(win, -1);
    KYWINDOW* w;
    while ((w = KyWinGet(win)) && w->stat != KYWIN_STAT_IDLE && !pulled())
        KyPrcYield();
    if (pulled()) {
        KyWinMesSet(win, 0x90026);
        KyWinWait(win);
        KyCardDetachMask = 0;
        result = KYCARD_NOFILE;
    } else if (w && w->choiceNow == 0) {
        KyWinMesClear(win);
        int32_t se = KyAudSePlay(1158);
        KySaveBoxErase(0, b);
        int32_t r = FileSelFileWrite(-1, 0x90029);
        KyAudSeStop(se);
        KyAudSePlay(1159);
        result = r;
        if (r == 0) {
            KyAudSePlay(1161);
            shrink(rec, 1.5f, 20);
            ModFrameWait(30);
            rec->used = 0;
            FileSelBoxDisp(b, b);
            rec->shownCard = 1;
            FileSelFrameApply(rec, FILESEL_FRAME_NORMAL);
            grow(rec, 10);
            KyWinMesSet(win, 0x90016);
            KyWinWait(win);
        }
    } else {
        KyWinMesClear(win);
    }
    FileSelBookTurn(1);
    FileSelFrameApply(rec, FILESEL_FRAME_NORMAL);
    return result;
}

namespace {
int16_t next_empty(int16_t d, int step) {
    for (int i = 1; i < FILESEL_BOXES; ++i) {
        int16_t c = static_cast<int16_t>((d + step * i + FILESEL_BOXES) % FILESEL_BOXES);
        if (!FileSelBox[c].used)
            return c;
    }
    return d;
}

void place(FILESELBOX* rec, const float start[3], float scale, float z) {
    FileSelBookmarkScaleSet(rec, scale);
    rec->pos[0] = start[0];
    rec->pos[1] = start[1];
    rec->pos[2] = start[2] + z;
}
} // namespace

extern "C" int32_t FileSelCopy(int16_t s) {
    FILESELBOX* src = &FileSelBox[s];
    FileSelBookTurn(2);
    int16_t main = FileSelMainWin, help = FileSelHelpWin;
    KyWinInsertMesSet(main, KyMesAddr(src->name), 0);
    KyWinMesSet(main, 0x9000E);
    KyWinMesSet(help, 0x10002);
    KyWinDispOn(help);
    float start[FILESEL_BOXES][3];
    for (int i = 0; i < FILESEL_BOXES; ++i)
        memcpy(start[i], FileSelBox[i].pos, sizeof start[i]);
    int16_t d = next_empty(s, 1);
    int32_t result;
    FILESELBOX* dst = &FileSelBox[d];
    dst->hover = 0;
    for (int n = 1; n <= 5; ++n) {
        place(dst, start[d], 1.5f + 0.1f * static_cast<float>(n), 4.0f * static_cast<float>(n));
        KyPrcYield();
    }
    dst->shownCard = 1;
    for (;;) {
        KyPrcYield();
        dst = &FileSelBox[d];
        if (pulled()) {
            KyCardDetachMask = 0;
            dst->shownCard = 0;
            KyWinMesClear(help);
            result = KYCARD_NOFILE;
            break;
        }
        uint16_t pressed = KyPadState.pressed[0];
        uint8_t dir = KyPadState.dirRepeat[0];
        if (pressed & 0x100) {
            KyAudSePlay(1);
            KyWinMesClear(help);
            KyWinMesClear(main);
            shrink(dst, 2.25f, 20);
            dst->shownCard = 0;
            KySaveBoxSet(static_cast<uint8_t>(d));
            memcpy(KySaveImage[0] + KySaveBoxOfsGet(d), KySaveImage[0] + KySaveBoxOfsGet(s),
                   SAVE_BOX_SIZE);
            int32_t se = KyAudSePlay(1156);
            int32_t w = FileSelFileWrite(-1, 0x90028);
            KyAudSeStop(se);
            KyAudSePlay(1157);
            if (w == FILESEL_CANCEL)
                w = KYCARD_NOFILE;
            memcpy(dst->pos, start[d], sizeof dst->pos);
            if (w == 0) {
                copy_fields(dst, src);
                FileSelBoxDisp(d, d);
                KyAudSePlay(1160);
                grow(dst, 10);
                dst->hover = 1;
                KyWinMesSet(main, 0x90010);
                KyWinWait(main);
            } else {
                grow(dst, 5);
                dst->hover = 1;
            }
            result = w;
            break;
        }
        if (pressed & 0x200) {
            KyAudSePlay(3);
            KyWinMesClear(help);
            dst->shownCard = 0;
            for (int n = 1; n <= 5; ++n) {
                place(dst, start[d], 2.1f - 0.15f * static_cast<float>(n - 1),
                      20.0f - 4.0f * static_cast<float>(n));
                KyPrcYield();
            }
            dst->hover = 1;
            result = FILESEL_CANCEL;
            break;
        }
        int step = dir & 1 ? -1 : dir & 2 ? 1 : 0;
        int16_t nd = step ? next_empty(d, step) : d;
        if (nd == d)
            continue;
        KyAudSePlay(1155);
        FILESELBOX* to = &FileSelBox[nd];
        for (int n = 1; n <= 5; ++n) {
            float t = static_cast<float>(n) / 5.0f;
            place(to, start[nd], 1.5f + 0.5f * 1.3054073f * sinf(t * 130.0f * kDeg), 20.0f * t);
            place(dst, start[d], 1.5f + 0.5f * (1.0f - t), 20.0f * (1.0f - t));
            KyPrcYield();
        }
        std::swap(to->shownCard, dst->shownCard);
        std::swap(to->hover, dst->hover);
        d = nd;
    }
    FileSelBookTurn(1);
    return result;
}

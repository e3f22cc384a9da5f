// A box's information window and sprites: the save date, the star bank with its icon
// and digits placed to stay centred, and the bookmark's pattern.
#include "src/REL/fileseldll/filesel.h"

#include "src/REL/modhelper/modhelper.h"

#include "src/game/mes.h"
#include "src/game/sprite.h"
#include "src/game/window.h"

#include <cstdio>
#include <cstring>

FILESELBOX FileSelBox[FILESEL_RECORDS];

namespace {
enum : int16_t {
    kStarIcon = 10,
    kStarX = 12,
    kStarDigits = 13,
    kSeparator = 11,
    kBlank = 12,
    kTimes = 14,
};

void digit(int16_t grp, int16_t m, int32_t value) {
    KySprBankSet(grp, m, static_cast<int16_t>(value % 10));
}
} // namespace

extern "C" void FileSelBoxDisp(int16_t box, int16_t number) {
    if (box < 0 || box >= FILESEL_RECORDS)
        return;
    FILESELBOX* rec = &FileSelBox[box];
    rec->number[0] = static_cast<char>('1' + (number & 7));
    rec->number[1] = 0;
    int16_t grp = rec->grp, win = rec->win;
    if (win >= 0)
        KyWinInsertMesSet(win, KyMesAddr(rec->number), 0);
    if (rec->used) {
        rec->name[FILESEL_NAME_SIZE - 1] = 0;
        if (grp >= 0) {
            for (int16_t m = 0; m < 15; ++m)
                ModSprShow(grp, m, true);
            const sdk_calendar_time& d = rec->date;
            int32_t mon = (d.mon < 0 || d.mon > 11 ? 0 : d.mon) + 1;
            int32_t day = d.mday < 0 || d.mday > 99 ? 0 : d.mday;
            int32_t year = d.year < 0 ? 0 : d.year > FILESEL_YEAR_MAX ? FILESEL_YEAR_MAX : d.year;
            digit(grp, 0, mon / 10);
            digit(grp, 1, mon);
            digit(grp, 3, day / 10);
            digit(grp, 4, day);
            KySprBankSet(grp, 2, kSeparator);
            KySprBankSet(grp, 5, kSeparator);
            for (int16_t k = 0; k < 4; ++k)
                digit(grp, static_cast<int16_t>(6 + k), year / (k == 0 ? 1000 : k == 1 ? 100 : k == 2 ? 10 : 1));
        }
        if (win >= 0) {
            KyWinInsertMesSet(win, KyMesAddr(rec->name), 1);
            KyWinMesSet(win, 0x90042);
        }
        if (rec->starBank < 0 || rec->starBank > FILESEL_STAR_MAX)
            rec->starBank = rec->starBank < 0 ? int16_t{0} : int16_t{FILESEL_STAR_MAX};
        char text[8];
        int n = snprintf(text, sizeof text, "%d", rec->starBank);
        float d = 6.0f * static_cast<float>(n) + 18.0f;
        if (grp >= 0) {
            KySprBankSet(grp, kStarX, kTimes);
            for (int16_t m = kStarDigits; m < FILESEL_BOX_MEMBERS; ++m)
                ModSprShow(grp, m, false);
            KySprPosSet(grp, kStarIcon, 108.0f - d, 96.0f);
            KySprPosSet(grp, kStarX, 126.0f - d, 96.0f);
            for (int k = 0; k < n; ++k) {
                int16_t m = static_cast<int16_t>(kStarDigits + k);
                KySprBankSet(grp, m, static_cast<int16_t>(text[k] - '0'));
                KySprPosSet(grp, m, 138.0f + 12.0f * static_cast<float>(k) - d, 96.0f);
                ModSprShow(grp, m, true);
            }
        }
        rec->patternShown = rec->pattern < 0 || rec->pattern > 5 ? int16_t{1}
                                                                   : int16_t(2 + rec->pattern);
    } else {
        rec->pattern = -1;
        memset(rec->name, 0, sizeof rec->name);
        if (win >= 0) {
            KyWinInsertMesSet(win, 0x90033, 1);
            KyWinMesSet(win, 0x90042);
        }
        if (grp >= 0) {
            for (int16_t m = 0; m < 10; ++m) {
                ModSprShow(grp, m, true);
                KySprBankSet(grp, m, m == 2 || m == 5 ? kSeparator : kBlank);
            }
            ModSprShow(grp, kStarIcon, true);
            ModSprShow(grp, kStarX, true);
            KySprBankSet(grp, kStarX, kTimes);
            KySprBankSet(grp, kStarDigits, 0);
            ModSprShow(grp, kStarDigits, true);
            for (int16_t m = kStarDigits + 1; m < FILESEL_BOX_MEMBERS; ++m)
                ModSprShow(grp, m, false);
            KySprPosSet(grp, kStarIcon, 84.0f, 96.0f);
            KySprPosSet(grp, kStarX, 102.0f, 96.0f);
            KySprPosSet(grp, kStarDigits, 114.0f, 96.0f);
        }
        rec->patternShown = 0;
    }
    FileSelPatternApply(rec);
}

// The slot image as the file select reads it: the header check, the repair of a box
// from its backup, and the box records taken from a box. The image comes from a card,
// so every value shown from it is bounded here.
#include "src/REL/fileseldll/filesel.h"

#include "src/game/gamework.h"
#include "src/game/save_image.h"

#include <cstdio>
#include <cstring>

namespace {
bool starts(const uint8_t* p, const char* magic) {
    return memcmp(p, magic, 4) == 0;
}

int32_t clamp(int32_t v, int32_t lo, int32_t hi) {
    return v < lo ? lo : v > hi ? hi : v;
}
} // namespace

extern "C" int32_t FileSelBannerCheck(const uint8_t* image) {
    uint16_t stored = static_cast<uint16_t>(image[SAVE_HEADER_SUM_OFS] << 8 |
                                            image[SAVE_HEADER_SUM_OFS + 1]);
    return stored == save_sum(image, SAVE_HEADER_SUM_OFS);
}

extern "C" int32_t FileSelBoxRepair(int16_t box) {
    KySaveBoxSet(static_cast<uint8_t>(box));
    const uint8_t* image = KySaveImage[0];
    const uint8_t* data = image + KySaveBoxOfsGet(box);
    const uint8_t* backup = image + KySaveBoxOfsGet(static_cast<int16_t>(box + 3));
    if (starts(data, "SAVE") || starts(backup, "SAVE")) {
        if (KySaveBoxSumCheck())
            return 0;
        printf("Box%d Broken!\n", box);
        KySaveBoxRestore(box);
        if (KySaveBoxSumCheck())
            return 1;
        KySaveBoxErase(0, box);
        return 2;
    }
    bool empty = starts(data, "EMPT") || starts(backup, "EMPT");
    KySaveBoxErase(0, box);
    return empty ? 0 : 3;
}

extern "C" void FileSelBoxRecordRead(FILESELBOX* rec) {
    uint8_t lang = GwCommon.settings & 7;
    KySaveCommonRead();
    GwCommon.settings = static_cast<uint8_t>((GwCommon.settings & ~7u) | lang);
    if (!starts(GwCommon.magic, "SAVE")) {
        rec->used = 0;
        return;
    }
    rec->used = 1;
    OSTicksToCalendarTime(static_cast<int64_t>(GwCommon.saveTime), &rec->date);
    // Shown as two-digit month and day and a four-digit year.
    rec->date.mon = clamp(rec->date.mon, 0, 11);
    rec->date.mday = clamp(rec->date.mday, 1, 31);
    rec->date.year = clamp(rec->date.year, 0, FILESEL_YEAR_MAX);
    const uint8_t* common = reinterpret_cast<const uint8_t*>(&GwCommon);
    memcpy(rec->name, common + 0x10, FILESEL_NAME_SIZE);
    rec->name[FILESEL_NAME_SIZE - 1] = 0;
    uint16_t bank = GwStarBankGet();
    rec->starBank = static_cast<int16_t>(bank > FILESEL_STAR_MAX ? int32_t{FILESEL_STAR_MAX} : int32_t{bank});
    int8_t pattern = static_cast<int8_t>(common[0x42E]);
    rec->pattern = pattern < -1 || pattern > 5 ? int16_t{-1} : int16_t{pattern};
}

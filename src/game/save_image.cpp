// The save image. The card file is outside data: every reader here stays inside the
// 40960 bytes whatever the sums say, and game arguments outside the slot, box and
// table ranges are refused.
#include "src/game/save_image.h"

#include "src/game/anm_native.h"
#include "src/game/data.h"
#include "src/game/gamework.h"
#include "src/game/random.h"
#include "src/game/save_convert.h"
#include "src/null/shims_manual.h"

#include <cstring>

uint8_t KySaveImage[2][SAVE_IMAGE_SIZE];
int16_t KySaveSlot;
uint8_t KySaveBox;

namespace {
constexpr uint32_t BOX_OFS[6] = {8258, 11508, 14758, 24576, 27826, 31076};
constexpr uint32_t COMMENT_OFS = 0x0000;
constexpr uint32_t DATE_OFS = 0x0020;
constexpr uint32_t BANNER_OFS = 0x0040;
constexpr uint32_t BANNER_PAL_OFS = 0x0C40;
constexpr uint32_t ICON_OFS = 0x0E40;
constexpr uint32_t ICON_PAL_OFS = 0x1E40;
constexpr uint32_t PALETTE_SIZE = 512;
constexpr uint32_t BANNER_NUM = 0xF2002A;
constexpr uint32_t ICON_NUM = 0xF20026;
constexpr uint32_t PICTURE_TAG = 0x10000000;
constexpr int32_t PICTURE_HEAP = 2;
constexpr int32_t FORMAT_CI8 = 3;
constexpr int16_t PALETTE_ENTRIES = 256;

uint8_t* curImage() {
    return KySaveImage[KySaveSlot];
}
uint8_t* curBox() {
    return curImage() + BOX_OFS[KySaveBox];
}

bool slotValid(int32_t slot, const char* who) {
    if (slot >= 0 && slot <= 1)
        return true;
    sdk_report_printf("%s: slot %d refused\n", who, slot);
    return false;
}

bool boxValid(int32_t box, const char* who) {
    if (box >= 0 && box <= 2)
        return true;
    sdk_report_printf("%s: box %d refused\n", who, box);
    return false;
}

void putBig16(uint8_t* p, uint16_t v) {
    p[0] = static_cast<uint8_t>(v >> 8);
    p[1] = static_cast<uint8_t>(v);
}

uint16_t getBig16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] << 8 | p[1]);
}

void headerSumSet(uint8_t* image) {
    putBig16(image + SAVE_HEADER_SUM_OFS, save_sum(image, SAVE_HEADER_SUM_OFS));
}

// Copies bitmap 0 of picture num (CI8, `pixels` bytes, 256 palette entries) into the
// image. The game data is checked first: a picture that does not fit leaves both areas 0.
void pictureCopy(uint8_t* image, uint32_t num, uint32_t pixelOfs, uint32_t pixels,
                 uint32_t paletteOfs) {
    memset(image + pixelOfs, 0, pixels);
    memset(image + paletteOfs, 0, PALETTE_SIZE);
    void* data = KyDataSelHeapReadNum(num, PICTURE_TAG, PICTURE_HEAP);
    if (data == nullptr) {
        sdk_report_printf("save image: picture %x could not be read\n", num);
        return;
    }
    KYANM* anim = KySprAnimRead(data);
    if (anim == nullptr) {
        KyDataFree(data);
        sdk_report_printf("save image: picture %x is no animation\n", num);
        return;
    }
    const KYANMBMP* bmp = (anim->bmpNum & 0x7FFF) > 0 ? anim->bmp : nullptr;
    if (bmp == nullptr || bmp->dataFmt != FORMAT_CI8 || bmp->palNum != PALETTE_ENTRIES ||
        bmp->dataSize < pixels ||
        static_cast<uint32_t>(bmp->sizeX) * static_cast<uint32_t>(bmp->sizeY) != pixels ||
        bmp->data == nullptr || bmp->palData == nullptr) {
        sdk_report_printf("save image: picture %x is not a %u-byte CI8 bitmap with 256 colours\n",
                          num, pixels);
    } else {
        memcpy(image + pixelOfs, bmp->data, pixels);
        memcpy(image + paletteOfs, bmp->palData, PALETTE_SIZE);
    }
    KySprAnimKill(anim);
}

void twoDigits(char* out, int32_t v) {
    out[0] = static_cast<char>('0' + v / 10 % 10);
    out[1] = static_cast<char>('0' + v % 10);
}
} // namespace

extern "C" uint16_t save_sum(const uint8_t* bytes, uint32_t length) {
    uint32_t sum = 0;
    for (uint32_t i = 0; i < length; i++)
        sum += bytes[i];
    return static_cast<uint16_t>(~sum);
}

extern "C" void KySaveSlotSet(int16_t slot) {
    if (slotValid(slot, "KySaveSlotSet"))
        KySaveSlot = slot;
}

extern "C" void KySaveBoxSet(uint8_t box) {
    if (boxValid(box, "KySaveBoxSet"))
        KySaveBox = box;
}

extern "C" uint32_t KySaveBoxOfsGet(int16_t index) {
    if (index < 0 || index > 5) {
        sdk_report_printf("KySaveBoxOfsGet: index %d refused\n", index);
        return 0;
    }
    return BOX_OFS[index];
}

extern "C" void KySaveBoxErase(int16_t slot, int16_t box) {
    if (!slotValid(slot, "KySaveBoxErase") || !boxValid(box, "KySaveBoxErase"))
        return;
    memcpy(KySaveImage[slot] + BOX_OFS[box], "EMPT", 4);
    memcpy(KySaveImage[slot] + BOX_OFS[box + 3], "EMPT", 4);
}

extern "C" void KySaveImageInitCur(int32_t fill, int64_t time) {
    uint8_t* image = curImage();
    if (fill)
        memset(image + BANNER_OFS, 0xFF, 0xA000 - BANNER_OFS);
    memset(image + COMMENT_OFS, 0, 64);
    memcpy(image + COMMENT_OFS, "Gala Crossing", 13);
    memcpy(image + DATE_OFS, "00/00/0000", 10);
    pictureCopy(image, BANNER_NUM, BANNER_OFS, 3072, BANNER_PAL_OFS);
    KySaveDateSet(KySaveSlot, time);
    headerSumSet(image);
}

extern "C" void KySaveDateSet(int16_t slot, int64_t time) {
    if (!slotValid(slot, "KySaveDateSet"))
        return;
    uint8_t* image = KySaveImage[slot];
    sdk_calendar_time cal{};
    OSTicksToCalendarTime(time, &cal);
    char* date = reinterpret_cast<char*>(image + DATE_OFS);
    twoDigits(date, cal.mon + 1);
    twoDigits(date + 3, cal.mday);
    twoDigits(date + 6, cal.year / 100);
    twoDigits(date + 8, cal.year % 100);
    uint32_t r = KyRandMod(4);
    pictureCopy(image, ICON_NUM + r, ICON_OFS, 4096, ICON_PAL_OFS);
    headerSumSet(image);
}

extern "C" uint32_t KySaveSumCalcCur(uint32_t start, uint32_t length) {
    if (start > SAVE_IMAGE_SIZE || length > SAVE_IMAGE_SIZE - start) {
        sdk_report_printf("KySaveSumCalcCur: %u bytes at %u are outside the image\n", length,
                          start);
        return 0xFFFF;
    }
    uint32_t sum = 0;
    for (uint32_t i = 0; i < length; i++)
        sum += curImage()[start + i];
    return ~sum & 0xFFFF;
}

extern "C" void KySaveWorkSumSet(void) {
    for (uint32_t box = 0; box < 3; box++) {
        uint8_t* p = curImage() + BOX_OFS[box];
        putBig16(p + SAVE_BOX_SUM_OFS, save_sum(p, SAVE_BOX_SUM_OFS));
    }
}

extern "C" void KySaveWorkCopy(void) {
    memcpy(curImage() + SAVE_BACKUP_OFS, curImage() + BOX_OFS[0], 3 * SAVE_BOX_SIZE);
}

extern "C" int32_t KySaveBoxSumCheck(void) {
    const uint8_t* box = curBox();
    return getBig16(box + SAVE_BOX_SUM_OFS) == save_sum(box, SAVE_BOX_SUM_OFS);
}

extern "C" void KySaveBoxRestore(int16_t box) {
    if (!boxValid(box, "KySaveBoxRestore"))
        return;
    memcpy(curImage() + BOX_OFS[box], curImage() + BOX_OFS[box + 3], SAVE_BOX_SIZE);
}

extern "C" void KySaveCommonWrite(void) {
    int64_t time = OSGetTime();
    GwCommon.saveTime = static_cast<uint64_t>(time);
    memcpy(GwCommon.magic, "SAVE", 4);
    save_common_store(curBox(), &GwCommon);
    KySaveDateSet(KySaveSlot, time);
}

extern "C" void KySaveCommonRead(void) {
    save_common_load(&GwCommon, curBox());
}

extern "C" void KySaveSystemRead(void) {
    const uint8_t* box = curBox();
    save_system_load(&GwSystem, box + SAVE_BOX_SYSTEM_OFS);
    for (int32_t i = 0; i < 4; i++) {
        GWPLAYER& player = GwPlayer[i];
        save_player_load(&player, box + SAVE_BOX_PLAYER_OFS + SAVE_PLAYER_SIZE * i);
        const uint8_t* raw = reinterpret_cast<const uint8_t*>(&player);
        uint16_t first, second;
        memcpy(&first, raw, 2);
        memcpy(&second, raw + 2, 2);
        int16_t port = static_cast<int8_t>(raw[5]);
        if (port < 0 || port > 3) {
            // The pad arrays are indexed by it.
            sdk_report_printf("KySaveSystemRead: player %d pad port %d replaced by %d\n", i, port,
                              i);
            port = static_cast<int16_t>(i);
            reinterpret_cast<uint8_t*>(&player)[5] = static_cast<uint8_t>(i);
        }
        GWPLAYERCONF& conf = GwPlayerConf[i];
        conf.character = static_cast<int16_t>(first >> 3 & 0xF);
        conf.padPort = port;
        conf.unk4 = static_cast<int16_t>(first & 3);
        conf.unk6 = static_cast<int16_t>(second & 1);
        conf.computer = static_cast<int16_t>(first >> 2 & 1);
    }
}

// Any bytes as the slot image of the file select: the header check, the repair of every
// box and the box records' read. Inputs of a whole image replace it; shorter inputs are
// patches over a good image (u16 offset, u8 length, bytes), so that small seeds reach
// the saved boxes. Names end inside their field and every shown value stays in range.
#include "src/REL/fileseldll/filesel.h"
#include "src/game/gamework.h"
#include "src/game/save_image.h"
#include "tests/runtime/memory/game_heaps_setup.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {
void good_image() {
    KySaveSlotSet(0);
    KySaveImageInitCur(1, 0);
    for (int16_t b = 0; b < 3; ++b) {
        KySaveBoxSet(static_cast<uint8_t>(b));
        memset(&GwCommon, 0, sizeof GwCommon);
        snprintf(reinterpret_cast<char*>(&GwCommon) + 0x10, 17, "Box%d", b);
        KySaveCommonWrite();
        KySaveWorkSumSet();
    }
    KySaveWorkCopy();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool ready = false;
    if (!ready)
        game_heaps_setup();
    ready = true;
    good_image();
    uint8_t* image = KySaveImage[0];
    if (size >= SAVE_IMAGE_SIZE) {
        memcpy(image, data, SAVE_IMAGE_SIZE);
    } else {
        size_t at = 0;
        while (at + 3 <= size) {
            size_t ofs = (size_t{data[at]} << 8 | data[at + 1]) % SAVE_IMAGE_SIZE;
            size_t len = data[at + 2];
            at += 3;
            for (size_t i = 0; i < len && at < size; ++i, ++at)
                image[(ofs + i) % SAVE_IMAGE_SIZE] = data[at];
        }
    }
    FileSelBannerCheck(image);
    for (int16_t b = 0; b < 3; ++b) {
        int32_t status = FileSelBoxRepair(b);
        if (status < 0 || status > 3)
            abort();
        FILESELBOX rec{};
        memset(rec.name, 0x55, sizeof rec.name);
        FileSelBoxRecordRead(&rec);
        if (rec.used && (memchr(rec.name, 0, sizeof rec.name) == nullptr || rec.starBank < 0 ||
                         rec.starBank > FILESEL_STAR_MAX || rec.pattern < -1 ||
                         rec.pattern > 5 || rec.date.year < 0 ||
                         rec.date.year > FILESEL_YEAR_MAX || rec.date.mon < 0 ||
                         rec.date.mon > 11 || rec.date.mday < 1 || rec.date.mday > 31))
            abort();
    }
    return 0;
}

// Any bytes as a slot image: the sums, each box's check, the restores from the backups
// and the three loads with the player-configuration refresh. No box whose sum fails is
// accepted, and every read stays inside the 40960 bytes.
#include "runtime/host/big_endian.h"
#include "src/game/gamework.h"
#include "src/game/save_image.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {
// The box's sum as the rule gives it, computed here on its own.
bool box_sum_holds(const uint8_t* box) {
    uint32_t sum = 0;
    for (uint32_t i = 0; i < SAVE_BOX_SUM_OFS; ++i)
        sum += box[i];
    return jbx_be16(box + SAVE_BOX_SUM_OFS) == (~sum & 0xFFFF);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    int16_t slot = size && (data[0] & 1) ? 1 : 0;
    uint8_t* image = KySaveImage[slot];
    memset(image, 0, SAVE_IMAGE_SIZE);
    if (size)
        memcpy(image, data, size < SAVE_IMAGE_SIZE ? size : static_cast<size_t>(SAVE_IMAGE_SIZE));
    KySaveSlotSet(slot);
    KySaveSumCalcCur(0, 8256);
    KySaveSumCalcCur(SAVE_IMAGE_SIZE - 1, 2); // outside: refused
    for (int16_t box = 0; box < 3; ++box) {
        KySaveBoxSet(static_cast<uint8_t>(box));
        const uint8_t* at = image + KySaveBoxOfsGet(box);
        if (KySaveBoxSumCheck() != (box_sum_holds(at) ? 1 : 0))
            abort();
        if (!KySaveBoxSumCheck()) {
            KySaveBoxRestore(box);
            if (memcmp(at, image + KySaveBoxOfsGet(static_cast<int16_t>(box + 3)),
                       SAVE_BOX_SIZE) != 0)
                abort();
        }
        if (KySaveBoxSumCheck()) {
            KySaveCommonRead();
            KySaveSystemRead();
            for (const GWPLAYERCONF& c : GwPlayerConf)
                if (c.padPort < 0 || c.padPort > 3)
                    abort();
        }
    }
    KySaveBoxSet(7); // refused
    KySaveSlotSet(2);
    return 0;
}

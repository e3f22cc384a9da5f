// The board's language tables. Language 1 has directories of its own for the board's
// data (6 for 5, 9 for 8); every other language shares the first ones.
#include "src/board/lang.h"

#include "src/board/board.h"
#include "src/game/aram.h"
#include "src/game/data.h"
#include "src/game/gamework.h"
#include "src/game/pad.h"
#include "src/game/sprite.h"

#include <cstdlib>

namespace {
constexpr int32_t kLangMax = 5;
constexpr int32_t kLangRow[kLangMax + 1][2] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}};
constexpr uint32_t kDir5[kLangMax + 1] = {0x50000, 0x60000, 0x50000, 0x50000, 0x50000, 0x50000};
constexpr uint32_t kDir8[kLangMax + 1] = {0x80000, 0x90000, 0x80000, 0x80000, 0x80000, 0x80000};
constexpr int32_t kStickDead = 8;

int32_t lang_row(int32_t lang) {
    return lang < 0 ? 0 : (lang > kLangMax ? kLangMax : lang);
}

int8_t stick_pick(int8_t a, int8_t b) {
    int8_t v = std::abs(a) > std::abs(b) ? a : b;
    return std::abs(v) < kStickDead ? 0 : v;
}

bool port_ok(int32_t port) {
    return port >= 0 && port < 4;
}
} // namespace

extern "C" {
int32_t tqLangIndexGet(void) {
    return kLangRow[lang_row(GwCommon.settings & 7)][1];
}

int32_t tqLangIndexSet(int32_t lang) {
    int32_t v = kLangRow[lang_row(lang)][0] & 7;
    GwCommon.settings = static_cast<uint8_t>((GwCommon.settings & ~7) | v);
    return v;
}

uint32_t tqDataNumMap8(uint32_t num) {
    if ((num & 0xFFFF0000u) != 0x80000u)
        return num;
    return kDir8[lang_row(tqLangIndexGet())] | (num & 0xFFFF);
}

uint32_t tqDataNumMap(uint32_t num) {
    if ((num & 0xFFFF0000u) == 0x50000u)
        return kDir5[lang_row(tqLangIndexGet())] | (num & 0xFFFF);
    return tqDataNumMap8(num);
}

uint32_t tqMapDirGet(int32_t lang) {
    return kDir8[lang_row(lang)];
}

void tqLangDataLoad(void) {
    int32_t lang = lang_row(tqLangIndexGet());
    uint32_t keep = lang == 1 ? 0x60000u : kDir5[lang];
    uint32_t drop = lang == 1 ? 0x50000u : 0x60000u;
    if (KyAramAddrGet(drop))
        KyAramFreeNum(drop);
    if (KyDataWorkIndexGet(drop) >= 0)
        KyDataClose(drop);
    if (!KyAramAddrGet(keep)) {
        KyAramDirStore(keep);
        // Transfers finish at once here; inside a process a pending one is waited for
        // frame by frame instead of holding the scheduler.
        while (KyAramAsyncNumGet() > 0 && KyPrcSelf())
            KyPrcYield();
    }
}

int16_t tqSprAnimRead(uint32_t num, int16_t pri, KYANM** animOut, int16_t* sprOut) {
    void* data = KyDataSelHeapReadNum(num, TQ_MEM_TAG, 2);
    KYANM* anim = data ? KySprAnimRead(data) : nullptr;
    int16_t spr = anim ? KySprCreate(anim, pri, 0) : -1;
    if (animOut)
        *animOut = anim;
    if (sprOut)
        *sprOut = spr;
    return spr;
}

int8_t tqStickXGet(int32_t port) {
    return port_ok(port) ? stick_pick(KyPadState.stickX[port], KyPadState.substickX[port]) : 0;
}

int8_t tqStickYGet(int32_t port) {
    return port_ok(port) ? stick_pick(KyPadState.stickY[port], KyPadState.substickY[port]) : 0;
}
}

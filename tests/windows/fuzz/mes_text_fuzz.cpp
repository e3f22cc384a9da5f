// Any bytes as a message text: measured, plural-copied and printed to its end at
// speed 0 in a window, every insert slot holding the text itself. No walk may leave the
// text, and no write the glyph array or the copy.
#include "runtime/memory/game_heaps.h"
#include "src/game/pad.h"
#include "src/game/window.h"
#include "tests/runtime/memory/game_heaps_setup.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

extern "C" int32_t __wrap_KyAudSePlay(int32_t) {
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool heaps = false;
    if (!heaps) {
        game_heaps_setup();
        KySprInit();
        KyWinLangSet(1);
    }
    heaps = true;
    if (size > 1 << 16)
        return 0;
    auto* text = static_cast<uint8_t*>(KyMemDirectMalloc(HEAP_HEAP, uint32_t(size) + 1));
    if (size)
        memcpy(text, data, size);
    text[size] = 0;
    uint32_t mes = KyMesAddr(text);
    float box[2];
    KyWinInsertMesSizeSet(mes, 0);
    KyWinMesMaxSizeGetV(1, box, &mes);
    KyWinMesPageCount(mes);
    int16_t w = KyWinCreate(0, 0, 320, 96, 0);
    if (w >= 0) {
        KYWINDOW& r = KyWinWork[w];
        for (auto& slot : r.insert)
            slot = text;
        KyWinSpeedSet(w, 0);
        KyWinMesSet(w, mes);
        KyPadState.pressed[0] = 0x100;
        for (int i = 0; i < 100000 && r.stat != KYWIN_STAT_IDLE; ++i) {
            if (r.stat == KYWIN_STAT_WAIT)
                KyWinWaitStep(w);
            else
                KyWinPrintStep(w);
            if (r.glyphNum < 0 || r.glyphNum >= r.glyphMax)
                abort();
        }
        KyWinKill(w);
    }
    KyMemDirectFree(text);
    return 0;
}

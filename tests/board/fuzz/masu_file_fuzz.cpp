// Any bytes as the space file of a fresh layer, then every getter, list, slot and search
// over what was loaded (or over the empty layer a refusal leaves).
#include "runtime/memory/process.h"
#include "src/board/board_math.h"
#include "src/board/spaces/spaces.h"
#include "src/game/gamework.h"
#include "src/game/scene3d/scene_state.h"
#include "tests/board/fuzz/masu_fuzz_end.h"
#include "tests/runtime/memory/game_heaps_setup.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool made = [] {
        game_heaps_setup();
        Ky3DInit();
        tqSinTblInit();
        return true;
    }();
    (void)made;
    // The load lines go nowhere.
    static FILE* quiet = freopen("/dev/null", "w", stdout);
    (void)quiet;
    KyPrcListReset();
    const int32_t used = jbx_heap_used(HEAP_HEAP);
    tqMasuCapsuleClear();
    tqMasuInit(0xFFFF0000u);
    uint8_t* copy = static_cast<uint8_t*>(malloc(size ? size : 1));
    if (size)
        memcpy(copy, data, size);
    const int32_t ok = tqMasuDataLoad(copy, static_cast<uint32_t>(size), 0xD70000);
    free(copy);
    const int32_t n = tqMasuNumGet();
    if (n < 1 || n > 256 || (!ok && n != 1))
        abort();
    int16_t out[256 * 5];
    for (int32_t s = -1; s <= n; ++s) {
        Vec3 v;
        Mtx34 m;
        tqMasuPosGet(s, &v);
        tqMasuRotGet(s, &v);
        tqMasuMtxGet(s, m);
        // Each slot walks the whole layer: the first and the last keep the runs quick.
        tqMasuSlotPosGet(s, 0, &v);
        tqMasuSlotPosGet(s, 7, &v);
        (void)tqMasuTypeFlagsGet(s);
        (void)tqMasuCapsuleGet(s);
        const int32_t links = tqMasuLinkNumGet(s);
        if (links < 0 || links > 5)
            abort();
        for (int32_t k = -1; k <= links; ++k) {
            const int32_t to = tqMasuLinkGet(s, k);
            if ((k < 0 || k == links) ? to != -1 : (to < 1 || to >= n))
                abort();
        }
        // The board's own callers hold the list in arrays of this size.
        int16_t from[TQ_MASU_FROM_MAX];
        const int32_t into = tqMasuLinkFrom(s, nullptr, 0);
        if (into > TQ_MASU_FROM_MAX || tqMasuLinkFrom(s, from, TQ_MASU_FROM_MAX) != into)
            abort();
        (void)tqMasuLinkByFlag(s, 0xFFFF);
        (void)tqMasuLinkByAttrEq(s, 0, 0x80);
        (void)tqMasuLinkByType(s, 1);
        const int32_t listed = tqMasuLinkList(s, out);
        if (listed < 0 || listed > links)
            abort();
        for (int32_t k = 0; k < listed; ++k)
            if (out[k] < 1 || out[k] >= n)
                abort();
        // Searches: a found space lies in the layer and its path starts here and ends there.
        const int32_t len = tqMasuPathType(s, 2, out);
        const tqMasuSearchWork* w = tqMasuSearchWorkGet();
        if (len != w->pathLen || (len && (out[0] != s || out[len - 1] != w->bestSpace)) ||
            (w->bestSpace != -1 && (w->bestSpace < 0 || w->bestSpace >= n)) ||
            (len == 0) != (w->bestDist == 9999))
            abort();
        (void)tqMasuDistTo(s, n - 1);
        (void)tqMasuDistTypeEx(s, 7, 0, 0);
        (void)tqMasuSearchAttrEq(s, 0, 0x80);
        const int32_t roll = tqMasuComTarget(static_cast<int32_t>(s & 3), s);
        if (roll < -1 || roll > 9)
            abort();
        tqMasuGlowStart(s);
    }
    if (tqMasuListByFlag(0x8000, out) > n - 1 || tqMasuListByType(1, out) > n - 1 ||
        tqMasuListByAttr(0x80, out) > n - 1)
        abort();
    tqMasuTypeReplace(1, 2);
    masu_fuzz_end(used);
    return 0;
}

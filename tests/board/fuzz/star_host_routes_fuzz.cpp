// Any bytes as the space file of a fresh layer, then the star host's near marks and one
// turn's route planning from every space of what was loaded.
#include "runtime/memory/game_heaps.h"
#include "runtime/memory/process.h"
#include "src/board/board_math.h"
#include "src/board/spaces/spaces.h"
#include "src/board/stars/star_host.h"
#include "src/game/gamework.h"
#include "src/game/scene3d/scene_state.h"
#include "tests/board/fuzz/masu_fuzz_end.h"
#include "tests/runtime/memory/game_heaps_setup.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool made = [] {
        game_heaps_setup();
        Ky3DInit();
        tqSinTblInit();
        return true;
    }();
    (void)made;
    static FILE* quiet = freopen("/dev/null", "w", stdout);
    (void)quiet;
    KyPrcListReset();
    const int32_t used = jbx_heap_used(HEAP_HEAP);
    tqMasuCapsuleClear();
    tqMasuInit(0xFFFF0000u);
    GwSystem.mode = 1;
    uint8_t* copy = static_cast<uint8_t*>(malloc(size ? size : 1));
    if (size)
        memcpy(copy, data, size);
    tqMasuDataLoad(copy, static_cast<uint32_t>(size), 0xD70000);
    free(copy);
    const int32_t n = tqMasuNumGet();
    for (int32_t p = 0; p < 4; ++p)
        GwPlayer[p].space = static_cast<int16_t>(n > 1 ? 1 + p % (n - 1) : 0);
    int16_t route[TQ_STAR_HOST_ROUTE_MAX];
    for (int32_t s = 0; s <= n; ++s) {
        uint8_t* marks = tqStarHostNearMark(s, 11, 3);
        const uint8_t pick = tqStarHostSpaceChoose(marks, s);
        if (pick && (pick >= n && pick != s))
            abort();
        tqStarHostMarkFree(marks);
        for (int32_t reach : {10, 20}) {
            const int32_t total = tqStarHostRoutePlan(s, reach, 0.5f, route);
            if (total > reach)
                abort();
            int32_t k = 0;
            while (route[k]) {
                if (route[k] < 1 || route[k] >= n || ++k >= TQ_STAR_HOST_ROUTE_MAX)
                    abort();
            }
            if ((total < 0) != (k == 0))
                abort();
        }
    }
    masu_fuzz_end(used);
    return 0;
}

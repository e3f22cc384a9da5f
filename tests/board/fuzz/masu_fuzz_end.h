// The end of a fuzz input that made a space layer without a board around it.
#pragma once

#include "runtime/memory/game_heaps.h"
#include "runtime/memory/process.h"
#include "src/board/spaces/masu_internal.h"
#include "src/board/spaces/spaces.h"

#include <cstdint>
#include <cstdlib>

// The layer's glow process is a child of the board's main process and ends with it; an
// input has no board, so it is ended here, or each input would leave its block in the heap.
// `used` is the main heap's use when the input began: an input that leaves more has leaked.
inline void masu_fuzz_end(int32_t used) {
    tqMasuKill();
    if (KYPROCESS* glow = tq_masu_glow_proc())
        KyPrcTerminate(glow);
    KyPrcRunAll(1);
    if (jbx_heap_used(HEAP_HEAP) > used)
        abort();
}

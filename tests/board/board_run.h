// What every test that runs a board over the build's content pack shares: the engine
// booted once over the pack's disc, and the end of a run.
#pragma once

#include "runtime/disc/dvd_files.h"
#include "src/board/board.h"
#include "src/game/aram.h"
#include "src/game/data.h"
#include "src/game/overlay.h"
#include "src/game/scene.h"
#include "src/game/sprite.h"
#include "src/game/window.h"
#include "src/game/wipe.h"
#include "tests/runtime/memory/game_heaps_setup.h"

#include <gtest/gtest.h>
#include <string>

// The heaps, the disc over the pack at `root`, the data loader, ARAM and the engine.
inline void board_run_boot(const std::string& root) {
    game_heaps_setup();
    dvd_files_reset();
    ASSERT_EQ(dvd_files_set_root((root + "/files").c_str(), (root + "/sys/fst.bin").c_str()), 0);
    KyPrcListReset();
    KyDataInit();
    KyAramInit();
    KyWinInit();
    KySprInit();
    Ky3DInit();
    KyWipeInit();
}

// The board's end watcher and the overlay process killed and removed.
inline void board_run_end() {
    if (KYPROCESS* w = tqBoardEndWatchGet())
        KyPrcTerminate(w);
    if (KYPROCESS* ovl = omOvlProcGet())
        KyPrcTerminate(ovl);
    KyPrcRunAll(1);
}

inline size_t board_run_occurrences(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t p = text.find(part); p != std::string::npos; p = text.find(part, p + 1))
        ++n;
    return n;
}

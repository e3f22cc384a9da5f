#include "tests/characters/mg_content.h"

#include "characters/minigame.h"
#include "runtime/disc/dvd_files.h"
#include "runtime/memory/process.h"
#include "src/game/aram.h"
#include "src/game/data.h"
#include "src/game/window.h"
#include "tests/runtime/memory/game_heaps_setup.h"

bool mg_content_boot(std::string* error) {
    static bool heaps = false;
    if (!heaps)
        game_heaps_setup();
    heaps = true;
    const std::string root = JBX_CONTENT_PACK_DIR;
    dvd_files_reset();
    if (dvd_files_set_root((root + "/files").c_str(), (root + "/sys/fst.bin").c_str()) != 0) {
        *error = "the pack's folder does not validate: " + root;
        return false;
    }
    KyPrcListReset();
    KyDataInit();
    KyAramInit();
    KyWinInit();
    MgSeqInit();
    return true;
}

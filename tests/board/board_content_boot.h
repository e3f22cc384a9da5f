// The game brought up over a content folder as boot leaves it for a board: the disc over
// the folder, the loader, ARAM, the render mode, sprites and the 3D manager (the heaps
// are the caller's).
#pragma once

#include "runtime/disc/dvd_files.h"
#include "runtime/memory/process.h"
#include "src/game/aram.h"
#include "src/game/data.h"
#include "src/game/game_main.h"
#include "src/game/scene.h"
#include "src/game/sprite.h"

#include <string>

// False when the folder holds no disc layout.
inline bool tb_content_boot(const std::string& root) {
    dvd_files_reset();
    if (dvd_files_set_root((root + "/files").c_str(), (root + "/sys/fst.bin").c_str()) != 0)
        return false;
    KyPrcListReset();
    KyDataInit();
    KyAramInit();
    KyRenderModeSet(&KyBootRenderMode);
    KySprInit();
    Ky3DInit();
    return true;
}

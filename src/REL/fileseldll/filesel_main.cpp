// The file select's main process: the card check, the opening, the box screen loop, and
// the way out to mode select (with a save or with the defaults) or back to the title.
#include "src/REL/fileseldll/filesel.h"

#include "src/REL/modhelper/modhelper.h"

#include "graphics/gx_front/gx.h"
#include "src/game/data.h"
#include "src/game/gamework.h"
#include "src/game/kyaud.h"
#include "src/game/mic.h"
#include "src/game/overlay.h"
#include "src/game/save.h"
#include "src/game/scene3d/texanim.h"
#include "src/game/sprite.h"
#include "src/game/wipe.h"
#include "src/null/sdk_stubs.h"

#include <cstring>

namespace {
void defaults() {
    GwCommon = GwCommonDefault;
}

// Leaves the screen: data closed, faded out, the capture animations freed.
void leave() {
    KyDataClose(0xF20000);
    KyDataClose(0x210000);
    KyDataClose(0x230000);
    KyWipeCreate(2, 0, 60);
    KyAudStreamAllStop(1000);
    ModWipeWait();
    if (!KySaveEnableGet())
        FileSelMicCheck();
    GXSetPixelFmt(0, 0);
    for (FILESELBOX& b : FileSelBox) {
        if (!b.capture)
            continue;
        if (b.plateAnim >= 0)
            Ky3DTexAnimKill(b.plateAnim); // its hold on the capture
        b.plateAnim = -1;
        KySprAnimKill(b.capture); // its bitmap is the capture buffer
        b.captureBuf = nullptr;
        b.capture = nullptr;
    }
}

[[noreturn]] void idle() {
    for (;;)
        KyPrcYield();
}

[[noreturn]] void go_on() {
    leave();
    uint32_t mode = OSGetSoundMode() == 0 ? 0 : ((GwCommon.settings >> 3) & 3) == 2 ? 2 : 1;
    vrxSysSetOutputMode(mode);
    omOvlCallEx(93, 1, 0, 0);
    idle();
}

[[noreturn]] void back() {
    leave();
    omOvlReturnEx(1, 1);
    idle();
}

[[noreturn]] void without_save() {
    defaults();
    FileSelClose(-1, 0);
    KySaveEnableSet(0);
    go_on();
}
} // namespace

extern "C" void FileSelMicCheck(void) {
    if (KyMCProbeWait(0)) {
        KyMCSettingSet(0);
        return;
    }
    KyMCSettingSet(1);
    KyMCEngineOpen();
    if (KyMCMount(0))
        KyMCSettingSet(0);
    KyMCEngineClose();
}

extern "C" void FileSelNewFileInit(void) {
    defaults();
    GwCommon.settings = static_cast<uint8_t>((GwCommon.settings & ~0x18u) |
                                             (OSGetSoundMode() ? 0x08u : 0u));
    FileSelMicCheck();
}

extern "C" void FileSelMain(void) {
    FileSelSceneCreate();
    FileSelBoxCreate();
    KySaveEnableSet(1);
    KyWipeCreate(1, 0, 60);
    ModWipeWait();
    int32_t r = FileSelCardCheck(-1);
    if (r == -2)
        back();
    KyAudSePlay(1167);
    if (r == -1) {
        FileSelOpen(0);
        without_save();
    }
    FileSelOpen(1);
    for (;;) {
        int32_t choice = FileSelBoxChoice();
        if (choice == -3) {
            r = FileSelCardCheck(-1);
            if (r == -2)
                back();
            if (r == -1)
                without_save();
            for (int16_t b = 0; b < FILESEL_BOXES; ++b)
                FileSelBoxDisp(b, b);
            continue;
        }
        // -2: the card-management answer of a failed new file.
        if (choice == FILESEL_CANCEL || choice == -2)
            back();
        if (choice == -1)
            without_save();
        KySaveEnableSet(1);
        FileSelClose(static_cast<int16_t>(choice), 1);
        go_on();
    }
}

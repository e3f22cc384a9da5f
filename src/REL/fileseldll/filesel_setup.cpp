// The file-select overlay's entry and set-up: the object manager, the light, the two
// cameras (background and book), the main process, the window system and the music.
#include "src/REL/fileseldll/filesel.h"

#include "features/features.h"
#include "src/REL/module_entries.h"
#include "src/game/gamework.h"
#include "src/game/kyaud.h"
#include "src/game/mes.h"
#include "src/game/overlay.h"
#include "src/game/scene.h"
#include "src/game/scene3d/camera.h"
#include "src/game/scene3d/light.h"
#include "src/game/sysobj.h"
#include "src/game/window.h"

#include <cstdio>

KYPROCESS* FileSelObjMan;

namespace {
typedef void (*FileSelCtor)(void);
// The module's static constructors and destructors: none.
const FileSelCtor kCtors[] = {nullptr};
const FileSelCtor kDtors[] = {nullptr};

void run_list(const FileSelCtor* list) {
    for (; *list; ++list)
        (*list)();
}

void ObjectSetup() {
    printf("******* FileSelect ObjectSetup *********\n");
    FileSelObjMan = omInitObjMan(50, 512);
    omSysObjSetup(FileSelObjMan);
    uint8_t lang = static_cast<uint8_t>(KyWinLang >= 0 && KyWinLang < 6 ? KyWinLang
                                                                         : GwCommon.settings & 7);
    GwCommon.settings = static_cast<uint8_t>((GwCommon.settings & ~7u) | lang);
    int16_t light = Ky3DGLightCreate(-1000, 1500, 1000, 1, -1.5f, -1, 255, 255, 255);
    Ky3DGLightEnable(light);
    OMOBJECT* view = omAddObj(FileSelObjMan, 32730, 0, 0, -1, omCameraViewObjFunc);
    if (view)
        view->work[0] = 2;
    Ky3DCameraCreate(3);
    jbx_ws_setup_camera(1, 5, 20, 15000, 1.2f, 480);
    jbx_ws_setup_camera(2, 10, 20, 15000, 1.2f, 480);
    OMCAMERAVIEW back = {{0, 250, 0}, {0, 0, 0}, 7000};
    OMCAMERAVIEW book = {{0, -4, 0}, {0, 0, 0}, 2800};
    omCameraViewSet(1, &back);
    omCameraViewSet(2, &book);
    KyPrcChildCreate(FileSelMain, 256, 0x3000, 0, omOvlProcGet());
    Ky3DBGColorSet(0, 0, 0);
    KyWinSysInit(1);
    KyWinLangSet(GwCommon.settings & 7);
    KyWinMesFileLoad();
    KyAudStreamPlayMain(2);
    printf("%d\n", 3250);
}
} // namespace

extern "C" int32_t fileselDll_prolog(void) {
    run_list(kCtors);
    ObjectSetup();
    return 0;
}

extern "C" int32_t fileselDll_epilog(void) {
    run_list(kDtors);
    return 0;
}

extern "C" KYPROCESS* FileSelPrcCreate(KYPROCESS_FUNC func, uint16_t priority, uint32_t stack) {
    return KyPrcChildCreate(func, priority, stack, 0, omOvlProcGet());
}

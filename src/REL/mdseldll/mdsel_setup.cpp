// The mode-select overlay's entry, set-up and kill: the data released by the screens
// before it, the object manager, camera, lights, windows, label sprite, the scene objects
// and the trail particles, and the main process.
#include "src/REL/mdseldll/mdsel.h"

#include "characters/character.h"
#include "src/REL/module_entries.h"
#include "src/game/aram.h"
#include "src/game/data.h"
#include "src/game/gamework.h"
#include "src/game/overlay.h"
#include "src/game/scene3d/model.h"
#include "src/game/scene3d/motion.h"
#include "src/game/sysobj.h"

#include <cstdio>

MODHELPER MdSelHelper;
KYPROCESS* MdSelObjMan;
int32_t MdSelSavedEvt;
uint32_t MdSelSavedStat;

namespace {
typedef void (*MdSelCtor)(void);
// The module's static constructors and destructors: none.
const MdSelCtor kCtors[] = {nullptr};
const MdSelCtor kDtors[] = {nullptr};

void run_list(const MdSelCtor* list) {
    for (; *list; ++list)
        (*list)();
}

// The label: one sprite of the mode-label animation, one bank per mode.
const MODSPRROW kSprRows[] = {{0, 0, 0, 0, 0, 0, 0, 1, 1, 0, 0x99000A, 1}};
KYANM* s_spr_anim[1];
int16_t s_spr_grp[1] = {-1};
int16_t s_spr_id[1] = {-1};

void helper_tables() {
    MdSelHelper.sprRow = kSprRows;
    MdSelHelper.sprRowNum = 1;
    MdSelHelper.sprAnim = s_spr_anim;
    MdSelHelper.sprGrp = s_spr_grp;
    MdSelHelper.sprId = s_spr_id;
}

// The label sprite, the windows, the lights and the camera with its object.
void view_make() {
    ModCameraInit();
    ModLightInit();
    ModWinInit();
    ModSprInit();
    MdSelLabelGrp = s_spr_grp[0];
}

void ObjectSetup() {
    printf("\n-----===== GALA CROSSING :: MODE SELECT =====-----\n\n");
    KyDataCloseAll();
    omQuitAllowed = 0;
    omQuitChosen = 0;
    MdSelDataRelease();
    KyFlagSet(5);
    for (uint32_t f : {0x10014u, 0x30001u, 0x30002u, 0x30003u, 0x30004u})
        KyFlagReset(f);
    MdSelSavedEvt = omOvlEventGet();
    MdSelSavedStat = omOvlStatGet();
    MdSelSetup();
}
} // namespace

extern "C" void MdSelDirDump(void) {
    printf("0x%x :: _effect\n", 0x21);
    printf("0x%x :: _gamemes\n", 0x24);
    printf("0x%x :: _mgconst\n", 0x9B);
    printf("0x%x :: _win\n", 0xF2);
    KyAramDump();
    printf("\n");
}

extern "C" void MdSelDataRelease(void) {
    CharDataRelease(-1);
    for (uint32_t dir : {0x50000u, 0x60000u, 0xC0000u})
        if (KyAramAddrGet(dir))
            KyAramFreeNum(dir);
    printf(">>>>>>>>>> mdseldll :: objsetup!! <<<<<<<<<<\n");
    MdSelDirDump();
}

extern "C" void MdSelSetup(void) {
    MdSelObjMan = omInitObjMan(27, 8192);
    omSysObjSetup(MdSelObjMan);
    helper_tables();
    ModHelperStart(&MdSelHelper, MdSelObjMan);
    MdSelLabelMode = -1;
    MdSelLabelScale = 0;
    MdSelCursorActive = 0;
    view_make();
    MdSelStageCreate();
    MdSelBuildingCreate();
    MdSelHostCreate();
    MdSelMarkerCreate();
    MdSelMicInit();
    MdSelTrailCreate();
    KyPrcChildCreate(MdSelMain, 0x3000, 0x3000, 0, MdSelObjMan);
}

namespace {
void object_kill(OMOBJECT*& obj) {
    if (!obj)
        return;
    for (uint16_t i = 0; i < obj->mtncnt; ++i)
        if (obj->motion[i] >= 0) {
            Ky3DMotionKill(obj->motion[i]);
            obj->motion[i] = -1;
        }
    for (uint16_t i = 0; i < obj->mdlcnt; ++i)
        if (obj->model[i] >= 0) {
            Ky3DModelKill(obj->model[i]);
            obj->model[i] = -1;
        }
    omDelObj(MdSelObjMan, obj);
    obj = nullptr;
}
} // namespace

extern "C" void MdSelKill(void) {
    if (OMOBJECT* right = MdSelHostObj[1]; right && right->model[0] >= 0)
        HookReset(right->model[0], "gN01m1-itemhook_R");
    object_kill(MdSelStageObj);
    object_kill(MdSelBuildingObj);
    object_kill(MdSelHostObj[0]);
    object_kill(MdSelHostObj[1]);
    object_kill(MdSelMarkerObj);
    MdSelTrailKill();
    MdSelSceneActive = 0;
    MdSelMicStop();
    view_make();
}

extern "C" int32_t mdselDll_prolog(void) {
    run_list(kCtors);
    ObjectSetup();
    return 0;
}

extern "C" int32_t mdselDll_epilog(void) {
    run_list(kDtors);
    return 0;
}

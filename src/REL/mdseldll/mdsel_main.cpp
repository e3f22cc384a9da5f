// The mode-select process: the greeting on first entry, the cursor over the grid of
// modes, the microphone checks some modes need, the hosts' jump toward the chosen
// building and the call of its overlay, or the question before going back.
#include "src/REL/mdseldll/mdsel.h"

#include "src/game/gamework.h"
#include "src/game/kyaud.h"
#include "src/game/overlay.h"
#include "src/game/pad.h"
#include "src/game/scene3d/model.h"
#include "src/game/scene3d/motion.h"
#include "src/game/sprite.h"
#include "src/game/window.h"
#include "src/game/wipe.h"

#include <cstdio>

const int32_t MdSelModeTbl[MDSEL_MODES] = {91, 94, 90, 89, 111, 88};
const int16_t MdSelGridTbl[MDSEL_MODES] = {3, 5, 4, 1, 0, 2};
const Vec3 MdSelCellPos[MDSEL_MODES] = {{-670, 0, -800},    {0, 200, -1100}, {650, 0, -780},
                                        {-1156, -200, -27}, {0, 0, 550},     {1200, 0, 0}};

int16_t MdSelMode, MdSelColumn, MdSelRow;
int16_t MdSelCursorActive, MdSelLabelMode = -1;
float MdSelLabelScale;
Vec3 MdSelMarkerGoal;
int16_t MdSelSceneActive;
int32_t MdSelStream = -1;

namespace {
enum : int16_t { PARTY = 0, SINGLE = 1, MINIGAME = 2, MIC = 3, OPTION = 4, BANK = 5 };

int32_t mic_setting() {
    return (GwCommon.settings >> 6) & 3;
}

void view_goal_home() {
    MdSelHelper.eyeGoal = {0, 1860, 4180};
    MdSelHelper.atGoal = {0, 317, 100};
}

void cursor_goals() {
    MdSelMode = MdSelGridTbl[MdSelCell()];
    const Vec3& c = MdSelCellPos[MdSelCell()];
    MdSelCellCamera(&c, &MdSelHelper.eyeGoal, &MdSelHelper.atGoal);
    MdSelMarkerGoal = {c.x - 200, c.y + 500, c.z + 350};
}

void label_show() {
    if (MdSelMode != MdSelLabelMode) {
        MdSelLabelScale = 0;
        MdSelLabelMode = MdSelMode;
    }
    if (MdSelLabelGrp >= 0) {
        KySprBankSet(MdSelLabelGrp, 0, MdSelMode);
        KySprAttrReset(MdSelLabelGrp, 0, 4);
    }
}

void host_motion(int16_t host, int16_t motion, float blend) {
    MdSelHostMotion(host, motion, blend, KY3D_MOT_LOOP);
}

void hosts_face(int16_t* pose) {
    if (MdSelColumn == 0 && *pose != 0) {
        host_motion(0, 3, 5);
        host_motion(1, 2, 15);
        if (MdSelHostObj[1] && MdSelHostObj[1]->model[0] >= 0)
            Ky3DMotionShiftStartEndSet(MdSelHostObj[1]->model[0], 20, 100);
        *pose = 0;
    } else if (MdSelColumn == 2 && *pose != 2) {
        host_motion(0, 2, 15);
        host_motion(1, 3, 5);
        if (MdSelHostObj[0] && MdSelHostObj[0]->model[0] >= 0)
            Ky3DMotionShiftStartEndSet(MdSelHostObj[0]->model[0], 20, 100);
        *pose = 2;
    } else if (MdSelColumn == 1 && *pose != 1) {
        host_motion(0, 0, 15);
        host_motion(1, 0, 15);
        *pose = 1;
    }
}

} // namespace

extern "C" int32_t MdSelCursorMove(uint8_t dir) {
    if (dir & KYPAD_DIR_LEFT) {
        if (MdSelColumn > 0)
            --MdSelColumn;
        else if (MdSelRow == 0)
            MdSelRow = 1;
        else
            return false;
    } else if (dir & KYPAD_DIR_RIGHT) {
        if (MdSelColumn < 2)
            ++MdSelColumn;
        else if (MdSelRow == 0)
            MdSelRow = 1;
        else
            return false;
    } else if (dir & KYPAD_DIR_DOWN) {
        if (MdSelRow != 0)
            return false;
        MdSelRow = 1;
    } else if (dir & KYPAD_DIR_UP) {
        if (MdSelRow != 1)
            return false;
        MdSelRow = 0;
    } else {
        return false;
    }
    return true;
}

namespace {

void message_wait(uint32_t mes) {
    ModWinCurMes(1, mes, 1);
    ModWinCurWait();
    ModWinCurClose();
}

// A: whether the mode under the cursor may be entered now.
bool accept() {
    switch (MdSelMode) {
    case PARTY:
    case SINGLE:
        if (mic_setting() == 1 && !MdSelMicCheck()) {
            printf("MIC CHECK!! >> nouse!! << :: device err!!\n");
            KyMCSettingSet(0);
        }
        break;
    case MIC: {
        int32_t s = mic_setting();
        bool ready = s == 2 || ((s == 1 || s == 3) && MdSelMicCheck());
        if (ready) {
            KyAudSePlay(2);
            KyAudSePlay(950);
            MdSelCursorActive = 0;
            return true;
        }
        if (s != 0)
            printf("MIC CHECK!! >> use!! << :: device error\n");
        KyAudSePlay(4);
        message_wait(s == 0 ? 0xA0009 : 0xA0008);
        return false;
    }
    default:
        break;
    }
    KyAudSePlay(2);
    if (MdSelMode == PARTY || MdSelMode == BANK) {
        KyAudSePlayPan(950, 48);
        KyAudSePlayPan(942, 80);
    } else if (MdSelMode == SINGLE || MdSelMode == MIC) {
        KyAudSePlay(950);
    } else {
        KyAudSePlay(942);
    }
    MdSelCursorActive = 0;
    return true;
}

void marker_place() {
    OMOBJECT* o = MdSelMarkerObj;
    if (!o || o->model[0] < 0)
        return;
    const Vec3& c = MdSelCellPos[MdSelCell()];
    Ky3DModelPosSetV(o->model[0], &c);
    Ky3DModelRotSet(o->model[0], 0, 0, 180);
    Ky3DModelScaleSet(o->model[0], 5, 5, 5);
    Ky3DModelAttrReset(o->model[0], KY3D_ATTR_DISPOFF);
}

void marker_hide() {
    if (MdSelMarkerObj)
        ModModelShow(MdSelMarkerObj->model[0], false);
}

void outer_pass() {
    KyPrcYield();
    cursor_goals();
    marker_place();
    ModWinHelpMes(0x10002);
    ModWinCurMes(1, 0xA0002 + static_cast<uint32_t>(MdSelMode), 0);
    label_show();
    MdSelCursorActive = 1;
}

void cursor_leave() {
    view_goal_home();
    marker_hide();
    MdSelLabelMode = -1;
    if (MdSelLabelGrp >= 0)
        KySprAttrSet(MdSelLabelGrp, 0, 4);
    ModWinHelpClose();
}

void host_jump(int16_t host, float px, float h, int32_t se) {
    const Vec3& c = MdSelCellPos[MdSelCell()];
    Vec3 p0{px, 350, -1000}, p1{-c.x, 2250, 6000}, p2{c.x, h, c.z};
    MdSelHostMotion(host, 1, 5, 0);
    MdSelHostJumpStart(host, &p0, &p1, &p2, se);
}
} // namespace

extern "C" {
int16_t MdSelCell(void) {
    int16_t cell = static_cast<int16_t>(MdSelRow * 3 + MdSelColumn);
    return cell >= 0 && cell < MDSEL_MODES ? cell : int16_t{4};
}

int32_t MdSelModeCell(int16_t mode, int16_t* column, int16_t* row) {
    for (int16_t i = 0; i < MDSEL_MODES; ++i)
        if (MdSelGridTbl[i] == mode) {
            *column = i % 3;
            *row = i / 3;
            return 1;
        }
    return 0;
}

void MdSelCursorRestore(uint32_t stat) {
    MdSelMode = stat < MDSEL_MODES ? static_cast<int16_t>(stat) : int16_t{PARTY};
    MdSelModeCell(MdSelMode, &MdSelColumn, &MdSelRow);
}

void MdSelCellCamera(const Vec3* c, Vec3* eye, Vec3* at) {
    *eye = {c->x / 4, c->y / 4 + 1860, c->z / 4 + 4080};
    *at = {c->x / 4, c->y / 4 + 317, c->z / 4};
}

void MdSelMain(void) {
    int16_t r = MdSelChoose();
    KyAudStreamFadeOut(MdSelStream, 1000);
    if (r == 1) {
        KyAudSePlay(1199);
        KyWipeCreate(KYWIPE_MODE_OUT, 2 | KYWIPE_TYPE_KEEP, 60);
    } else {
        KyWipeCreate(KYWIPE_MODE_OUT, 0, 60);
    }
    ModWipeWait();
    KyAudAllStop(1000);
    MdSelKill();
    printf("\n>>>>>>>>>> mdseldll :: dllreturn or dllmove!! <<<<<<<<<<\n");
    MdSelDirDump();
    if (r == 1) {
        if (OMOVLHIS* top = omOvlHisGet(0))
            omOvlHisChg(0, top->overlay, 1, static_cast<uint32_t>(MdSelMode));
        if (MdSelMode >= 0 && MdSelMode < MDSEL_MODES)
            omOvlCallEx(MdSelModeTbl[MdSelMode], 1, 0, 0);
    } else {
        omOvlReturnEx(1, 1);
    }
    KyPrcEnd();
}

int16_t MdSelChoose(void) {
    ModFrameWait(5);
    view_goal_home();
    MdSelStream = KyAudStreamPlayMain(3);
    KyWipeCreate(KYWIPE_MODE_IN, 0, 60);
    ModWipeWait();
    MdSelIntro();
    int16_t r = MdSelCursor();
    if (r != -1)
        MdSelExit();
    return r;
}

void MdSelIntro(void) {
    if (MdSelSavedEvt != 0) {
        ModFrameWait(10);
        MdSelCursorRestore(MdSelSavedStat);
        return;
    }
    KyAudSePlayPan(950, 48);
    KyAudSePlayPan(942, 80);
    message_wait(0xA0000);
    MdSelMode = PARTY;
    MdSelColumn = 1;
    MdSelRow = 1;
}

int16_t MdSelCursor(void) {
    int16_t n = 10, pose = 1;
    for (;;) {
        outer_pass();
        int16_t r = 0;
        while (r == 0) {
            KyPrcYield();
            MdSelBuildingSet(0);
            cursor_goals();
            label_show();
            hosts_face(&pose);
            ModWinCurMes(1, 0xA0002 + static_cast<uint32_t>(MdSelMode), 0);
            if (++n < 5)
                continue;
            uint8_t dir = KyPadState.dirRepeat[0];
            uint16_t pressed = KyPadState.pressed[0];
            if (dir & (KYPAD_DIR_LEFT | KYPAD_DIR_RIGHT | KYPAD_DIR_DOWN | KYPAD_DIR_UP)) {
                if (MdSelCursorMove(dir)) {
                    KyAudSePlay(0);
                    n = 0;
                    cursor_goals();
                    label_show();
                } else {
                    n = 11;
                }
            } else if (pressed & 0x0100) {
                if (accept())
                    r = 1;
                else
                    n = 11;
            } else if (pressed & 0x0200) {
                KyAudSePlay(3);
                MdSelCursorActive = 0;
                host_motion(0, 0, 30);
                host_motion(1, 0, 30);
                MdSelBuildingSet(-1);
                r = -1;
            } else {
                n = 11;
            }
        }
        cursor_leave();
        if (r == 1)
            return 1;
        KyAudSePlayPan(952, 48);
        KyAudSePlayPan(944, 80);
        ModWinCurMes(1, 0xA0001, 1);
        if (MdSelHelper.curWin < 0)
            return -1;
        int16_t w = MdSelHelper.win[MdSelHelper.curWin];
        KyWinAttrReset(w, 0x10);
        if (KyWinChoiceWait(w, -1) == 0)
            return -1;
        n = 11;
    }
}

void MdSelExit(void) {
    MdSelSceneActive = 0;
    KyPrcYield();
    ModWinCurClose();
    float h = MdSelMode == BANK ? 400 : 200;
    if (MdSelColumn != 2)
        host_jump(0, -1150, h, 1150);
    ModFrameWait(10);
    if (MdSelColumn != 0)
        host_jump(1, 1150, MdSelMode == BANK ? 400 : 100, 1148);
    ModFrameWait(80);
    const Vec3& c = MdSelCellPos[MdSelCell()];
    float k = MdSelMode == BANK ? 400 : 250;
    MdSelHelper.eyeGoal = {c.x, c.y + k, c.z + 1000};
    MdSelHelper.atGoal = {c.x, c.y + k, c.z};
    ModFrameWait(50);
}
}

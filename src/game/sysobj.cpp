// The system pause object and the per-player services every overlay shares.
#include "src/game/sysobj.h"

#include "characters/minigame.h"
#include "sound/sound.h"
#include "src/game/gamework.h"
#include "src/game/kyaud.h"
#include "src/game/overlay.h"
#include "src/game/pad.h"
#include "src/game/scene.h"
#include "src/game/sprite.h"
#include "src/game/window.h"
#include "src/game/wipe.h"
#include "src/null/shims_manual.h"

OMOBJECT* omSysPauseObj;
// The minigame quit choice: while allowed, every overlay's set-up adds the minigame pause
// object, which records the player's choice.
int32_t omQuitAllowed;
int32_t omQuitChosen;

namespace {
uint8_t s_pause_enable;

constexpr uint16_t kStart = 0x1000;
constexpr uint16_t kSysPausePrio = 32731;
constexpr uint16_t kMgPausePrio = 32732;

bool in_minigame() {
    return MgNoToIndex(omCurrentOvlGet()) != -1;
}

bool start_pressed(int32_t port) {
    return omPadErrGet(port) == 0 && (KyPadState.pressed[port] & kStart);
}

void pause_all(int32_t on) {
    omObjAllStop(on);
    KyPrcPauseGroupA(on);
    Ky3DPauseSet(on);
    KySprPauseSet(on);
    KyAudSePauseAll(on);
    KyAudMusPauseAll(on);
    vrxStreamPauseAll(on, 5);
}

void while_paused(OMOBJECT* o) {
    int32_t port = o->work[1];
    if (port != OM_PAUSE_BY_CODE && port >= 0 && port < 4 && start_pressed(port))
        o->work[0] |= OM_PAUSE_START_SEEN;
    if (o->work[0] & OM_PAUSE_START_SEEN) {
        if (in_minigame())
            MgPauseRequest();
        else
            o->work[0] |= OM_PAUSE_RESUME;
    }
    if (o->work[0] & OM_PAUSE_RESUME) {
        o->work[0] &= ~(OM_PAUSE_ON | OM_PAUSE_RESUME | OM_PAUSE_START_SEEN);
        pause_all(0);
    }
}

void while_running(OMOBJECT* o) {
    if (KyWipeStatGet() || omCurrentOvlGet() < 0 || omSysExitReq)
        return;
    int32_t port = -1;
    if (!KyWipeCheck())
        for (int32_t p = 0; p < 4 && port < 0; ++p)
            if (start_pressed(p))
                port = p;
    if (o->work[0] & OM_PAUSE_REQUEST) {
        o->work[0] &= ~OM_PAUSE_REQUEST;
        port = OM_PAUSE_BY_CODE;
    } else if (port < 0) {
        return;
    }
    o->work[0] |= OM_PAUSE_ON;
    o->work[1] = port;
    pause_all(1);
    if (in_minigame())
        MgPauseCreate();
    KyPadRumbleAllStop();
}
} // namespace

extern "C" void omSysPauseObjFunc(OMOBJECT* o) {
    if (!s_pause_enable)
        return;
    if (o->work[0] & OM_PAUSE_ON)
        while_paused(o);
    else
        while_running(o);
}

extern "C" void omSysPauseObjCreate(KYPROCESS* man) {
    omSysPauseObj = omAddObj(man, kSysPausePrio, 0, 0, -1, omSysPauseObjFunc);
    if (!omSysPauseObj)
        return;
    omObjStatSet(omSysPauseObj, OM_STAT_NOSTOP | OM_STAT_NOPAUSE);
    omSysPauseObj->work[0] = omSysPauseObj->work[1] = omSysPauseObj->work[2] = 0;
}

extern "C" void omSysObjSetup(KYPROCESS* man) {
    omSysPauseObjCreate(man);
    Ky3DCameraScissorSet(1, 0, 0, 640, 480);
    omSysPauseEnable(0);
    bool keep_2a = KyFlagCheck(KYFLAG_NO_COIN_CHANGE) != 0;
    for (GWPLAYER& p : GwPlayer) {
        if (!keep_2a)
            p.screen2A = 0;
        p.screen28 = 0;
        p.screen2C = 0;
    }
    if (omQuitAllowed) {
        if (OMOBJECT* o = omAddObj(man, kMgPausePrio, 0, 0, -1, MgPauseObj))
            omObjStatSet(o, OM_STAT_NOSTOP | OM_STAT_NOPAUSE);
    }
    KyWinSysInit(0);
}

extern "C" void omSysPauseEnable(int32_t on) {
    s_pause_enable = static_cast<uint8_t>(on);
}

extern "C" int32_t omSysPauseEnableGet(void) {
    return s_pause_enable;
}

extern "C" void omSysPauseCtrl(int32_t on) {
    if (!omSysPauseObj)
        return;
    omSysPauseObj->work[0] &= ~(OM_PAUSE_REQUEST | OM_PAUSE_RESUME);
    omSysPauseObj->work[0] |= on ? OM_PAUSE_REQUEST : OM_PAUSE_RESUME;
}

extern "C" int32_t omSysPauseCheck(void) {
    return omSysPauseObj ? omSysPauseObj->work[0] & OM_PAUSE_ON : 0;
}

extern "C" void omPlayerRumble(int32_t player, int16_t duration, int16_t on, int16_t off) {
    if (player < 0 || player >= 4) {
        sdk_report_printf("omPlayerRumble: player %d out of range\n", player);
        return;
    }
    if (KyWipeCheck() || !(GwCommon.settings & 0x20) || GwPlayerConf[player].computer)
        return;
    KyPadRumbleSet(GwPlayerConf[player].padPort, duration, on, off);
}

extern "C" int32_t omPadErrGet(int32_t port) {
    int32_t err = KyPadErrGet(port);
    return err == -4 ? 0 : err;
}

// The overlay system: the history, the switches, the overlay process and the kill that
// tears an ending overlay down.
#include "src/game/overlay.h"

#include "characters/actor.h"
#include "characters/character.h"
#include "characters/minigame.h"
#include "runtime/disc/module_binding.h"
#include "runtime/memory/game_heaps.h"
#include "sound/sound.h"
#include "src/game/data.h"
#include "src/game/esprite.h"
#include "src/game/gamework.h"
#include "src/game/kyaud.h"
#include "src/game/objman.h"
#include "src/game/ovl_module.h"
#include "src/game/pad.h"
#include "src/game/save.h"
#include "src/game/scene.h"
#include "src/game/sprite.h"
#include "src/game/sysobj.h"
#include "src/game/window.h"
#include "src/null/sdk_stubs.h"
#include "src/null/shims_manual.h"

int16_t omSysExitReq;
uint8_t omOvlStartHold;
int16_t KyAudSndOff;

namespace {
OMOVLHIS s_history[OM_OVL_HISTORY];
int32_t s_top = -1;
OMOVLHIS s_pending = {-1, 0, 0};
OMOVLHIS s_current = {-1, 0, 0};
KYPROCESS* s_proc;

// Refuses overlay numbers that name no row of the table.
bool overlay_valid(int32_t overlay, const char* what) {
    if (overlay >= 0 && overlay < OM_OVL_COUNT)
        return true;
    sdk_report_printf("objman>%s: overlay %d out of range (0..%d)\n", what, overlay,
                      OM_OVL_COUNT - 1);
    return false;
}

void switch_to(const OMOVLHIS& entry, int16_t unload) {
    if (s_current.overlay >= 0)
        omOvlKill(unload);
    s_pending = entry;
}

OMOVLHIS* history_at(int32_t levels) {
    uint32_t index = static_cast<uint32_t>(s_top - levels);
    return index < OM_OVL_HISTORY ? &s_history[index] : nullptr;
}
} // namespace

extern "C" void omOvlSysInit(int16_t priority, const OMOVLTBL* table, int32_t, int32_t first) {
    omDLLInit(table);
    s_proc = KyPrcCreate(omOvlProc, static_cast<uint16_t>(priority), 0x3000, 0);
    if (s_proc)
        KyPrcFlagsSet(s_proc, KYPRC_FLAG_EXEMPT_A | KYPRC_FLAG_EXEMPT_B);
    s_current = {-1, 0, 0};
    s_pending = {-1, 0, 0};
    s_top = -1;
    omSysPauseObj = nullptr;
    omOvlCallEx(first, 1, 0, 0);
    omSysPauseEnable(1);
}

extern "C" void omOvlCallEx(int32_t overlay, int16_t unload, int32_t event, uint32_t status) {
    sdk_report_printf("objman>Call New Ovl %d(%d)\n", overlay, unload);
    if (!overlay_valid(overlay, "omOvlCallEx"))
        return;
    if (s_top >= OM_OVL_HISTORY - 1) {
        sdk_report_printf("objman>OVL Call over error\n");
        return;
    }
    s_history[++s_top] = {overlay, event, status};
    switch_to({overlay, event, status}, unload);
}

extern "C" void omOvlJumpEx(int32_t overlay, int16_t unload, int32_t event, uint32_t status) {
    if (overlay_valid(overlay, "omOvlJumpEx"))
        switch_to({overlay, event, status}, unload);
}

extern "C" void omOvlReturnEx(int16_t levels, int16_t unload) {
    if (s_pending.overlay >= 0)
        return;
    if (levels < 0) {
        sdk_report_printf("objman>omOvlReturnEx: negative level %d refused\n", levels);
        return;
    }
    s_top -= levels;
    sdk_report_printf("objman>Ovl Return %d=%d(%d)\n", levels, s_top, unload);
    if (s_top < 0) {
        sdk_report_printf("objman>OVL under error\n");
        s_top = 0;
    }
    switch_to(s_history[s_top], unload);
}

extern "C" void omOvlHisChg(int32_t levels, int32_t overlay, int32_t event, uint32_t status) {
    OMOVLHIS* entry = history_at(levels);
    if (!entry) {
        sdk_report_printf("objman> omOvlHisChg: overlay 実行履歴の範囲外を変更しようとしました\n");
        return;
    }
    if (overlay_valid(overlay, "omOvlHisChg"))
        *entry = {overlay, event, status};
}

extern "C" OMOVLHIS* omOvlHisGet(int32_t levels) {
    OMOVLHIS* entry = history_at(levels);
    if (!entry)
        sdk_report_printf("objman> omOvlHisGet: overlay 実行履歴の範囲外を参照しようとしました\n");
    return entry;
}

extern "C" int32_t omCurrentOvlGet(void) {
    return s_current.overlay;
}
extern "C" int32_t omOvlEventGet(void) {
    return s_current.event;
}
extern "C" uint32_t omOvlStatGet(void) {
    return s_current.status;
}
extern "C" int32_t omOvlHisDepthGet(void) {
    return s_top;
}
extern "C" int32_t omOvlPendingGet(void) {
    return s_pending.overlay;
}
extern "C" KYPROCESS* omOvlProcGet(void) {
    return s_proc;
}

extern "C" void omOvlHisDepthSet(int32_t depth) {
    if (depth >= -1 && depth < OM_OVL_HISTORY)
        s_top = depth;
}

extern "C" void omOvlKill(int16_t unload) {
    ActorFree();
    CharModelKill(-1);
    MgSeqKillAll();
    Ky3DAllKill();
    KyWinAllKill();
    KySprClose();
    // The managers' records go with the tagged memory below; their destructors, which
    // run when the killed processes are removed, must not write into them.
    omObjManForgetAll();
    if (s_proc)
        KyPrcTerminateChildren(s_proc);
    KyMemDirectFreeNum(HEAP_HEAP, OM_OVL_TAG);
    KyDataCloseNum(OM_OVL_TAG);
    KyMemDirectFreeNum(HEAP_DVD, OM_OVL_TAG);
    KyMemDirectFreeNum(HEAP_MODEL, OM_OVL_TAG);
    KySaveMesReset();
    KyPadRumbleAllStop();
    vrxSeDelListener();
    sdk_report_printf("OvlKill %d\n", unload);
    omSysExitReq = 0;
    KyAudSndOff = 0;
    omDLLNumEnd(static_cast<int16_t>(s_current.overlay), unload);
    s_current.overlay = -1;
    omSysPauseObj = nullptr;
}

extern "C" int32_t omOvlProcNext(void) {
    if (s_current.overlay >= 0)
        // An overlay that started no process leaves nothing to wait for: wait a frame.
        return s_proc && s_proc->child ? OM_OVL_WAIT_CHILDREN : OM_OVL_IDLE;
    return s_pending.overlay < 0 || omOvlStartHold ? OM_OVL_IDLE : OM_OVL_START;
}

extern "C" void omOvlStartPending(void) {
    if (s_pending.overlay < 0)
        return;
    sdk_report_printf("++++++++++++++++++++ Start New OVL %d (EVT:%d STAT:0x%08x) "
                      "++++++++++++++++++\n",
                      s_pending.overlay, s_pending.event, s_pending.status);
    sdk_report_printf("objman>Init esp\n");
    KyESprInit();
    sdk_report_printf("objman>Call objectsetup\n");
    KyAudSndGrpSetSet(s_pending.overlay);
    s_current = s_pending;
    s_pending.overlay = -1;
    if (KyFlagCheck(KYFLAG_NO_COIN_CHANGE))
        MgPauseStart();
    omSysPauseEnable(1);
    ActorReset();
    DLLStart(s_current.overlay, 0);
    sdk_report_printf("objman>ObjectSetup end\n");
}

extern "C" void omOvlProcRound(void) {
    switch (omOvlProcNext()) {
    case OM_OVL_WAIT_CHILDREN:
        KyPrcWaitChildren();
        break;
    case OM_OVL_IDLE:
        KyPrcYield();
        break;
    default:
        KyPrcSleepTicks(0);
        omOvlStartPending();
        break;
    }
}

extern "C" void omOvlProc(void) {
    for (;;)
        omOvlProcRound();
}

namespace {
int32_t history_overlay(int32_t levels) {
    OMOVLHIS* entry = omOvlHisGet(levels);
    return entry ? entry->overlay : -1;
}

const module_overlay_hooks k_module_hooks = {OM_OVL_COUNT,     omCurrentOvlGet, omOvlPendingGet,
                                             omOvlHisDepthGet, omOvlHisDepthSet, history_overlay,
                                             omOvlHisChg,      omOvlCallEx,      omOvlJumpEx,
                                             omOvlReturnEx};

// The placeholder of absent modules switches screens through the overlay system.
__attribute__((constructor)) void install_module_hooks() {
    module_set_overlay_hooks(&k_module_hooks);
}
} // namespace

// The boot process: first entry (warning, logos with the one-time set-up), second pass
// and return path, the route lever, the attract loop and the call of file select.
#include "src/REL/bootdll/boot.h"

#include "src/REL/bootdll/boot_images.h"
#include "src/REL/modhelper/modhelper.h"

#include "characters/character.h"
#include "characters/minigame.h"
#include "graphics/gx_front/gx.h"
#include "runtime/host/env.h"
#include "runtime/memory/game_heaps.h"
#include "sound/vrx.h"
#include "src/game/data.h"
#include "src/game/gamework.h"
#include "src/game/kyaud.h"
#include "src/game/overlay.h"
#include "src/game/sprite.h"
#include "src/game/window.h"
#include "src/game/wipe.h"
#include "src/null/shims_manual.h"

#include <cstring>

namespace {
constexpr uint32_t kBootArchive = 0xD50000, kFileSelArchive = 0x230000;
constexpr uint32_t kLogo2 = 0xD50001, kLogo3 = 0xD50009;
constexpr int16_t kTitleGroup = 9;

struct Route {
    const char* name;
    int32_t overlay;
};
constexpr Route kRoutes[] = {{"selmenu", 118}, {"filesel", 3}, {"mdsel", 93}, {"mdparty", 91}};

int16_t s_logos = -1; // the logo sprite group: boot logo, second and third logos

void logos_read() {
    KySprGrpMemberSet(s_logos, 1, KySprCreate(bootdll::AnimRead(kLogo2), 100, 0));
    KySprGrpMemberSet(s_logos, 2, KySprCreate(bootdll::AnimRead(kLogo3), 100, 0));
    KySprPosSet(s_logos, 1, 288, 240);
    KySprPosSet(s_logos, 2, 288, 206);
    KySprAttrSet(s_logos, 1, KYSPR_ATTR_DISPOFF);
    KySprAttrSet(s_logos, 2, KYSPR_ATTR_DISPOFF);
}

void show(int16_t member, bool on) {
    ModSprShow(s_logos, member, on);
}

// The base sample group, through a staging block of the disc heap.
void base_samples_load() {
    uint32_t size = vrxSysGetSampSize(0);
    void* staging = KyMemDirectMallocNum(HEAP_DVD, size, OM_OVL_TAG);
    vrxSysLoadGroup(0, staging, 0);
    if (staging)
        KyMemDirectFree(staging);
    vrxSysSetGroupLoadMode(1);
}

// The logos: the one-time set-up on the first pass, fixed waits on a second one.
void logos_run(bool second) {
    for (int16_t i = 0; i < 4; ++i)
        GwPlayerConf[i].padPort = i;
    show(0, true);
    bootdll::Wipe(KYWIPE_MODE_IN, 30);
    KyWipeColorSet(255, 255, 255);
    int32_t read = -1;
    int64_t t0 = 0;
    if (second) {
        KyWinSysInit(1);
        bootdll::WaitPad0(90);
    } else {
        t0 = OSGetTick();
        CharManInit();
        KyWinInit();
        MgSeqInit();
        KyWinSysInit(1);
        read = KyDataDirReadAsync(kBootArchive);
        bootdll::Hold(t0, 1500);
    }
    bootdll::Wipe(KYWIPE_MODE_OUT, 30);
    if (second) {
        KyPrcSleepTicks(60);
        BootTitleCreate();
        logos_read();
    } else {
        t0 = OSGetTick();
        while (!KyDataAsyncCheck(read))
            KyPrcYield();
        BootTitleCreate();
        logos_read();
        bootdll::Hold(t0, 1000);
    }
    show(0, false);
    show(1, true);
    bootdll::Wipe(KYWIPE_MODE_IN, 30);
    if (second) {
        BootOpeningCreate();
        bootdll::WaitPad0(90);
    } else {
        t0 = OSGetTick();
        BootOpeningCreate();
        bootdll::Hold(t0, 1500);
    }
    bootdll::Wipe(KYWIPE_MODE_OUT, 30);
    KyPrcSleepTicks(60);
    show(0, false);
    show(1, false);
    show(2, true);
    bootdll::Wipe(KYWIPE_MODE_IN, 30);
    if (second)
        bootdll::WaitPad0(60);
    else
        KyPrcSleepTicks(60);
    bootdll::Wipe(KYWIPE_MODE_OUT, 30);
    show(2, false);
    if (second) {
        KyPrcSleepTicks(90);
    } else {
        KyDataClose(kBootArchive);
        base_samples_load();
        KyAudSndGrpSet(kTitleGroup);
    }
}

// Leaves boot for the overlay: the common fade-out, the read-ahead of file select's
// archive when it is the one called.
void leave(int32_t overlay, bool read_ahead, bool may_return) {
    KyPrcSleepTicks(60);
    BootOpeningKill();
    KyDataClose(kBootArchive);
    KyAudStreamAllStop(1000);
    int32_t read = read_ahead ? KyDataDirReadAsync(kFileSelArchive) : -1;
    bootdll::Wipe(KYWIPE_MODE_OUT, 60);
    KyPrcSleepTicks(30);
    if (read_ahead)
        while (!KyDataAsyncCheck(read))
            KyPrcYield();
    if (may_return && omSysExitReq)
        omOvlReturnEx(1, 1);
    else
        omOvlCallEx(overlay, 1, 0, 0);
}
} // namespace

namespace bootdll {
int32_t RouteOverlay(const char* value) {
    if (!value || !*value)
        return 0;
    for (const Route& r : kRoutes)
        if (strcmp(value, r.name) == 0)
            return r.overlay;
    return -1;
}
} // namespace bootdll

extern "C" void BootProc(void) {
    const bool first = omOvlEventGet() == 0;
    if (first) {
        if (VIGetTvFormat() != 2)
            BootProgressiveExec();
        BootWarningExec();
    }
    s_logos = KySprGrpCreate(3);
    KySprGrpMemberSet(s_logos, 0, KySprCreate(bootdll::ImageDecode(BOOT_IMAGE_LOGO), 100, 0));
    KySprPosSet(s_logos, 0, 288, 240);
    KySprAttrSet(s_logos, 0, KYSPR_ATTR_DISPOFF);

    int32_t skipIntro = 0;
    if (!first) {
        KyAudSndGrpSet(kTitleGroup);
        logos_read();
        KyWinSysInit(1);
        BootTitleCreate();
        BootOpeningCreate();
        GwBootSeen = 1;
        skipIntro = 1;
    } else {
        logos_run(GwBootSeen != 0);
        const char* to = jbx_env_text("JBX_BOOT_TO");
        int32_t overlay = bootdll::RouteOverlay(to);
        if (overlay < 0) {
            sdk_report_printf("[JBX-BOOT-ROUTE] unknown JBX_BOOT_TO='%s' (expected "
                              "selmenu|filesel|mdsel|mdparty) -- ignored\n",
                              to);
        } else if (overlay > 0) {
            sdk_report_printf("[JBX-BOOT-ROUTE] JBX_BOOT_TO='%s' -> overlay %d; skipping the "
                              "opening/title attract loop\n",
                              to, overlay);
            for (int16_t i = 0; i < 4; ++i)
                if (GwPlayerConf[i].character < 0)
                    GwPlayerConf[i].character = i;
            // A later call of boot is a second pass, not a repeat of the one-time set-up.
            GwBootSeen = 1;
            leave(overlay, overlay == 3, false);
            KyPrcEnd();
        }
    }
    for (;;) {
        if (!skipIntro) {
            BootOpeningExec(1);
            GwBootSeen = 1;
            for (int16_t m = 0; m < 3; ++m)
                show(m, false);
        }
        if (BootTitleLoop(skipIntro))
            break;
        skipIntro = 0;
        KyPrcSleepTicks(30);
    }
    leave(3, true, true);
    for (GWPLAYERCONF& conf : GwPlayerConf)
        conf.character = -1;
    KyPrcEnd();
}

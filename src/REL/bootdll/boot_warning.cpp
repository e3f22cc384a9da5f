// The first-entry steps: the video mode and the warning screen with its blinking prompt.
#include "src/REL/bootdll/boot.h"
#include "src/REL/bootdll/boot_images.h"

#include "graphics/gx_front/gx.h"
#include "runtime/frame/run_state.h"
#include "src/game/game_main.h"
#include "src/game/sprite.h"
#include "src/game/wipe.h"
#include "runtime/frame/frame_boundary.h"
#include "src/null/sdk_stubs.h"
#include "src/null/shims_manual.h"

namespace {
constexpr int32_t kBlinkFrames = 3509;
constexpr float kWarnScaleX = 0.94736844f, kWarnScaleY = 1.0714285f;
} // namespace

extern "C" void BootProgressiveExec(void) {
    if (OSGetResetCode() != 0)
        return;
    if (VIGetDTVStatus() != 1) {
        // Interlaced: the mode in force is the boot's interlaced one (at its width).
        const render_mode_record* mode = KyRenderModeGet();
        VIConfigure(mode ? mode : &KyBootRenderMode);
        VIFlush();
    }
}

extern "C" void BootWarningExec(void) {
    int16_t grp = KySprGrpCreate(2);
    KySprGrpMemberSet(grp, 0, KySprCreate(bootdll::ImageDecode(BOOT_IMAGE_WARNING), 100, 0));
    KySprGrpMemberSet(grp, 1, KySprCreate(bootdll::ImageDecode(BOOT_IMAGE_PROMPT), 90, 0));
    KySprPosSet(grp, 0, 288, 240);
    KySprPosSet(grp, 1, 288, 410.35712f);
    KySprAttrSet(grp, 1, KYSPR_ATTR_DISPOFF);
    for (int16_t m = 0; m < 2; ++m)
        KySprScaleSet(grp, m, kWarnScaleX, kWarnScaleY);

    bootdll::Wipe(KYWIPE_MODE_IN, 30);
    KyPrcSleepTicks(90);
    KySprAttrReset(grp, 1, KYSPR_ATTR_DISPOFF);
    sdk_report_printf("[JBX-DIAG-WARN] BootWarningExec input-wait loop starting at tick=%u\n",
                      jbx_tick_count);
    if (!bootdll::AnyPressed()) {
        KySprTPLvlSet(grp, 1, 0);
        KyPrcYield();
        int32_t f = 1, d = 1;
        for (int32_t i = 0; i < kBlinkFrames; ++i, ++f) {
            if (f % 30 == 0)
                d = -d;
            float step = static_cast<float>(f % 30) / 30.0f;
            float level = d > 0 ? step : 1.0f - step;
            if (bootdll::AnyPressed())
                break;
            KySprTPLvlSet(grp, 1, level);
            KyPrcYield();
        }
    }
    KySprAttrSet(grp, 1, KYSPR_ATTR_DISPOFF);
    bootdll::Wipe(KYWIPE_MODE_OUT, 30);
    KySprGrpKill(grp);
    KyPrcSleepTicks(30);
}

// The title: the word, emblem and star models and the press-start wait.
#include "src/REL/bootdll/boot.h"

#include "src/REL/modhelper/modhelper.h"

#include "features/features.h"
#include "runtime/frame/run_state.h"
#include "src/game/kyaud.h"
#include "src/game/pad.h"
#include "src/game/scene.h"
#include "src/game/wipe.h"
#include "src/null/shims_manual.h"

#include <initializer_list>

int16_t TitleMdlWord = -1, TitleMdlEmblem = -1, TitleMdlStar = -1;

namespace {
constexpr uint16_t kPadStart = 0x1000;
constexpr int32_t kTitleFrames = 2100;
constexpr uint32_t kLoop = uint32_t{KY3D_ATTR_MOTION_SEL} | KY3D_MOT_LOOP;

void range(int16_t model, float start, float end) {
    Ky3DMotionStartEndSet(model, start, end);
}
} // namespace

extern "C" void BootTitleCreate(void) {
    TitleMdlWord = bootdll::ModelRead(0xD50013);
    TitleMdlEmblem = bootdll::ModelRead(0xD50015);
    TitleMdlStar = bootdll::ModelRead(0xD50014);
    for (int16_t m : {TitleMdlWord, TitleMdlEmblem, TitleMdlStar})
        if (m >= 0)
            Ky3DModelAttrSet(m, KY3D_ATTR_DISPOFF);
    if (TitleMdlWord >= 0)
        Ky3DModelLayerSet(TitleMdlWord, 1);
    sdk_report_printf("[JBX-DIAG-TITLE] title models word=%d emblem=%d star=%d tick=%u\n",
                      TitleMdlWord, TitleMdlEmblem, TitleMdlStar, jbx_tick_count);
    if (TitleMdlStar >= 0) {
        jbx_ws_mirror_tile_strip(TitleMdlStar, "grid5", 288);
        jbx_ws_mirror_tile_strip(TitleMdlStar, "grid14", 288);
    }
}

extern "C" int32_t BootTitleLoop(int32_t skipIntro) {
    jbx_ws_setup_camera(1, 20, 20, 5000, 1.2f, 480);
    BootCameraRot[0] = BootCameraRot[1] = BootCameraRot[2] = 0;
    BootCameraCenter[0] = BootCameraCenter[1] = BootCameraCenter[2] = 0;
    BootCameraZoom = 1000;
    // The model calls test their ids: a title model that could not be made is skipped.
    const bool star = TitleMdlStar >= 0, emblem = TitleMdlEmblem >= 0, word = TitleMdlWord >= 0;
    if (star) {
        Ky3DModelAttrReset(TitleMdlStar, KY3D_ATTR_DISPOFF);
        Ky3DMotionTimeSet(TitleMdlStar, 0);
        range(TitleMdlStar, 0, 71);
        Ky3DModelAttrReset(TitleMdlStar, kLoop);
    }
    if (emblem) {
        Ky3DModelAttrReset(TitleMdlEmblem, KY3D_ATTR_DISPOFF);
        Ky3DMotionTimeSet(TitleMdlEmblem, 0);
    }
    if (word) {
        Ky3DModelAttrSet(TitleMdlWord, kLoop);
        range(TitleMdlWord, 0, 59);
    }
    if (skipIntro) {
        if (star) {
            Ky3DMotionTimeSet(TitleMdlStar, 71);
            range(TitleMdlStar, 70, 500);
        }
        if (emblem)
            Ky3DMotionTimeSet(TitleMdlEmblem, 70);
    }
    KyWipeCreate(KYWIPE_MODE_IN, 0, 30);
    KyPrcSleepTicks(10);
    KyAudStreamPlayMain(1);
    ModWipeWait();
    if (!skipIntro) {
        for (int32_t i = 0; i < 90 && star && Ky3DMotionTimeGet(TitleMdlStar) < 70; ++i)
            KyPrcYield();
        if (star)
            range(TitleMdlStar, 70, 500);
    }
    if (star)
        Ky3DModelAttrSet(TitleMdlStar, kLoop);
    if (word)
        Ky3DModelAttrReset(TitleMdlWord, KY3D_ATTR_DISPOFF);

    for (int32_t i = 0; i < kTitleFrames; ++i) {
        if (KyPadState.pressed[0] & kPadStart) {
            KyAudSePlay(1180);
            if (word) {
                range(TitleMdlWord, 0, 90);
                Ky3DModelAttrReset(TitleMdlWord, kLoop);
                Ky3DMotionTimeSet(TitleMdlWord, 60);
            }
            KyPrcSleepTicks(20);
            return 1;
        }
        KyPrcYield();
    }
    KyWipeColorSet(255, 255, 255);
    bootdll::Wipe(KYWIPE_MODE_OUT, 30);
    if (word)
        Ky3DModelAttrSet(TitleMdlWord, KY3D_ATTR_DISPOFF);
    if (star)
        Ky3DModelAttrSet(TitleMdlStar, KY3D_ATTR_DISPOFF);
    return 0;
}

// The boot overlay's entry, its set-up and the camera object.
#include "src/REL/bootdll/boot.h"

#include "features/features.h"
#include "runtime/frame/run_state.h"
#include "src/REL/module_entries.h"
#include "src/game/gamework.h"
#include "src/game/overlay.h"
#include "src/game/scene.h"
#include "src/game/scene3d/light.h"
#include "src/null/shims_manual.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

KYPROCESS* BootObjMan;
float BootCameraRot[3];
float BootCameraCenter[3];
float BootCameraZoom;
OMOBJECT* BootCameraObj;
int16_t BootLightA = -1, BootLightB = -1;
int32_t BootCensusTick = -2;

namespace {
typedef void (*BootCtor)(void);
// The module's static constructors and destructors: none.
const BootCtor kCtors[] = {nullptr};
const BootCtor kDtors[] = {nullptr};

void run_list(const BootCtor* list) {
    for (; *list; ++list)
        (*list)();
}

void placeholder_func(OMOBJECT*) {}
} // namespace

extern "C" int32_t bootDll_prolog(void) {
    run_list(kCtors);
    bootdll::ObjectSetup();
    return 0;
}

extern "C" int32_t bootDll_epilog(void) {
    run_list(kDtors);
    return 0;
}

namespace bootdll {

int32_t CensusParse(const char* text) {
    if (!text || !*text)
        return -1;
    int64_t n = 0;
    for (const char* p = text; *p; ++p) {
        if (*p < '0' || *p > '9')
            return -1;
        n = n * 10 + (*p - '0');
        if (n > 0x7FFFFFFF)
            return -1;
    }
    return n >= 1 ? static_cast<int32_t>(n) : -1;
}

void CameraView(const float rot[3], const float center[3], float zoom, float eye[3], float up[3],
                float target[3]) {
    const double rx = rot[0] * M_PI / 180.0, ry = rot[1] * M_PI / 180.0;
    eye[0] = static_cast<float>(sin(ry) * cos(rx) * zoom + center[0]);
    eye[1] = static_cast<float>(center[1] - sin(rx) * zoom);
    eye[2] = static_cast<float>(cos(ry) * cos(rx) * zoom + center[2]);
    up[0] = static_cast<float>(sin(ry) * sin(rx));
    up[1] = static_cast<float>(cos(rx));
    up[2] = static_cast<float>(cos(ry) * sin(rx));
    for (int i = 0; i < 3; ++i)
        target[i] = center[i];
}

void ObjectSetup() {
    sdk_report_printf("******* Boot ObjectSetup *********\n");
    BootObjMan = omInitObjMan(50, 8192);
    BootCameraRot[0] = -5, BootCameraRot[1] = 0, BootCameraRot[2] = 0;
    BootCameraCenter[0] = 0, BootCameraCenter[1] = 105, BootCameraCenter[2] = -54;
    BootCameraZoom = 636;
    Ky3DCameraCreate(1);
    jbx_ws_setup_camera(1, 45, 20, 15000, 1.2f, 480);
    KyPrcChildCreate(BootProc, 100, 0x3000, 0, omOvlProcGet());
    BootCameraObj = omAddObj(BootObjMan, 32730, 0, 0, -1, CameraOutView);
    omAddObj(BootObjMan, 0, 32, 32, -1, placeholder_func);
    BootLightA = Ky3DGLightCreate(0, 10, 1000, 0, -0.01f, -1, 64, 64, 96);
    Ky3DGLightEnable(BootLightA);
    BootLightB = Ky3DGLightCreate(0, 2000, 100, 0, -1, -0.05f, 160, 160, 160);
    Ky3DGLightEnable(BootLightB);
    Ky3DBGColorSet(0, 0, 0);
    // A later return to this entry lands on the title.
    if (OMOVLHIS* his = omOvlHisGet(0))
        omOvlHisChg(0, his->overlay, 1, his->status);
    for (int16_t i = 0; i < 4; ++i) {
        GwPlayerConf[i].character = i;
        GwPlayerConf[i].padPort = i;
    }
}

} // namespace bootdll

extern "C" void CameraOutView(OMOBJECT*) {
    if (BootCensusTick == -2)
        BootCensusTick = bootdll::CensusParse(getenv("JBX_DRAW_CENSUS"));
    if (BootCensusTick > 0) {
        uint32_t n = static_cast<uint32_t>(BootCensusTick);
        if (jbx_tick_count == n || jbx_tick_count == n + 1) {
            printf("[CENSUS-CAM] CameraOutView runs: zoom=%.1f center=(%.1f,%.1f,%.1f) "
                   "rot=(%.1f,%.1f,%.1f)\n",
                   BootCameraZoom, BootCameraCenter[0], BootCameraCenter[1], BootCameraCenter[2],
                   BootCameraRot[0], BootCameraRot[1], BootCameraRot[2]);
            fflush(stdout);
        }
    }
    float eye[3], up[3], target[3];
    bootdll::CameraView(BootCameraRot, BootCameraCenter, BootCameraZoom, eye, up, target);
    Ky3DCameraPosSet(1, eye[0], eye[1], eye[2], up[0], up[1], up[2], target[0], target[1],
                     target[2]);
}

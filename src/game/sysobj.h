// The system objects every overlay sets up (the system pause), and the services the
// overlays share: rumble requests, the pad error query and the orbit cameras.
#pragma once

#include "graphics/gx_front/gxmath.h"
#include "src/game/objman.h"

#include <cstdint>

enum : int32_t {
    OM_PAUSE_ON = 0x001,
    OM_PAUSE_REQUEST = 0x080,
    OM_PAUSE_RESUME = 0x100,
    OM_PAUSE_START_SEEN = 0x200,
    OM_PAUSE_BY_CODE = 0xFFFF, // work[1] of a pause that code requested
};

enum { OM_CAMERA_MAX = 16 };

extern "C" {
// The running overlay's system pause object, null when none.
extern OMOBJECT* omSysPauseObj;
// The minigame quit choice: allowed (the set-up then adds the minigame pause object), and
// chosen by the player.
extern int32_t omQuitAllowed;
extern int32_t omQuitChosen;

// The single camera view (camera 0): rotation in degrees, centre, zoom.
extern float CRot[3];
extern float Center[3];
extern float CZoom;
// The per-camera views.
extern float CRotM[OM_CAMERA_MAX][3];
extern float CenterM[OM_CAMERA_MAX][3];
extern float CZoomM[OM_CAMERA_MAX];

// A view as omCameraViewSet takes it.
struct OMCAMERAVIEW {
    float center[3];
    float rot[3];
    float zoom;
};

void omSysObjSetup(KYPROCESS* man);
void omSysPauseObjCreate(KYPROCESS* man);
void omSysPauseObjFunc(OMOBJECT* object);
void omSysPauseEnable(int32_t on);
// The pause enable byte, for screens that switch the pause off and back as it was.
int32_t omSysPauseEnableGet(void);
void omSysPauseCtrl(int32_t on);
int32_t omSysPauseCheck(void);
void omPlayerRumble(int32_t player, int16_t duration, int16_t on, int16_t off);
// The port's pad error with "not present" (-4) reported as 0.
int32_t omPadErrGet(int32_t port);

void omCameraViewCalc(void);
void omCameraViewObjFunc(OMOBJECT* object);
void omCameraViewSet(uint32_t cameras, const OMCAMERAVIEW* view);
// The orbit: eye, up and target of a view.
void omCameraViewPoint(const float rot[3], const float center[3], float zoom, Vec3* eye, Vec3* up,
                       Vec3* target);
}

// The boot module: the warning screen, the logos with the game's one-time set-up, the
// title and the attract loop with the opening, then file select.
#pragma once

#include "src/game/objman.h"

#include <cstdint>

struct KYANM;

extern "C" {
// The module's globals keep their values from one run of the overlay to the next.
extern KYPROCESS* BootObjMan;
extern float BootCameraRot[3]; // degrees: pitch, yaw, (unused)
extern float BootCameraCenter[3];
extern float BootCameraZoom;
extern OMOBJECT* BootCameraObj;
extern int16_t BootLightA, BootLightB;
extern int16_t TitleMdlWord, TitleMdlEmblem, TitleMdlStar;
// JBX_DRAW_CENSUS: -2 not read yet, -1 off, else the first frame to print on.
extern int32_t BootCensusTick;

void BootProc(void);
void CameraOutView(OMOBJECT* object);
void BootWarningExec(void);
void BootProgressiveExec(void);
void BootTitleCreate(void);
// 1 when START was accepted, 0 on time-out.
int32_t BootTitleLoop(int32_t skipIntro);
void BootOpeningCreate(void);
void BootOpeningExec(int32_t skippable);
void BootOpeningKill(void);
}

namespace bootdll {
void ObjectSetup();

// The camera's eye, up and target for a rotation (degrees), centre and distance.
void CameraView(const float rot[3], const float center[3], float zoom, float eye[3], float up[3],
                float target[3]);
// JBX_DRAW_CENSUS's value: decimal digits only, 1..2147483647; -1 for anything else.
int32_t CensusParse(const char* text);
// The overlay a JBX_BOOT_TO value routes to; 0 when unset or empty, -1 when unknown.
int32_t RouteOverlay(const char* value);

// Frame waits of the boot process.
void Wipe(int16_t mode, int16_t frames);
// Yields until `ms` milliseconds have passed since t0, a frame at most every 60th of a
// second, then prints the time taken.
void Hold(int64_t t0, uint32_t ms);
uint32_t ElapsedMs(int64_t t0);
// Waits at most `frames` frames; ends early when pad 0 presses A or START.
void WaitPad0(int32_t frames);
// True when any button was pressed on any pad this frame.
bool AnyPressed();

// A sprite animation read from the disc into the model heap with the overlay tag; the
// invisible placeholder when the file is missing or rejected.
KYANM* AnimRead(uint32_t num);
// A carried picture decoded into a model-heap block of its decoded size; the placeholder
// when the block cannot be had or the picture does not decode.
KYANM* ImageDecode(int32_t image);
// The same for a record of `record_size` bytes.
KYANM* ImageRecordDecode(const uint8_t* record, uint32_t record_size);
// A model read from the disc with the overlay tag; -1 when it cannot be made.
int16_t ModelRead(uint32_t num);
} // namespace bootdll

// The host's last-five-turns event and scripted play, as the rest of the board calls them.
#pragma once

#include "graphics/gx_front/gxmath.h"

#include <cstdint>

struct OMOBJECT;

extern "C" {
void tqLastFiveEvent(void);
void tqScriptInit(void);
void tqScriptStart(void);
// Sends a script event and waits for the answer; -1 when not scripted.
int32_t tqScriptSync(int32_t event);
int32_t tqScriptSkipped(void);
// The frame type of a window the host speaks.
int32_t tqHostVoiceGet(void);
// The board host at a position with the listed motion slots (ended by a byte of 0x80 or
// more): facing the camera, rising into view first, starting with motion slot 1.
OMOBJECT* tqHostCreate(const Vec3* pos, const uint8_t* motions, int32_t facing, int32_t appear,
                       int32_t motion1);
int16_t tqHostModelGet(OMOBJECT* host);
void tqHostHide(OMOBJECT* host);
void tqHostStateSet(OMOBJECT* host, int32_t slot);
void tqHostMotionSet(OMOBJECT* host, int32_t slot, int32_t blend);
}

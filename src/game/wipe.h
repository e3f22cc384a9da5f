// Screen wipes: the one full-screen transition (out, hold, in).
#pragma once

#include "src/game/anm_native.h"

#include <cstdint>

enum : uint8_t {
    KYWIPE_MODE_IDLE = 0,
    KYWIPE_MODE_IN = 1,
    KYWIPE_MODE_OUT = 2,
    KYWIPE_MODE_HOLD = 3,
    KYWIPE_TYPE_KEEP = 0x80,
};

// What the buffer holds: a screen capture or a shape animation.
enum : uint8_t { KYWIPE_BUF_NONE = 0, KYWIPE_BUF_CAPTURE = 1, KYWIPE_BUF_ANIM = 2 };

struct KYWIPEWORK {
    void* buffer;
    KYANM* warp;
    float frame;
    float duration;
    uint8_t color[4];
    uint8_t type; // bits 0-6 the routine, KYWIPE_TYPE_KEEP
    uint8_t mode;
    uint8_t bufKind;
    uint16_t bufW, bufH; // size of a capture
};

extern "C" {
extern KYWIPEWORK KyWipeWork;
// Set to 1 whenever a wipe-in is created; the minigame pause clears it.
extern int32_t KyWipeStarted;

void KyWipeInit(void);
void KyWipeCreate(int16_t mode, int16_t type, int16_t duration);
// The per-frame step; after the 3D scene and before the debug text.
void KyWipeExec(void);
void KyWipeColorSet(uint8_t r, uint8_t g, uint8_t b);
// True while a wipe runs.
int32_t KyWipeStatGet(void);
// True while a wipe runs or holds.
int32_t KyWipeCheck(void);
uint8_t KyWipeTypeGet(void);
}

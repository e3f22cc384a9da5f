// Screen wipes.
#pragma once

#include <cstdint>

extern "C" {
void KyWipeInit(void);
// The per-frame step; after the 3D scene and before the debug text.
void KyWipeExec(void);
// True while a wipe runs.
int32_t KyWipeStatGet(void);
// True while a wipe runs or holds.
int32_t KyWipeCheck(void);
}

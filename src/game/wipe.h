// Screen wipes.
#pragma once

extern "C" {
void KyWipeInit(void);
// The per-frame step; after the 3D scene and before the debug text.
void KyWipeExec(void);
}

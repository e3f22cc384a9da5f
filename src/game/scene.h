// The 3D scene engine's frame routines.
#pragma once

extern "C" {
// Creates the 3D manager's tables.
void Ky3DInit(void);
// Frame preparation: copy clear colour, per-frame model flags and counters.
void Ky3DPreExec(void);
// Update and draw of all cameras, layers and models with the sprite layers.
void Ky3DExec(void);
}

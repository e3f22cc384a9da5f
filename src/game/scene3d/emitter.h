// Particle emitters: game processes that spawn particles into a particle model, whose
// per-frame callback then moves, shrinks, recolours and retires them.
#pragma once

#include <cstdint>

extern "C" {
// Forgets every emitter without killing it (start-up).
void Ky3DEmitterInit(void);
void Ky3DEmitterAllKill(void);
}

// Texture animation and scroll, particle models and emitters: what the scene tables
// initialise, step and kill.
#pragma once

#include <cstdint>

struct KYANM;

extern "C" {
void Ky3DTexAnimInit(void);
void Ky3DTexAnimExec(void);
void Ky3DTexAnimModelKill(int16_t model);
void Ky3DTexAnimAllKill(void);
void Ky3DEmitterInit(void);
void Ky3DEmitterAllKill(void);
// The sprite animation a particle model's work holds (freed with the model).
KYANM* Ky3DParticleAnimGet(void* work);
}

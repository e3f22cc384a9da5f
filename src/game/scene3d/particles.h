// Texture animation and scroll, particle models and emitters: what the scene tables
// initialise, step and kill.
#pragma once

#include <cstdint>

struct KYANM;
struct VXMTexAnim;

extern "C" {
void Ky3DTexAnimInit(void);
void Ky3DTexAnimExec(void);
void Ky3DTexAnimModelKill(int16_t model);
void Ky3DTexAnimAllKill(void);
void Ky3DEmitterInit(void);
void Ky3DEmitterAllKill(void);
// The sprite animation a particle model's work holds (freed with the model).
KYANM* Ky3DParticleAnimGet(void* work);
// A duplicate's own copy of a layer's texture animation record.
VXMTexAnim* Ky3DTexAnimRecordDup(VXMTexAnim* record, uint32_t tag);
}

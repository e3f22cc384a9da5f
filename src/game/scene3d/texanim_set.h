// Texture animations that game code attaches to a model's named texture.
#pragma once

#include <cstdint>

struct KYANM;

extern "C" {
// Shows the animation on the model's texture of that name; the texture animation's id, or
// -1 when the model has no such texture.
int16_t Ky3DTexAnimSet(KYANM* anim, int16_t model, const char* texture);
// Swaps the picture a texture animation shows.
void Ky3DTexAnimDataSet(int16_t id, KYANM* anim);
void Ky3DTexAnimKill(int16_t id);
}

// Sprite animations for the particle and texture animation tests, made from the ANM
// writer's files in the model heap as the game reads them.
#pragma once

#include "src/game/anm_native.h"
#include "tools/contentpack/anm_writer.h"

#include <cstdint>

// The animation of the file with one reference, the caller's.
KYANM* particle_anim(const jbx::contentpack::Anm& anm);
// A w x h RGBA8 picture of one colour.
KYANM* particle_anim_solid(int16_t w, int16_t h, uint8_t r, uint8_t g, uint8_t b, uint8_t a);
// A w x h I8 picture.
KYANM* particle_anim_i8(int16_t w, int16_t h);

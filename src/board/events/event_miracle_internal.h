// What the miracle's process and its machine scene share.
#pragma once

#include "src/board/capsules/capsule_use.h"

#include <cstdint>

namespace tqmiracle {

constexpr int32_t kDetachBurst = 3, kDetachCoinFly = 6, kDetachStarFly = 7;

struct Scratch {
    int32_t host;  // the kept host model
    int32_t space; // the machine's space
};

// The messages 0x3C0000-0x3C000A take the second phase's offset.
int32_t mes(int32_t id);
void say(int32_t voice, int32_t id);
// The banner: created by the scene, an effect icon put on it, its leave flags, and the
// pointer cleared at the scene's end (the object then removes itself).
void banner_create();
void banner_icon(int32_t effect);
void banner_state_all(int32_t state);
void banner_leave_all();
void banner_clear();

} // namespace tqmiracle

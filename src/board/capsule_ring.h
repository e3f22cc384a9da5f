// The capsule selection ring, as the capsule use request calls it.
#pragma once

#include <cstdint>

extern "C" {
// 1 when the player has no fold-away process running.
int32_t tqCapsuleRingIdle(int32_t player);
// The picked model and index of a player's last ring (-1 none); either output may be null.
void tqCapsuleRingPickSet(int32_t player, int32_t model, int32_t index);
void tqCapsuleRingPickGet(int32_t player, int32_t* model, int32_t* index);
void tqCapsuleRingPickReset(int32_t player);
}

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
// The pre-roll ring for the current player: -7 closed, -3 and -4 the map view, -1 no.
int32_t tqCapsuleRingExec(void);
// The ring asking the current player which held capsule to give up (kind: the one on
// offer, -1 none): the kind, -7 cancelled, -3 and -4 the map view, -1 no.
int32_t tqCapsuleRingConfirm(int32_t kind, int32_t repeat);
// The capsule of a kind shown above the player and spiralling into them.
void tqCapsuleGiveAnim(int32_t player, int32_t kind);
}

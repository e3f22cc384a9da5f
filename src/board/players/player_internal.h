// What the player files share among themselves.
#pragma once

#include <cstdint>

struct OMOBJECT;

inline bool tq_player_ok(int32_t player) {
    return player >= 0 && player < 4;
}

// The player object of an index (slots and anchors), made at board start.
void tq_player_obj_create(int32_t player);
// Frees the digit entries of every step counter left (board end).
void tq_player_ring_kill_all(void);

// What the turn, junction and gate files share among themselves.
#pragma once

#include <cstdint>

// Forgets the arrows of the last board (a new board's object manager holds none).
void tq_junction_arrows_clear(void);
// Re-seats the players by their drawn values, highest first (a selection by exchanges of
// whole player records); the values follow their players.
void tq_order_seat(int32_t values[4]);

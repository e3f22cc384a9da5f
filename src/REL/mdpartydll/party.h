// The party set-up: the options of the one party this system plays, and the screen that
// starts it and goes on to the first board.
#pragma once

#include <cstdint>

enum : int32_t {
    PZ_PARTY_BOARD = 0,
    // The shortest party that changes phase (after turns 3, 6 and 9) and reaches the
    // last-five-turns event.
    PZ_PARTY_LAST_TURN = 10,
    PZ_OVL_BOARD = 123,
};

extern "C" {
// The party's options and a new game on its board.
void pzPartyGameSetup(void);
}

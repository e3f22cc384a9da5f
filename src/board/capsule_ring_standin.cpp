// Stand-in for the capsule selection ring and the dispensers until they are built: no
// ring runs (so every player is idle), a pick is only what was handed over, and the
// dispensers give nothing.
#include "src/board/capsule.h"
#include "src/board/capsule_ring.h"

namespace {
int32_t s_pickModel[4] = {-1, -1, -1, -1};
int32_t s_pickIndex[4] = {-1, -1, -1, -1};

bool player_ok(int32_t player) {
    return player >= 0 && player < 4;
}
} // namespace

extern "C" {
void tqCapsuleDispenserInit(void) {}
void tqCapsuleDispenserEnable(int32_t) {}
void tqCapsuleDispenserExec(int32_t, int32_t) {}
void tqCapsuleRingNop(void) {}

int32_t tqCapsuleRingIdle(int32_t) {
    return 1;
}

void tqCapsuleRingPickSet(int32_t player, int32_t model, int32_t index) {
    if (!player_ok(player))
        return;
    s_pickModel[player] = model;
    s_pickIndex[player] = index;
}

void tqCapsuleRingPickGet(int32_t player, int32_t* model, int32_t* index) {
    if (model)
        *model = player_ok(player) ? s_pickModel[player] : -1;
    if (index)
        *index = player_ok(player) ? s_pickIndex[player] : -1;
}

void tqCapsuleRingPickReset(int32_t player) {
    tqCapsuleRingPickSet(player, -1, -1);
}

// No ring runs: it is closed at once.
int32_t tqCapsuleRingExec(void) {
    return -7;
}
}

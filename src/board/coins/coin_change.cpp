// Coin changes: the amount clamped so the coins stay in 0..999, then counted one coin at
// a time (or at once), with the floating number over the player where asked. In a team
// game the team's first member holds the pool, so all-player changes count it once.
#include "src/board/coins/coin_internal.h"

#include "src/board/board.h"
#include "src/board/board_state.h"
#include "src/board/coins/count_steps.h"
#include "src/board/players/players.h"
#include "src/board/scene/audio.h"

#include <cstdlib>

namespace {
void anchor_of(int32_t player, Vec3* out) {
    tqPlayerPosGet(player, out);
    out->y += 250.0f;
}

void wait_display(int32_t slot) {
    while (!tqCoinNumDone(static_cast<uint16_t>(slot)))
        KyPrcYield();
}

// Steps 1-3 of a one-player change; returns the applied amount.
int32_t count_coins(int32_t player, int32_t amount, int32_t atOnce) {
    return tq_count_change(player, amount, atOnce, tqPlayerCoinGet, tqPlayerCoinAdd, 7, 14);
}

bool player_ok(int32_t p) {
    return p >= 0 && p < 4;
}
} // namespace

extern "C" {
int32_t tqCoinChange(int32_t player, int32_t amount, int32_t show, int32_t atOnce) {
    int32_t applied = count_coins(player, amount, atOnce);
    if (applied != 0) {
        tqSePlay(15);
        if (show) {
            Vec3 at;
            anchor_of(player, &at);
            wait_display(tqCoinNumCreate(&at, applied, 1, 1));
        }
    }
    return applied;
}

int32_t tqCoinAdd(int32_t player, int32_t amount) {
    return tqCoinChange(player, amount, 0, 0);
}

int32_t tqCoinChangeTeam(int32_t player, int32_t amount, int32_t sign, int32_t atOnce) {
    int32_t applied = count_coins(player, amount, atOnce);
    if (applied != 0 || sign != 0) {
        tqSePlay(15);
        Vec3 at;
        anchor_of(player, &at);
        wait_display(tqCoinNumCreate(&at, applied, sign, 1));
    }
    return applied;
}

int32_t tqTeamCoinClamp(int32_t team, int32_t coins, int32_t limit, const int32_t amounts[4],
                        int32_t applied[4]) {
    int32_t m0 = tqTeamPlayerGet(team, 0), m1 = tqTeamPlayerGet(team, 1);
    // A team without its second member changes by the first's amount alone.
    int32_t e0 = player_ok(m0) ? amounts[m0] : 0, e1 = player_ok(m1) ? amounts[m1] : 0;
    int32_t a0 = e0, a1 = e1;
    int32_t h = coins + e0 + e1;
    if (h > limit) {
        bool firstIs0 = e0 <= e1;
        int32_t m = coins + (firstIs0 ? e0 : e1);
        if (m > limit) {
            (firstIs0 ? a0 : a1) = limit - coins;
            m = limit;
        }
        h = m + (firstIs0 ? e1 : e0);
        if (h > limit) {
            (firstIs0 ? a1 : a0) = limit - m;
            h = limit;
        }
    } else if (h < 0) {
        bool firstIs0 = e0 >= e1;
        int32_t m = coins + (firstIs0 ? e0 : e1);
        if (m < 0) {
            (firstIs0 ? a0 : a1) = -coins;
            m = 0;
        }
        h = m + (firstIs0 ? e1 : e0);
        if (h < 0) {
            (firstIs0 ? a1 : a0) = -m;
            h = 0;
        }
    }
    if (player_ok(m0))
        applied[m0] = a0;
    if (player_ok(m1))
        applied[m1] = a1;
    return h - coins;
}

void tqCoinChangeAll(const int32_t amounts[4], int32_t atOnce, int32_t applied[4]) {
    tq_count_change_all(amounts, atOnce, applied, tqPlayerCoinGet, tqTeamCoinGet, tqPlayerCoinAdd,
                        7);
}

void tqCoinMove(const int32_t amounts[4], const int32_t signs[4], int32_t atOnce) {
    int32_t sign[4], applied[4];
    for (int32_t i = 0; i < 4; ++i)
        sign[i] = signs[i];
    tqCoinChangeAll(amounts, atOnce, applied);
    int32_t slot[4] = {-1, -1, -1, -1};
    for (int32_t i = 0; i < 4; ++i)
        if (applied[i] != 0 || sign[i] != 0) {
            Vec3 at;
            anchor_of(i, &at);
            slot[i] = tqCoinNumCreate(&at, applied[i], sign[i], 1);
        }
    for (int32_t i = 0; i < 4; ++i)
        wait_display(slot[i]);
}

void tqCoinChangeAllNum(int32_t a0, int32_t a1, int32_t a2, int32_t a3, int32_t show,
                        int32_t atOnce) {
    const int32_t amounts[4] = {a0, a1, a2, a3};
    int32_t applied[4];
    tqCoinChangeAll(amounts, atOnce, applied);
    if (!show)
        return;
    int32_t last = -1;
    for (int32_t i = 0; i < 4; ++i)
        if (applied[i] != 0) {
            Vec3 at;
            anchor_of(i, &at);
            last = tqCoinNumCreate(&at, applied[i], 1, 1);
        }
    wait_display(last);
}

void tqCoinChangeAllAnim(int32_t a0, int32_t a1, int32_t a2, int32_t a3) {
    const int32_t amounts[4] = {a0, a1, a2, a3};
    int32_t applied[4];
    tqCoinChangeAll(amounts, 0, applied);
}
}

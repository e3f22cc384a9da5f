#include "src/board/coins/count_steps.h"

#include "runtime/memory/process.h"
#include "src/board/board_state.h"
#include "src/board/coins/coins.h"
#include "src/board/players/players.h"
#include "src/board/scene/audio.h"

#include <cstdlib>

namespace {
constexpr int32_t kCountMax = 999;

void count_steps(const bool marked[4], const int32_t amounts[4],
                 void (*add)(int32_t player, int32_t step), int32_t se) {
    int32_t left[4], delay[4], countdown[4];
    for (int32_t i = 0; i < 4; ++i) {
        left[i] = amounts[i];
        countdown[i] = delay[i] = tq_count_step_delay(left[i]);
    }
    bool busy;
    do {
        busy = false;
        for (int32_t i = 0; i < 4; ++i) {
            if (!marked[i] || left[i] == 0)
                continue;
            busy = true;
            if (--countdown[i] > 0)
                continue;
            const int32_t step = left[i] < 0 ? -1 : 1;
            add(i, step);
            left[i] -= step;
            tqSePlay(se);
            countdown[i] = delay[i];
        }
        KyPrcYield();
    } while (busy);
}
} // namespace

int32_t tq_count_step_delay(int32_t amount) {
    const int32_t n = std::abs(amount);
    return n >= 50 ? 1 : (n < 20 ? 6 : 3);
}

int32_t tq_count_clamp(int32_t have, int32_t amount) {
    if (have + amount > kCountMax)
        return kCountMax - have;
    if (have + amount < 0)
        return -have;
    return amount;
}

int32_t tq_count_change(int32_t player, int32_t amount, int32_t atOnce,
                        int32_t (*have)(int32_t player), void (*add)(int32_t player, int32_t amount),
                        int32_t gainSe, int32_t lossSe) {
    const int32_t delay = tq_count_step_delay(amount);
    const int32_t applied = tq_count_clamp(have(player), amount);
    if (atOnce) {
        add(player, applied);
        return applied;
    }
    const int32_t step = applied < 0 ? -1 : 1;
    for (int32_t left = std::abs(applied); left > 0; --left) {
        add(player, step);
        tqSePlay(step > 0 ? gainSe : lossSe);
        KyPrcSleepTicks(delay);
    }
    return applied;
}

void tq_count_change_all(const int32_t amounts[4], int32_t atOnce, int32_t applied[4],
                         int32_t (*have)(int32_t player), int32_t (*teamHave)(int32_t team),
                         void (*add)(int32_t player, int32_t amount), int32_t stepSe) {
    bool marked[4] = {};
    int32_t amount[4] = {};
    if (tq_team()) {
        for (int32_t i = 0; i < 4; ++i)
            applied[i] = 0;
        for (int32_t t = 0; t < 2; ++t) {
            const int32_t first = tqTeamPlayerGet(t, 0);
            if (first < 0 || first > 3)
                continue;
            marked[first] = true;
            amount[first] = tqTeamCoinClamp(t, teamHave(t), kCountMax, amounts, applied);
        }
    } else {
        for (int32_t i = 0; i < 4; ++i) {
            marked[i] = true;
            amount[i] = applied[i] = tq_count_clamp(have(i), amounts[i]);
        }
    }
    if (atOnce) {
        for (int32_t i = 0; i < 4; ++i)
            if (marked[i])
                add(i, amount[i]);
    } else {
        count_steps(marked, amount, add, stepSe);
    }
    tqSePlay(15);
}

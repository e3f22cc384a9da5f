// The board's capsule list: the weighted rows the dispensers, shops and events draw
// capsules from, the computer players' choices among held capsules, and the development
// check of the capsule space searches.
#include "runtime/memory/game_heaps.h"
#include "src/board/board.h"
#include "src/board/board_math.h"
#include "src/board/board_state.h"
#include "src/board/capsules/capsule.h"
#include "src/board/capsules/capsule_use.h"
#include "src/board/players/players.h"
#include "src/board/spaces/spaces.h"

#include <algorithm>
#include <cstring>

namespace {

typedef uint8_t Row[TQ_CAPSULE_ROW];

Row s_list[TQ_CAPSULE_LIST_MAX];
int32_t s_count;

// The default list: a kind and its weight at each stage and standing.
struct DefaultRow {
    uint8_t kind;
    uint8_t weight;
    uint8_t firstStage; // weight 0 before this stage
    uint8_t firstStanding; // weight 0 for standings before this one
};
constexpr DefaultRow kDefault[] = {
    {0, 10, 0, 0}, {1, 10, 0, 0}, {2, 10, 0, 0}, {7, 10, 0, 0},  {10, 10, 0, 0},
    {20, 10, 0, 0}, {3, 5, 0, 0}, {5, 5, 0, 0},  {31, 5, 0, 0},  {4, 10, 1, 0},
    {6, 10, 0, 1},
};

constexpr int32_t kStages = 3, kStandings = 4;

bool player_ok(int32_t player) {
    return player >= 0 && player < 4;
}

int32_t weight_of(const Row& r, int32_t player, int32_t stage) {
    const int32_t w = r[1 + 4 * stage + GwPlayer[player].rank];
    return tqPlayerCapsuleFind(player, r[0]) >= 0 ? w / 2 : w;
}

// A row drawn by weight among the rows not yet taken, -1 when none weighs anything.
int32_t draw(int32_t player, const bool* taken) {
    const int32_t stage = tqCapsuleListStageGet();
    int32_t total = 0;
    for (int32_t i = 0; i < s_count; ++i)
        if (!taken[i])
            total += weight_of(s_list[i], player, stage);
    if (total <= 0)
        return -1;
    const int32_t v = static_cast<int32_t>(tqRand(static_cast<uint32_t>(total)));
    int32_t sum = 0;
    for (int32_t i = 0; i < s_count; ++i) {
        if (taken[i])
            continue;
        sum += weight_of(s_list[i], player, stage);
        if (v < sum)
            return i;
    }
    return -1;
}

} // namespace

extern "C" {
void tqCapsuleListLoad(void) {
    memset(s_list, 0, sizeof s_list);
    s_count = 0;
    for (const DefaultRow& d : kDefault) {
        Row& r = s_list[s_count++];
        r[0] = d.kind;
        for (int32_t s = 0; s < kStages; ++s)
            for (int32_t k = 0; k < kStandings; ++k)
                r[1 + 4 * s + k] = s >= d.firstStage && k >= d.firstStanding ? d.weight : 0;
    }
}

int32_t tqCapsuleListCountGet(void) {
    return s_count;
}

const uint8_t* tqCapsuleListRowGet(int32_t row) {
    return row >= 0 && row < s_count ? s_list[row] : nullptr;
}

int32_t tqCapsuleListStageGet(void) {
    // A game without a last turn (a broken save) stays in the first stage.
    if (GwSystem.lastTurn == 0)
        return 0;
    return std::min(2, GwSystem.turn * 3 / GwSystem.lastTurn);
}

int32_t tqCapsuleListPick(int32_t player) {
    if (!player_ok(player))
        return -1;
    bool taken[TQ_CAPSULE_LIST_MAX] = {};
    const int32_t i = draw(player, taken);
    return i < 0 ? -1 : s_list[i][0];
}

int32_t tqCapsulePick3(int32_t player, uint8_t* rows) {
    if (!player_ok(player) || !rows)
        return 0;
    bool taken[TQ_CAPSULE_LIST_MAX] = {};
    int32_t n = 0;
    while (n < 3) {
        const int32_t i = draw(player, taken);
        if (i < 0)
            break;
        taken[i] = true;
        memcpy(rows + TQ_CAPSULE_ROW * n++, s_list[i], TQ_CAPSULE_ROW);
    }
    return n;
}

int32_t tqCapsuleListShuffle(uint8_t* out, int32_t n) {
    if (!out || n <= 0)
        return 0;
    Row mixed[TQ_CAPSULE_LIST_MAX];
    memcpy(mixed, s_list, sizeof mixed);
    for (int32_t i = s_count - 1; i > 0; --i) {
        const int32_t j = static_cast<int32_t>(tqRand(static_cast<uint32_t>(i + 1)));
        if (j != i) {
            Row t;
            memcpy(t, mixed[i], sizeof t);
            memcpy(mixed[i], mixed[j], sizeof t);
            memcpy(mixed[j], t, sizeof t);
        }
    }
    const int32_t copied = std::min(s_count, n);
    for (int32_t i = 0; i < n; ++i) {
        uint8_t* to = out + TQ_CAPSULE_ROW * i;
        if (i < copied) {
            memcpy(to, mixed[i], TQ_CAPSULE_ROW);
        } else {
            memset(to, 0, TQ_CAPSULE_ROW);
            to[0] = TQ_CAPSULE_EMPTY;
        }
    }
    return copied;
}

int32_t tqCapsuleComUseChoice(int32_t player, const int32_t* kinds, int32_t count) {
    if (!tq_party() || !kinds)
        return -1;
    for (int32_t i = 0; i < count; ++i) {
        const int32_t k = kinds[i];
        if ((k >= 0 && k <= 5) || k == 7 || (k == 6 && tqPlayerCoinGet(player) >= 20))
            return i;
    }
    return -1;
}

int32_t tqCapsuleComDiscardChoice(int32_t player, const int32_t* kinds, int32_t count) {
    if (!kinds)
        return -1;
    int32_t best = -1;
    for (int32_t i = 0; i < count; ++i)
        if (best < 0 || tqCapsulePriceGet(kinds[i], player) < tqCapsulePriceGet(kinds[best], player))
            best = i;
    return best;
}

void tqCapsuleSearchTest(void) {
    const int32_t count = tqMasuCountGet();
    if (count <= 0)
        return;
    constexpr int32_t kSteps = 5;
    auto* scratch = static_cast<int16_t*>(
        tqMemAllocZero(static_cast<uint32_t>(sizeof(int16_t) * 2 * kSteps * (count + 1))));
    for (int32_t s = 1; s <= count; ++s) {
        int16_t* line = scratch + 2 * kSteps * s;
        int32_t at = s;
        for (int32_t k = 0; k < kSteps && at > 0; ++k)
            at = line[k] = tqMasuNextFirst(at, nullptr);
        at = s;
        for (int32_t k = 0; k < kSteps && at > 0; ++k)
            at = line[kSteps + k] = tqMasuPrevFirst(at, nullptr);
    }
    KyMemDirectFree(scratch);
}
}

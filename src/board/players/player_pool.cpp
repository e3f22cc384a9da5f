// Coins, stars and capsule slots of the board players. In a team game the team's first
// member (lowest index with the team bit) holds the team's coins and stars, and the two
// members' slots make five team slots: 0-2 the first member's, 3-4 the second's 0-1.
#include "src/board/board.h"
#include "src/board/board_math.h"
#include "src/board/players/players.h"
#include "src/board/scene/audio.h"
#include "src/board/spaces/spaces.h"

#include "src/game/gamework.h"

#include <algorithm>

namespace {

constexpr uint8_t kEmpty = 0xFF;

bool player_ok(int32_t player) {
    return player >= 0 && player < 4;
}

bool team_mode() {
    return (GwSystem.mode & TQ_MODE_TEAM) != 0;
}

// The first player of a team; -1 when no player has the team bit.
int32_t team_first(int32_t team) {
    for (int32_t i = 0; i < 4; ++i)
        if ((GwPlayer[i].flag2 & 1) == team)
            return i;
    return -1;
}

int32_t pool_of(int32_t player) {
    if (!player_ok(player))
        return -1;
    return team_mode() ? team_first(GwPlayer[player].flag2 & 1) : player;
}

int32_t value_of(int32_t pool, int32_t starWeight) {
    return GwCoinGet(pool) + starWeight * GwStarGet(pool);
}

// The slots a player reaches, in order: its own three, or the team's five.
int32_t slots_of(int32_t player, uint8_t* slots[5]) {
    if (!player_ok(player))
        return 0;
    if (!team_mode()) {
        for (int32_t s = 0; s < 3; ++s)
            slots[s] = &GwPlayer[player].capsule[s];
        return 3;
    }
    int32_t team = GwPlayer[player].flag2 & 1;
    int32_t first = tqTeamPlayerGet(team, 0), second = tqTeamPlayerGet(team, 1);
    int32_t n = 0;
    for (int32_t s = 0; s < 3; ++s)
        slots[n++] = &GwPlayer[first].capsule[s];
    if (second >= 0)
        for (int32_t s = 0; s < 2; ++s)
            slots[n++] = &GwPlayer[second].capsule[s];
    return n;
}

} // namespace

extern "C" {
void tqPlayerCoinSet(int32_t player, int32_t coins) {
    int32_t pool = pool_of(player);
    if (pool >= 0)
        GwCoinSet(pool, coins);
}

int32_t tqPlayerCoinGet(int32_t player) {
    int32_t pool = pool_of(player);
    return pool >= 0 ? GwCoinGet(pool) : 0;
}

void tqPlayerCoinAdd(int32_t player, int32_t amount) {
    int32_t pool = pool_of(player);
    if (pool < 0)
        return;
    GWPLAYER& p = GwPlayer[pool];
    if (amount > 0 && p.coinsCollected <= 998)
        p.coinsCollected = static_cast<int16_t>(std::min(p.coinsCollected + amount, 999));
    GwCoinSet(pool, GwCoinGet(pool) + amount);
}

void tqTeamCoinSet(int32_t team, int32_t coins) {
    int32_t first = team_first(team);
    if (first >= 0)
        GwCoinSet(first, coins);
}

int32_t tqTeamCoinGet(int32_t team) {
    int32_t first = team_first(team);
    return first >= 0 ? GwCoinGet(first) : 0;
}

int32_t tqPlayerCoinMax(void) {
    int32_t most = 0;
    for (int32_t i = 0; i < 4; ++i)
        most = std::max(most, tqPlayerCoinGet(i));
    return most;
}

void tqPlayerStarSet(int32_t player, int32_t stars) {
    int32_t pool = pool_of(player);
    if (pool >= 0)
        GwStarSet(pool, stars);
}

int32_t tqPlayerStarGet(int32_t player) {
    int32_t pool = pool_of(player);
    return pool >= 0 ? GwStarGet(pool) : 0;
}

void tqPlayerStarAdd(int32_t player, int32_t amount) {
    tqSePlay(8);
    int32_t pool = pool_of(player);
    if (pool >= 0)
        GwStarSet(pool, std::max(0, GwStarGet(pool) + amount));
}

void tqTeamStarSet(int32_t team, int32_t stars) {
    int32_t first = team_first(team);
    if (first >= 0)
        GwStarSet(first, stars);
}

int32_t tqTeamStarGet(int32_t team) {
    int32_t first = team_first(team);
    return first >= 0 ? GwStarGet(first) : 0;
}

int32_t tqPlayerRankGet(int32_t player) {
    int32_t pool = pool_of(player);
    if (pool < 0)
        return 0;
    int32_t mine = value_of(pool, 1024), rank = 0;
    for (int32_t i = 0; i < 4; ++i)
        if (value_of(pool_of(i), 1024) > mine)
            ++rank;
    return rank;
}

int32_t tqTeamRankGet(int32_t team) {
    int32_t other = team_first(team ^ 1);
    int32_t mine = team_first(team);
    if (other < 0)
        return 0;
    int32_t own = mine >= 0 ? value_of(mine, 2048) : 0;
    return value_of(other, 2048) > own ? 1 : 0;
}

int32_t tqPlayerNearStar(void) {
    int32_t best = -1, bestDist = 9999;
    for (int32_t i = 0; i < 4; ++i) {
        const int32_t d = tqMasuDistTypeEx(GwPlayer[i].space, 7, 1, 1);
        if (d < bestDist) {
            bestDist = d;
            best = i;
        }
    }
    // No player can reach a star: any of them.
    return best >= 0 ? best : static_cast<int32_t>(tqRand(4));
}

int32_t tqPlayerCapsuleMax(void) {
    return team_mode() ? 5 : 3;
}

int32_t tqPlayerCapsuleFree(int32_t player, int32_t kind) {
    uint8_t* slots[5];
    int32_t n = slots_of(player, slots);
    for (int32_t s = 0; s < n; ++s)
        if (*slots[s] == kEmpty) {
            *slots[s] = static_cast<uint8_t>(kind);
            return s;
        }
    return -1;
}

int32_t tqPlayerCapsuleGet(int32_t player, int32_t slot) {
    uint8_t* slots[5];
    int32_t n = slots_of(player, slots);
    return slot >= 0 && slot < n ? *slots[slot] : kEmpty;
}

int32_t tqPlayerCapsuleDel(int32_t player, int32_t slot) {
    uint8_t* slots[5];
    int32_t n = slots_of(player, slots);
    if (slot < 0 || slot >= n || *slots[slot] == kEmpty)
        return -1;
    int32_t kind = *slots[slot];
    for (int32_t s = slot; s + 1 < n; ++s)
        *slots[s] = *slots[s + 1];
    *slots[n - 1] = kEmpty;
    return kind;
}

int32_t tqPlayerCapsuleFind(int32_t player, int32_t kind) {
    uint8_t* slots[5];
    int32_t n = slots_of(player, slots);
    for (int32_t s = 0; s < n; ++s)
        if (*slots[s] == kind)
            return s;
    return -1;
}

int32_t tqPlayerCapsuleFindLast(int32_t player, int32_t kind) {
    for (int32_t s = tqPlayerCapsuleMax() - 1; s >= 0; --s)
        if (tqPlayerCapsuleGet(player, s) == kind)
            return s;
    return -1;
}

int32_t tqPlayerCapsuleNum(int32_t player) {
    if (!player_ok(player))
        return 0;
    auto leading = [](int32_t i) {
        int32_t n = 0;
        while (n < 3 && GwPlayer[i].capsule[n] != kEmpty)
            ++n;
        return n;
    };
    int32_t n = leading(player);
    if (team_mode()) {
        int32_t mate = tqTeamMateGet(player);
        if (mate < 4)
            n += leading(mate);
    }
    return std::min(n, 5);
}

int32_t tqTeamCapsuleGet(int32_t team, int32_t slot) {
    int32_t first = team_first(team);
    return first >= 0 ? tqPlayerCapsuleGet(first, slot) : kEmpty;
}

int32_t tqTeamCapsuleNum(int32_t team) {
    int32_t first = team_first(team);
    return first >= 0 ? tqPlayerCapsuleNum(first) : 0;
}
}

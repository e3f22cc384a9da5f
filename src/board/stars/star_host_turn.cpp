// The star host's own turn after the fourth player's: the number of dice, the route it
// plans to the players it wants to meet, the roll of the value it chose, the walk, and
// the stars it sells or takes from the players it meets on the way.
#include "src/board/stars/star_host.h"

#include "runtime/memory/game_heaps.h"
#include "src/board/board.h"
#include "src/board/board_math.h"
#include "src/board/capsules/capsule.h"
#include "src/board/coins/coins.h"
#include "src/board/dice/dice.h"
#include "src/board/lang.h"
#include "src/board/players/players.h"
#include "src/board/players/turns.h"
#include "src/board/scene/audio.h"
#include "src/board/scene/board_wipe.h"
#include "src/board/scene/camera.h"
#include "src/board/scene/eff.h"
#include "src/board/scene/model.h"
#include "src/board/screens/windows.h"
#include "src/board/spaces/spaces.h"
#include "src/board/stars/stars.h"
#include "src/game/anm_native.h"
#include "src/game/data.h"
#include "src/game/gamework.h"
#include "src/game/random.h"
#include "src/game/scene3d/model.h"
#include "src/game/scene3d/object_query.h"
#include "src/game/sysobj.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr int32_t kNoScore = 1000000;
const int32_t kTwoDiceChance[4] = {30, 55, 80, 95};
const int32_t kMusic[2] = {30, 28};
const int32_t kFrame[2] = {6, 13};
const int32_t kOneDie[2] = {16, 17};
const int32_t kVariant[2] = {1, 2};

enum : uint8_t { kClosed = 0xFF, kCounted = 1, kOccupied = 2 };

int32_t s_left; // steps the counter shows

struct Step {
    uint8_t valid;
    uint8_t space;
    int16_t steps; // -1 ends a route
};

struct Frame {
    uint16_t space;
    uint16_t next;
    uint16_t steps;
    uint8_t valid;
    uint8_t reach; // a valid stop within reach lies at this depth or above it (depth 1 on)
};

struct Plan {
    int32_t n;
    int32_t depth; // n + 10
    uint32_t mask;
    uint8_t cls[TQ_STAR_HOST_MARKS];
    void* block; // the stack, the counts and the routes' entries in one allocation
    Frame* stack;
    uint8_t* counts;
    Step* store;
    Step* routes[TQ_STAR_HOST_ROUTES];
    int32_t score[TQ_STAR_HOST_ROUTES];
    int32_t num;
    int32_t common;
};

int32_t layer_count() {
    const int32_t n = tqMasuNumGet();
    return n > TQ_STAR_HOST_MARKS ? TQ_STAR_HOST_MARKS : n;
}

bool in_layer(int32_t s) {
    return s >= 1 && s < layer_count();
}

// The open link of a space at or after index i, -1 when none is left.
int32_t open_link(const Plan& p, int32_t space, int32_t i, int32_t* target) {
    for (; i < tqMasuLinkNumGet(space); ++i) {
        const int32_t d = tqMasuLinkGet(space, i);
        if (in_layer(d) && p.cls[d] != kClosed) {
            *target = d;
            return i;
        }
    }
    return -1;
}

void record(Plan& p) {
    const int32_t len = p.depth - 1; // depths 1 .. n + 9
    if (!p.stack[len].reach || p.num >= TQ_STAR_HOST_ROUTES)
        return;
    Step* r = p.store + p.num * (len + 1);
    for (int32_t d = 1; d <= len; ++d)
        r[d - 1] = {p.stack[d].valid, static_cast<uint8_t>(p.stack[d].space),
                    static_cast<int16_t>(p.stack[d].steps)};
    r[len].steps = -1;
    p.routes[p.num++] = r;
    int32_t f = len;
    for (int32_t d = 0; d < len; ++d)
        if (p.counts[d] > 1) {
            f = d;
            break;
        }
    p.common = std::min(p.common, f);
}

// Steps the walk takes at most: a board whose long paths hold no stop would otherwise be
// walked to its every path.
constexpr int32_t kWalkSteps = 1 << 16;

void enumerate(Plan& p, int32_t from) {
    int32_t top = 0;
    int32_t steps = 0;
    p.stack[0] = {static_cast<uint16_t>(from), 0, 0, 0, 0};
    for (;;) {
        Frame& e = p.stack[top];
        int32_t d = 0;
        if (top == p.depth) {
            for (int32_t i = open_link(p, e.space, 0, &d); i >= 0;
                 i = open_link(p, e.space, i + 1, &d))
                record(p);
            // Enough routes: the recorded ones and their common part stay as they are.
            if (p.num >= TQ_STAR_HOST_ROUTES)
                return;
            --top;
            continue;
        }
        const int32_t i = open_link(p, e.space, e.next, &d);
        if (i < 0) {
            if (top == 0)
                return;
            --top;
            continue;
        }
        if (++steps > kWalkSteps)
            return;
        e.next = static_cast<uint16_t>(i + 1);
        if (p.counts[top] < 0xFF)
            ++p.counts[top];
        const uint16_t steps = static_cast<uint16_t>(e.steps + ((p.cls[d] & kCounted) ? 1 : 0));
        const int32_t type = tqMasuTypeGet(d);
        const uint8_t valid = !(p.cls[d] & kOccupied) && (type == 1 || type == 2) &&
                              !(tqMasuAttrGet(d) & p.mask);
        const uint8_t reach = e.reach || (valid && steps <= p.n);
        p.stack[top + 1] = {static_cast<uint16_t>(d), 0, steps, valid, reach};
        ++top;
    }
}

int32_t star_value(int32_t player, int32_t night, int32_t most) {
    return night ? most - tqPlayerStarGet(player) : tqPlayerStarGet(player);
}

void score(Plan& p) {
    const int32_t night = tqStarHostPhase();
    int32_t most = 0;
    for (int32_t q = 0; q < 4; ++q)
        most = std::max(most, tqPlayerStarGet(q));
    bool marked[4] = {};
    if (p.num > 0)
        for (int32_t k = 0; k < p.common && p.routes[0][k].steps >= 0; ++k)
            for (int32_t q = 0; q < 4; ++q)
                marked[q] |= GwPlayer[q].space == p.routes[0][k].space;
    for (int32_t r = 0; r < p.num; ++r) {
        const Step* s = p.routes[r];
        const int32_t len = p.depth - 1; // every route holds depths 1 .. n + 9
        if (len < p.common + 1) {
            p.score[r] = kNoScore;
            continue;
        }
        bool met[4] = {};
        int32_t best = kNoScore;
        for (int32_t k = p.common; k < len; ++k) {
            if (!(p.cls[s[k].space] & kOccupied))
                continue;
            for (int32_t q = 0; q < 4; ++q) {
                if (GwPlayer[q].space != s[k].space || marked[q] || met[q])
                    continue;
                if (s[k].steps > p.n) {
                    marked[q] = true;
                    continue;
                }
                met[q] = true;
                if (s[k].steps == 0)
                    continue;
                best = std::min(best, star_value(q, night, most) * 20 + s[k].steps);
            }
        }
        p.score[r] = std::min(best, kNoScore);
    }
}

void plan_free(Plan& p) {
    KyMemDirectFree(p.block);
}

bool computer(int32_t p) {
    return (GwPlayer[p & 3].flag1 & 4) != 0;
}

// A list of players ended by a byte with bit 7 set.
struct Players {
    uint8_t id[5];
    int32_t num = 0;
    void add(int32_t p) {
        id[num++] = static_cast<uint8_t>(p);
        id[num] = 0x80;
    }
    Players() {
        id[0] = 0x80;
    }
};

// A meeting's windows are answered by any human there, else by its last computer.
void answer(int32_t win, const Players& there) {
    int32_t who = -1;
    bool human = false;
    for (int32_t i = 0; i < there.num; ++i) {
        if (!computer(there.id[i]))
            human = true;
        else
            who = std::max(who, static_cast<int32_t>(there.id[i]));
    }
    tqWinPlayerSet(win, human ? -1 : who);
}

void say(int32_t mes, const Players& there, int32_t v) {
    const int32_t win = tqWinOpen(2, mes, kFrame[v]);
    answer(win, there);
    tqWinWait(win);
}

void react(const Players& list, int32_t motion, int32_t voice) {
    for (int32_t i = 0; i < list.num; ++i) {
        tqPlayerCharVoice(list.id[i], motion, voice);
        tqPlayerMotionShift(list.id[i], motion, 0.0f, 8.0f, 0);
    }
}

void wait_motions(const Players& list) {
    for (int32_t i = 0; i < list.num; ++i)
        tqPlayerMotionWait(list.id[i]);
}

void loop_idle(const Players& list) {
    for (int32_t i = 0; i < list.num; ++i)
        tqPlayerMotionSet(list.id[i], 1, 0x40000001);
}

void zoom(float distance) {
    tqStarHostZoomCreate(distance);
}

void turn_to_zero(StarHostWork* h) {
    tqStarHostTurnCreate(0.0f);
    while ((h->moveObj || tqModelMotionShiftIdGet(h->model) >= 0) && !tqBoardClosing())
        KyPrcYield();
}

// The players on a space, served or not, with the team values split.
void sort_players(int32_t space, int32_t v, Players* served, Players* unserved, Players* there) {
    int32_t coins[4], stars[4];
    bool on[4];
    for (int32_t p = 0; p < 4; ++p) {
        on[p] = GwPlayer[p].space == space;
        coins[p] = tqPlayerCoinGet(p);
        stars[p] = tqPlayerStarGet(p);
    }
    if (GwSystem.mode & TQ_MODE_TEAM) {
        for (int32_t t = 0; t < 2; ++t) {
            const int32_t a = tqTeamPlayerGet(t, 0), b = tqTeamPlayerGet(t, 1);
            if (a < 0 || a > 3 || b < 0 || b > 3 || !on[a] || !on[b])
                continue;
            stars[a] = 0;
            coins[b] = 0;
            if (coins[a] >= 21) {
                coins[b] = coins[a] - 20;
                coins[a] = 20;
            }
            if (stars[b] >= 2) {
                stars[a] = stars[b] - 1;
                stars[b] = 1;
            }
        }
    }
    for (int32_t p = 0; p < 4; ++p) {
        if (!on[p])
            continue;
        there->add(p);
        const bool yes = v ? stars[p] >= 1 : coins[p] >= 20;
        (yes ? served : unserved)->add(p);
    }
}

void meet(StarHostWork* h, int32_t space, int32_t v) {
    Players served, unserved, there;
    sort_players(space, v, &served, &unserved, &there);
    if (!there.num)
        return;
    tqDiceCounterDisp(h->diceObj, 0);
    zoom(tqCameraZoomPresetDist(0));
    turn_to_zero(h);
    while (!tqPlayerSlotIdleAll() && !tqBoardClosing())
        KyPrcYield();
    const int32_t win = tqWinOpen(2, v ? 0x2D0013 : 0x2D000E, kFrame[v]);
    answer(win, there);
    if (v)
        react(there, 13, 585);
    else
        react(there, 12, 579);
    if (v)
        tqStarHostMotionShift(TQ_SH_SPEAK);
    tqStarHostSePlay(1);
    wait_motions(there);
    loop_idle(there);
    if (v) {
        tqStarHostMotionWait();
        tqStarHostMotionShift(TQ_SH_IDLE);
    }
    tqWinWait(win);

    if (served.num || v) {
        const int32_t mes = v ? (served.num ? 0x2D0012 : 0x2D0014) : 0x2D000D;
        say(mes, there, v);
        tqStarHostMotionShift(TQ_SH_GIFT);
        Vec3 at;
        tqMasuPosGet(space, &at);
        tqStarHostGiftCreate(v, 0, &at);
        tqMusicPause(0, 1, 1000);
        while ((h->giftObj || !tqStarHostMotionDone()) && !tqBoardClosing())
            KyPrcYield();
        tqStarHostMotionShift(TQ_SH_IDLE);
        if (v) {
            if (!served.num) {
                tqStarHostPlayersChange(unserved.id, 1, -20);
            } else {
                tqStarHostPlayersChange(served.id, 0, -1);
                react(unserved, 12, 579);
                wait_motions(unserved);
            }
        } else {
            for (int32_t i = 0; i < served.num; ++i)
                tqCoinChange(served.id[i], -20, 0, 1);
            const int32_t ch = tqStreamPlay(39);
            tqStarHostPlayersChange(served.id, 0, 1);
            tqStreamWaitEnd(ch);
        }
        tqMusicPause(0, 0, 1000);
        KyPrcSleepTicks(12);
        if (served.num && unserved.num) {
            const int32_t second = tqWinOpen(2, v ? 0x2D0015 : 0x2D0010, kFrame[v]);
            answer(second, there);
            if (v) {
                tqWinWait(second);
                tqStarHostPlayersChange(unserved.id, 1, -20);
            } else {
                loop_idle(served);
                tqStarHostSePlay(2);
                tqStarHostMotionShift(TQ_SH_REFUSE);
                tqWinWait(second);
                react(unserved, 13, 585);
                wait_motions(unserved);
                tqStarHostMotionWait();
            }
        }
    } else {
        const int32_t only = tqWinOpen(2, 0x2D000F, kFrame[v]);
        answer(only, there);
        tqStarHostSePlay(2);
        tqStarHostMotionShift(TQ_SH_REFUSE);
        tqWinWait(only);
        react(there, 13, 585);
        wait_motions(there);
        tqStarHostMotionWait();
    }
    tqDiceCounterDisp(h->diceObj, 1);
    zoom(tqCameraZoomPresetDist(2));
}

void wait_zoom(StarHostWork* h) {
    while (h->zoomObj && !tqBoardClosing())
        KyPrcYield();
}

// The day host's second die comes down beside it while it plays its two-dice motion.
void day_show(StarHostWork* h) {
    const int16_t die = tqModelCreate(0xE001E, nullptr, 0);
    Vec3 at;
    tqModelPosGet(h->model, &at);
    at = {at.x - 70.0f, at.y + 320.0f, at.z + 20.0f};
    tqStarHostMotionShift(TQ_SH_SPECIAL);
    for (int32_t n = 14; n >= 0; --n) {
        tqModelPosSet(die, at.x, at.y + tqSinD(static_cast<float>(n) / 14.0f * 30.0f) * 700.0f,
                      at.z);
        KyPrcYield();
    }
    tqModelDispSet(die, 0);
    tqStarHostMotionWait();
    tqModelKill(die);
}

void walk(StarHostWork* h, int32_t from, int32_t v) {
    int32_t cur = from;
    int32_t k = 0;
    const int16_t* r = h->route;
    while (k < TQ_STAR_HOST_ROUTE_MAX && r[k]) {
        const uint32_t fc = static_cast<uint32_t>(tqMasuFlagGet(cur));
        const auto flag = [](int32_t s) { return static_cast<uint32_t>(tqMasuFlagGet(s)); };
        int32_t target = k;
        int32_t leap = 0;
        const bool has1 = k + 1 < TQ_STAR_HOST_ROUTE_MAX && r[k + 1];
        const bool has2 = has1 && k + 2 < TQ_STAR_HOST_ROUTE_MAX && r[k + 2];
        if ((fc & 0x2) && (flag(r[k]) & 0x1)) {
            leap = 1;
        } else if ((fc & 0x8) && (flag(r[k]) & 0x4) && has1) {
            target = k + 1;
            leap = 1;
        } else if ((flag(r[k]) & 0x8) && has1 && (flag(r[k + 1]) & 0x4) && has2) {
            target = k + 2;
            leap = 1;
        }
        const int32_t space = r[target];
        tqPlayerJump(-1, space, 0, 175.0f);
        tqStarHostWalkCreate(space, leap);
        while (h->moveObj && !tqBoardClosing())
            KyPrcYield();
        tqPlayerSlotReset(-1, cur, 0);
        cur = space;
        if (tqMasuTypeFlagsGet(space))
            tqDiceCounterSet(h->diceObj, --s_left);
        meet(h, space, v);
        k = target + 1;
    }
}
} // namespace

extern "C" {
int32_t tqStarHostDiceCount(uint8_t* streak, int32_t firstTurn) {
    const uint8_t s = *streak > 3 ? 3 : *streak;
    int32_t w;
    if (static_cast<int32_t>(tqRand(100)) < kTwoDiceChance[s]) {
        w = 2;
        *streak = 0;
    } else {
        w = 1;
        *streak = static_cast<uint8_t>(s < 3 ? s + 1 : 3);
    }
    return firstTurn ? 1 : w;
}

void tqStarHostDiceSplit(int32_t total, int32_t dice, int32_t* values) {
    if (dice < 2 || total < 2) {
        values[0] = total;
        return;
    }
    const int32_t q = total / 2, p = total - q;
    const int32_t d = static_cast<int32_t>(tqRand(static_cast<uint32_t>(
        std::max(0, std::min(10 - p, q - 1)) + 1)));
    if (tqRand(100) < 80) {
        values[0] = p + d;
        values[1] = q - d;
    } else {
        values[0] = q - d;
        values[1] = p + d;
    }
}

int32_t tqStarHostRoutePlan(int32_t from, int32_t n, float o, int16_t* out) {
    out[0] = 0;
    if (!in_layer(from) || n < 1)
        return -1;
    Plan p{};
    p.n = n;
    p.depth = n + 10;
    StarHostWork* h = tqStarHostWorkGet();
    p.mask = h ? h->mask : 0;
    for (int32_t s = 1; s < layer_count(); ++s)
        p.cls[s] = !tqJunctionSpaceCheck(s) ? kClosed : tqMasuTypeFlagsGet(s) ? kCounted : 0;
    for (int32_t q = 0; q < 4; ++q) {
        const int32_t s = GwPlayer[q].space;
        if (in_layer(s) && p.cls[s] != kClosed)
            p.cls[s] |= kOccupied;
    }
    const uint32_t frames = sizeof(Frame) * (n + 12);
    const uint32_t counts = (n + 12 + 3) & ~3u;
    p.block = tqMemAllocZero(frames + counts +
                             sizeof(Step) * (n + 10) * TQ_STAR_HOST_ROUTES);
    p.stack = static_cast<Frame*>(p.block);
    p.counts = static_cast<uint8_t*>(p.block) + frames;
    p.store = reinterpret_cast<Step*>(static_cast<uint8_t*>(p.block) + frames + counts);
    p.common = p.depth;
    enumerate(p, from);
    if (!p.num) {
        plan_free(p);
        return -1;
    }
    score(p);
    // The exchange sort swaps nothing in an ordered list: it runs only when needed.
    bool ordered = true;
    for (int32_t i = 1; i < p.num && ordered; ++i)
        ordered = p.score[i - 1] <= p.score[i];
    for (int32_t i = 0; i < p.num && !ordered; ++i)
        for (int32_t j = i + 1; j < p.num; ++j)
            if (p.score[i] > p.score[j]) {
                std::swap(p.score[i], p.score[j]);
                std::swap(p.routes[i], p.routes[j]);
            }
    int32_t al = 1;
    while (al < p.num && p.score[al] == p.score[0])
        ++al;
    const Step* r = p.routes[tqRand(static_cast<uint32_t>(al))];
    const int32_t target = static_cast<int32_t>(static_cast<float>(n) * o + 0.5f);
    int32_t stop = -1, before = -1;
    for (int32_t k = 0; r[k].steps >= 0; ++k) {
        if (!r[k].valid || r[k].steps > n)
            continue;
        if ((p.cls[r[k].space] & kCounted) && r[k].steps >= target) {
            before = stop;
            stop = k;
            break;
        }
        before = stop;
        stop = k;
    }
    if (stop < 0) {
        plan_free(p);
        return -1;
    }
    if (tqSpaceCapsuleClassGet(r[stop].space) && before >= 1 &&
        !tqSpaceCapsuleClassGet(r[before].space))
        stop = before;
    for (int32_t k = 0; k <= stop; ++k)
        out[k] = r[k].space;
    out[stop + 1] = 0;
    const int32_t total = r[stop].steps;
    plan_free(p);
    return total;
}

uint16_t tqStarHostDiceKey(int32_t) {
    return TQ_DICE_PAD_A;
}

void tqStarHostDiceHit(int32_t) {
    tqStarHostMotionShift(TQ_SH_DICE);
    for (int32_t i = 1; i < 25 && !tqBoardClosing(); ++i)
        KyPrcYield();
    tqDiceHit(-1);
    tqStarHostMotionWait();
    tqStarHostMotionShift(TQ_SH_IDLE);
}

void tqStarHostPlayersChange(const uint8_t* players, int32_t coins, int32_t amount) {
    int32_t amounts[4] = {};
    for (const uint8_t* p = players; !(*p & 0x80); ++p) {
        const int32_t q = *p & 3;
        if (amount > 0) {
            tqPlayerCharVoice(q, 7, 573);
            tqPlayerMotionShift(q, 7, 0.0f, 8.0f, 0);
        } else {
            tqPlayerCharVoice(q, 8, 585);
            tqPlayerMotionShift(q, 8, 0.0f, 8.0f, 0);
        }
        omPlayerRumble(q, 20, 7, 3);
        amounts[q] = amount;
    }
    if (coins)
        tqCoinMove(amounts, amounts, 1);
    else
        tqStarChangeAllFx(amounts, amounts, 1);
    for (const uint8_t* p = players; !(*p & 0x80); ++p)
        tqPlayerMotionWait(*p & 3);
    KyPrcSleepTicks(20);
}

int32_t tqStarHostTurn(void) {
    StarHostWork* h = tqStarHostWorkGet();
    uint8_t* block = tqStarHostBlockGet();
    if (!h || GwSystem.curPlayer <= 2)
        return 0;
    const int32_t v = tqStarHostPhase();
    const int32_t from = block[1] >= 1 && block[1] < layer_count() ? block[1] : 0;
    tqBoardWipeIn(5, 1);
    if (from)
        tqMasuPosGet(from, &h->pos);
    h->rot = {0.0f, 0.0f, 0.0f};
    tqStarHostModelPlace();
    tqCapsuleDispenserEnable(0);
    tqMasuMarkerDispSet(0);
    tqCameraFocusSet(static_cast<uint16_t>(h->model));
    tqCameraTargetSetV(&h->pos);
    tqCameraOffsetSet(0.0f, 150.0f, 0.0f);
    tqCameraZoomSet(tqCameraZoomPresetDist(0));
    tqCameraFollowSet(0);
    tqBoardWipeOut(5, 42);
    tqCameraFollowSet(1);
    tqMusicPlay(0, kMusic[v], 127);
    tqBannerShow(-1, 0xE + v, 1);

    const int32_t dice = tqStarHostDiceCount(&block[2], GwSystem.turn < 2);
    if (dice == 2) {
        if (v)
            tqStarHostAuraShow();
        else
            day_show(h);
    }
    float o;
    if (v) {
        o = 0.6f * KyRandF() + 0.4f;
    } else if (dice == 1) {
        o = 0.6f * KyRandF() + 0.2f;
    } else {
        o = 0.5f * KyRandF() + 0.4f;
        if (tqRand(100) <= 9)
            o = 0.4f * KyRandF() + 0.6f;
    }
    const int32_t total = from ? tqStarHostRoutePlan(from, 10 * dice, o, h->route) : -1;
    // No route: the host stays where it is; the turn's end still runs.
    if (total >= 1) {
        int32_t values[2] = {total, 0};
        tqStarHostDiceSplit(total, dice, values);
        int32_t forced[3] = {values[0] - 1, -1, -1};
        if (dice == 2 && total >= 2)
            forced[1] = values[1] - 1;
        const Vec3 at = {h->pos.x, h->pos.y + 90.0f, h->pos.z};
        tqDiceRollMulti(-1, dice == 2 ? 18 : kOneDie[v], nullptr, forced, 0, 0, &at,
                        kVariant[v]);
        tqDiceHook2Set(-1, tqStarHostDiceKey);
        tqDiceHook3Set(-1, tqStarHostDiceHit);
        while (!tqDiceDone(-1) && !tqBoardClosing())
            KyPrcYield();
    }
    if (total >= 0 && h->route[0]) {
        h->diceObj = tqDiceCounterCreate(-1, &h->pos);
        s_left = total;
        tqDiceCounterSet(h->diceObj, total);
        zoom(tqCameraZoomPresetDist(2));
        tqMasuTypeSet(from, h->savedType);
        tqSePlay(1529);
        Vec3 at;
        tqMasuPosGet(from, &at);
        tqModelPosSet(h->marker, at.x, at.y + 5.0f, at.z);
        tqModelDispSet(h->marker, 1);
        tqModelMotionTimeSet(h->marker, 0.0f);
        block[1] = 0;
        walk(h, from, v);
        tqDiceCounterKill(h->diceObj);
        h->diceObj = nullptr;
        int32_t last = from;
        for (int32_t k = 0; k < TQ_STAR_HOST_ROUTE_MAX - 1 && h->route[k]; ++k)
            last = h->route[k];
        tqStarHostMove(last, 1);
        zoom(tqCameraZoomPresetDist(0));
        turn_to_zero(h);
        const int32_t win = tqWinOpen(2, v ? 0x2D0016 : 0x2D0011, kFrame[v]);
        tqWinPlayerSet(win, -1);
        tqStarHostReact();
        tqWinWait(win);
        tqStarHostMotionWait();
        wait_zoom(h);
    }
    h->route[0] = 0;
    // The board is not reloaded after a skipped minigame: the dispensers and the space
    // extras come back at the end of every host turn.
    tqCapsuleDispenserEnable(1);
    tqMasuMarkerDispSet(1);
    tqModelDispSet(h->marker, 0);
    tqStreamOverMusic(0, 0, 1000, 1000, -1, 0);
    return 0;
}
}

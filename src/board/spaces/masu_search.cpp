// Searches over the space graph of the current layer: the nearest space with some property
// along simple paths, its distance and the path to it, and the computer's target space.
//
// The walk is depth-first over simple paths and keeps the first match met among those of
// least distance. Walking every simple path costs exponential time on boards with many
// cycles, so the walk is bounded by exact shortest distances computed first: a branch is
// followed only while it can still end at the least distance, and the walk stops at the
// first match met at that distance. Branches it skips hold no match that the full walk
// would have kept, so the result is the full walk's.
#include "src/board/board_math.h"
#include "src/board/capsules/capsule.h"
#include "src/board/players/players.h"
#include "src/board/spaces/spaces.h"
#include "src/game/gamework.h"

#include <cstring>

namespace {
constexpr int kIds = TQ_MASU_MAX + 1;
constexpr int16_t kFar = 9999;
// Room for what a link-list hook writes beyond the five links a list keeps.
constexpr int kListRoom = 32;
constexpr int kComDepthMax = 10;

tqMasuSearchWork s_work;

struct Frame {
    int16_t space, next;
};
Frame s_stack[kIds];
int16_t s_list[kIds][TQ_MASU_LINK_MAX];
uint8_t s_listNum[kIds];
uint8_t s_match[kIds];
uint8_t s_weight[kIds];
int16_t s_cost[kIds]; // cost of entering a space and ending at a match, kFar none
int16_t s_reached[kIds];
// Every relaxation pushes once: at most one per match and one per link, at either end.
constexpr int kDequeHalf = kIds * (TQ_MASU_LINK_MAX + 1);
int16_t s_deque[2 * kDequeHalf];

bool valid(int32_t space) {
    return space >= 1 && space < tqMasuNumGet();
}

// masksOnly: the junction masks alone, whatever the hook (the computer's walk).
int list_links(int32_t space, int32_t linkOpt, bool masksOnly, int16_t* out) {
    int16_t room[kListRoom];
    const int n = masksOnly ? tqMasuLinkList(space, room) : tqMasuLinkListEx(space, room, linkOpt);
    int kept = 0;
    for (int i = 0; i < n && i < TQ_MASU_LINK_MAX; ++i)
        out[kept++] = valid(room[i]) ? room[i] : 0; // 0: never entered
    return kept;
}

// Lists the links of every space the walk from start can reach (matched spaces end a walk
// and are not listed). Returns the number of spaces reached, in s_reached.
int reach(int32_t start, tqMasuPred pred, uint32_t a, uint32_t b, int32_t linkOpt,
          int32_t stepOpt, bool masksOnly) {
    uint8_t seen[kIds] = {};
    int head = 0, tail = 0;
    s_reached[tail++] = static_cast<int16_t>(start);
    seen[start] = 1;
    while (head < tail) {
        const int16_t u = s_reached[head++];
        s_weight[u] = (!stepOpt || tqMasuTypeFlagsGet(u)) ? 1 : 0;
        s_match[u] = (u != start && pred && pred(u, a, b)) ? 1 : 0;
        s_listNum[u] = 0;
        if (s_match[u])
            continue;
        s_listNum[u] = static_cast<uint8_t>(list_links(u, linkOpt, masksOnly, s_list[u]));
        for (int i = 0; i < s_listNum[u]; ++i) {
            const int16_t c = s_list[u][i];
            if (c && !seen[c]) {
                seen[c] = 1;
                s_reached[tail++] = c;
            }
        }
    }
    s_work.reached = static_cast<uint32_t>(tail);
    return tail;
}

// s_cost over the reached spaces: 1 for a match (whatever its kind, entering it ends the
// walk one counted step further), else the space's own weight plus the least cost of its
// links. 0-1 breadth-first from the matches backwards.
void costs(int reached) {
    static int16_t parents[kIds * TQ_MASU_LINK_MAX];
    static int16_t first[kIds + 1];
    const int16_t* ids = s_reached;
    int16_t count[kIds + 1] = {};
    for (int k = 0; k < reached; ++k) {
        const int16_t u = ids[k];
        s_cost[u] = kFar;
        for (int i = 0; i < s_listNum[u]; ++i)
            if (s_list[u][i])
                ++count[s_list[u][i]];
    }
    first[0] = 0;
    for (int v = 0; v < kIds; ++v)
        first[v + 1] = static_cast<int16_t>(first[v] + count[v]);
    int16_t fill[kIds];
    std::memcpy(fill, first, sizeof(fill));
    for (int k = 0; k < reached; ++k) {
        const int16_t u = ids[k];
        for (int i = 0; i < s_listNum[u]; ++i)
            if (const int16_t c = s_list[u][i])
                parents[fill[c]++] = u;
    }
    // 0-weight relaxations go to the front.
    int head = kDequeHalf, tail = kDequeHalf;
    for (int k = 0; k < reached; ++k)
        if (s_match[ids[k]]) {
            s_cost[ids[k]] = 1;
            s_deque[tail++] = ids[k];
        }
    while (head < tail) {
        const int16_t v = s_deque[head++];
        for (int p = first[v]; p < first[v + 1]; ++p) {
            const int16_t u = parents[p];
            const int16_t c = static_cast<int16_t>(s_cost[v] + s_weight[u]);
            if (s_match[u] || c >= s_cost[u])
                continue;
            s_cost[u] = c;
            if (s_weight[u])
                s_deque[tail++] = u;
            else
                s_deque[--head] = u;
        }
    }
}

void work_clear(void) {
    s_work.depth = 0;
    s_work.bestDist = kFar;
    s_work.bestSpace = -1;
    s_work.pathLen = 0;
    s_work.entered = 0;
    s_work.reached = 0;
}

// The least cost over the links of u, kFar without any.
int16_t link_cost(int16_t u) {
    int16_t best = kFar;
    for (int i = 0; i < s_listNum[u]; ++i)
        if (s_list[u][i] && s_cost[s_list[u][i]] < best)
            best = s_cost[s_list[u][i]];
    return best;
}

// The depth-first walk, following only links that can still end at distance goal.
void walk(int32_t start, int16_t goal) {
    uint8_t visited[kIds] = {};
    int top = 0;
    int16_t cur = static_cast<int16_t>(start), next = 0;
    int depth = 0;
    s_work.entered = 1;
    for (;;) {
        visited[cur] = 1;
        if (s_match[cur]) {
            s_work.bestDist = goal;
            s_work.bestSpace = cur;
            for (int i = 0; i < top; ++i)
                s_work.path[i] = s_stack[i].space;
            s_work.path[top] = cur;
            s_work.pathLen = static_cast<uint16_t>(top + 1);
            return;
        }
        int pick = -1;
        for (int i = next; i < s_listNum[cur]; ++i) {
            const int16_t c = s_list[cur][i];
            if (c && !visited[c] && depth + s_cost[c] <= goal) {
                pick = i;
                break;
            }
        }
        if (pick >= 0) {
            s_stack[top++] = {cur, static_cast<int16_t>(pick + 1)};
            cur = s_list[cur][pick];
            depth += s_weight[cur];
            next = 0;
            ++s_work.entered;
            continue;
        }
        visited[cur] = 0;
        if (top == 0)
            return;
        depth -= s_weight[cur];
        --top;
        cur = s_stack[top].space;
        next = s_stack[top].next;
    }
}

// The computer's walk: each time it moves on from a step space other than the start,
// within ten counted steps, that space is a candidate at the least depth it moves on at,
// listed in the order the full walk first does so. A link is followed only while what it
// leads to could still join the list or come nearer; the rest of the full walk changes
// neither the list nor a distance.
int16_t s_delta[kIds][kIds]; // counted steps from a space to another, kFar none
uint8_t s_deltaDone[kIds];
int16_t s_candDist[kIds];
int16_t s_cand[kIds];
int s_candNum;

void delta_from(int16_t v) {
    int16_t* d = s_delta[v];
    for (int k = 0; k < kIds; ++k)
        d[k] = kFar;
    int head = kDequeHalf, tail = kDequeHalf;
    d[v] = 0;
    s_deque[tail++] = v;
    while (head < tail) {
        const int16_t u = s_deque[head++];
        for (int i = 0; i < s_listNum[u]; ++i) {
            const int16_t c = s_list[u][i];
            if (!c || d[u] + s_weight[c] >= d[c])
                continue;
            d[c] = static_cast<int16_t>(d[u] + s_weight[c]);
            if (s_weight[c])
                s_deque[tail++] = c;
            else
                s_deque[--head] = c;
        }
    }
    s_deltaDone[v] = 1;
}

// Whether entering c at depth could make a space (c itself included) a candidate or bring
// one nearer.
bool com_worth(int16_t c, int depth, int32_t start, int reached) {
    if (!s_deltaDone[c])
        delta_from(c);
    for (int k = 0; k < reached; ++k) {
        const int16_t x = s_reached[k];
        if (x == start || !s_weight[x] || s_delta[c][x] >= kFar)
            continue;
        const int at = depth + s_delta[c][x];
        if (at <= kComDepthMax && at < s_candDist[x])
            return true;
    }
    return false;
}

void com_note(int16_t space, int depth) {
    if (s_candDist[space] == kFar)
        s_cand[s_candNum++] = space;
    if (depth < s_candDist[space])
        s_candDist[space] = static_cast<int16_t>(depth);
}

void com_walk(int32_t start, int reached) {
    uint8_t visited[kIds] = {};
    for (int k = 0; k < reached; ++k) {
        s_deltaDone[s_reached[k]] = 0;
        s_candDist[s_reached[k]] = kFar;
    }
    s_candNum = 0;
    int top = 0;
    int16_t cur = static_cast<int16_t>(start), next = 0;
    int depth = 0;
    s_work.entered = 1;
    for (;;) {
        visited[cur] = 1;
        int pick = -1;
        if (depth <= kComDepthMax)
            for (int i = next; i < s_listNum[cur]; ++i) {
                const int16_t c = s_list[cur][i];
                if (!c || visited[c])
                    continue;
                // The full walk moves on from here whether or not it is worth entering c.
                if (cur != start && s_weight[cur])
                    com_note(cur, depth);
                if (com_worth(c, depth + s_weight[c], start, reached)) {
                    pick = i;
                    break;
                }
            }
        if (pick >= 0) {
            s_stack[top++] = {cur, static_cast<int16_t>(pick + 1)};
            cur = s_list[cur][pick];
            depth += s_weight[cur];
            next = 0;
            ++s_work.entered;
            continue;
        }
        visited[cur] = 0;
        if (top == 0)
            return;
        depth -= s_weight[cur];
        --top;
        cur = s_stack[top].space;
        next = s_stack[top].next;
    }
}

int32_t pred_type(int32_t s, uint32_t type, uint32_t) {
    return static_cast<uint32_t>(tqMasuTypeGet(s)) == type;
}
int32_t pred_flag_any(int32_t s, uint32_t bits, uint32_t) {
    return (tqMasuFlagGet(s) & bits) != 0;
}
int32_t pred_flag_eq(int32_t s, uint32_t mask, uint32_t value) {
    return (tqMasuFlagGet(s) & mask) == value;
}
int32_t pred_flag_all(int32_t s, uint32_t bits, uint32_t) {
    return (tqMasuFlagGet(s) & bits) == bits;
}
int32_t pred_attr_any(int32_t s, uint32_t bits, uint32_t) {
    return (tqMasuAttrGet(s) & bits) != 0;
}
int32_t pred_attr_eq(int32_t s, uint32_t mask, uint32_t value) {
    return (tqMasuAttrGet(s) & mask) == value;
}
int32_t pred_attr_all(int32_t s, uint32_t bits, uint32_t) {
    return (tqMasuAttrGet(s) & bits) == bits;
}
int32_t pred_space(int32_t s, uint32_t target, uint32_t) {
    return static_cast<uint32_t>(s) == target;
}

// The space wrappers: a start with bit 15 set takes the first match by id.
int32_t search_space(int32_t start, tqMasuPred pred, uint32_t a, uint32_t b, int32_t linkOpt,
                     int32_t stepOpt) {
    if (start & 0x8000) {
        for (int k = 1; k < tqMasuNumGet(); ++k)
            if (pred(k, a, b))
                return k;
        return -1;
    }
    tqMasuSearch(start, pred, a, b, linkOpt, stepOpt);
    return s_work.bestSpace;
}

int32_t search_path(int32_t start, tqMasuPred pred, uint32_t a, uint32_t b, int32_t linkOpt,
                    int32_t stepOpt, int16_t* out) {
    tqMasuSearch(start, pred, a, b, linkOpt, stepOpt);
    if (out)
        std::memcpy(out, s_work.path, sizeof(int16_t) * s_work.pathLen);
    return s_work.pathLen;
}
} // namespace

extern "C" {
const tqMasuSearchWork* tqMasuSearchWorkGet(void) {
    return &s_work;
}

int32_t tqMasuSearch(int32_t start, tqMasuPred pred, uint32_t a, uint32_t b, int32_t linkOpt,
                     int32_t stepOpt) {
    work_clear();
    // The sentinel is walked like a space without links; other ids find nothing.
    if (start < 0 || start >= tqMasuNumGet() || !tqMasuGet(start))
        return s_work.bestDist;
    if (pred && pred(start, a, b)) {
        s_work.entered = 1;
        s_work.bestDist = 0;
        s_work.bestSpace = static_cast<int16_t>(start);
        s_work.path[0] = static_cast<int16_t>(start);
        s_work.pathLen = 1;
        return 0;
    }
    const int reached = reach(start, pred, a, b, linkOpt, stepOpt, false);
    costs(reached);
    const int16_t goal = link_cost(static_cast<int16_t>(start));
    if (goal >= kFar) {
        s_work.entered = 1;
        return s_work.bestDist;
    }
    walk(start, goal);
    return s_work.bestDist;
}

int32_t tqMasuDistType(int32_t start, int32_t type) {
    return tqMasuSearch(start, pred_type, type, 0, 0, 1);
}
int32_t tqMasuDistTypeEx(int32_t start, int32_t type, int32_t linkOpt, int32_t stepOpt) {
    return tqMasuSearch(start, pred_type, type, 0, linkOpt, stepOpt);
}
int32_t tqMasuDistFlag(int32_t start, uint32_t bits) {
    return tqMasuSearch(start, pred_flag_any, bits, 0, 0, 1);
}
int32_t tqMasuDistFlagEq(int32_t start, uint32_t mask, uint32_t value) {
    return tqMasuSearch(start, pred_flag_eq, mask, value, 0, 1);
}
int32_t tqMasuDistFlagEqEx(int32_t start, uint32_t mask, uint32_t value, int32_t linkOpt,
                           int32_t stepOpt) {
    return tqMasuSearch(start, pred_flag_eq, mask, value, linkOpt, stepOpt);
}
int32_t tqMasuDistAttr(int32_t start, uint32_t bits) {
    return tqMasuSearch(start, pred_attr_any, bits, 0, 0, 1);
}
int32_t tqMasuDistAttrEq(int32_t start, uint32_t mask, uint32_t value) {
    return tqMasuSearch(start, pred_attr_eq, mask, value, 0, 1);
}
int32_t tqMasuDistAttrEqEx(int32_t start, uint32_t mask, uint32_t value, int32_t linkOpt,
                           int32_t stepOpt) {
    return tqMasuSearch(start, pred_attr_eq, mask, value, linkOpt, stepOpt);
}
int32_t tqMasuDistTo(int32_t start, int32_t target) {
    return tqMasuSearch(start, pred_space, target, 0, 0, 1);
}
int32_t tqMasuDistToEx(int32_t start, int32_t target, int32_t linkOpt, int32_t stepOpt) {
    return tqMasuSearch(start, pred_space, target, 0, linkOpt, stepOpt);
}

int32_t tqMasuSearchType(int32_t start, int32_t type) {
    return search_space(start, pred_type, type, 0, 0, 1);
}
int32_t tqMasuSearchTypeEx(int32_t start, int32_t type, int32_t linkOpt, int32_t stepOpt) {
    return search_space(start, pred_type, type, 0, linkOpt, stepOpt);
}
int32_t tqMasuSearchFlag(int32_t start, uint32_t bits) {
    return search_space(start, pred_flag_any, bits, 0, 0, 1);
}
int32_t tqMasuSearchFlagEq(int32_t start, uint32_t value, uint32_t mask) {
    return search_space(start, pred_flag_eq, mask, value, 0, 1);
}
int32_t tqMasuSearchFlagEqEx(int32_t start, uint32_t value, uint32_t mask, int32_t linkOpt,
                             int32_t stepOpt) {
    return search_space(start, pred_flag_eq, mask, value, linkOpt, stepOpt);
}
int32_t tqMasuSearchAttr(int32_t start, uint32_t bits) {
    return search_space(start, pred_attr_any, bits, 0, 0, 1);
}
int32_t tqMasuSearchAttrEq(int32_t start, uint32_t value, uint32_t mask) {
    return search_space(start, pred_attr_eq, mask, value, 0, 1);
}
int32_t tqMasuSearchAttrEqEx(int32_t start, uint32_t value, uint32_t mask, int32_t linkOpt,
                             int32_t stepOpt) {
    return search_space(start, pred_attr_eq, mask, value, linkOpt, stepOpt);
}
int32_t tqMasuSearchAttrAll(int32_t start, uint32_t bits) {
    return search_space(start, pred_attr_all, bits, 0, 0, 1);
}

int32_t tqMasuPathType(int32_t start, int32_t type, int16_t* out) {
    return search_path(start, pred_type, type, 0, 0, 1, out);
}
int32_t tqMasuPathTypeEx(int32_t start, int32_t type, int32_t linkOpt, int32_t stepOpt,
                         int16_t* out) {
    return search_path(start, pred_type, type, 0, linkOpt, stepOpt, out);
}
int32_t tqMasuPathAttrEq(int32_t start, uint32_t mask, uint32_t value, int16_t* out) {
    return search_path(start, pred_attr_eq, mask, value, 0, 1, out);
}
int32_t tqMasuPathAttrEqEx(int32_t start, uint32_t mask, uint32_t value, int32_t linkOpt,
                           int32_t stepOpt, int16_t* out) {
    return search_path(start, pred_attr_eq, mask, value, linkOpt, stepOpt, out);
}
int32_t tqMasuPathTo(int32_t start, int32_t target, int16_t* out) {
    return search_path(start, pred_space, target, 0, 0, 1, out);
}
int32_t tqMasuPathToEx(int32_t start, int32_t target, int32_t linkOpt, int32_t stepOpt,
                       int16_t* out) {
    return search_path(start, pred_space, target, 0, linkOpt, stepOpt, out);
}
int32_t tqMasuPathLenFlagAll(int32_t start, uint32_t bits) {
    return search_path(start, pred_flag_all, bits, 0, 0, 1, nullptr);
}
int32_t tqMasuPathLenFlagEq(int32_t start, uint32_t mask, uint32_t value) {
    return search_path(start, pred_flag_eq, mask, value, 0, 1, nullptr);
}
int32_t tqMasuPathLenFlagEqEx(int32_t start, uint32_t mask, uint32_t value, int32_t linkOpt,
                              int32_t stepOpt) {
    return search_path(start, pred_flag_eq, mask, value, linkOpt, stepOpt, nullptr);
}
int32_t tqMasuComTarget(int32_t player, int32_t space) {
    if (tqRand(100) < 50)
        return 9;
    work_clear();
    if (!valid(space) || player < 0 || player >= 4)
        return 9;
    // Junction masks, no link-list hook, step spaces counted, no predicate.
    const int reached = reach(space, nullptr, 0, 0, 0, 1, true);
    com_walk(space, reached);
    int16_t chosen[kIds];
    int n = 0;
    const bool night = (GwSystem.phase & 2) != 0;
    for (int i = 0; i < s_candNum; ++i) {
        const int type = tqMasuTypeGet(s_cand[i]);
        if (type == 3 || type == 4 || type == 5 || (type == 6 && !night))
            chosen[n++] = s_cand[i];
    }
    if (n == 0)
        for (int i = 0; i < s_candNum; ++i)
            if (tqSpaceCapsuleClassGet(s_cand[i]) == 1 &&
                tqSpaceCapsuleOwnerGet(s_cand[i]) == player)
                chosen[n++] = s_cand[i];
    if (n == 0)
        return 9;
    const int16_t target = chosen[tqRand(static_cast<uint32_t>(n))];
    tqPlayerGet(player)->comTarget = target;
    return s_candDist[target] - 1;
}

int32_t tqMasuNop(void) {
    return 0;
}
}

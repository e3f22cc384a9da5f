// Searches over the space graph against a plain exhaustive walk over every simple path,
// and the computer's target choice against the same plain walk.
#include "src/board/board_math.h"
#include "src/board/players/players.h"
#include "src/board/spaces/spaces.h"
#include "src/game/gamework.h"
#include "tests/board/spaces/masu_fixture.h"
#include "tools/contentpack/space_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <random>
#include <vector>

// The test answers the random numbers while it queues any; else the engine does.
namespace {
std::deque<uint32_t> s_rand;
}
extern "C" uint32_t __real_tqRand(uint32_t n);
extern "C" uint32_t __wrap_tqRand(uint32_t n) {
    if (s_rand.empty())
        return __real_tqRand(n);
    const uint32_t r = s_rand.front();
    s_rand.pop_front();
    return r;
}

namespace {
class MasuSearch : public MasuData {
  protected:
    void TearDown() override {
        s_rand.clear();
        tqMasuLinkHookSet(nullptr);
        MasuData::TearDown();
    }
};

void load_ok(const std::vector<SpaceFileSpace>& spaces) {
    int32_t ok;
    MasuData::load(space_file_encode(spaces), &ok);
    ASSERT_EQ(ok, 1);
}

struct Found {
    int dist = 9999, space = -1;
    std::vector<int16_t> path;
};

// The walk as written: depth first over simple paths, every link relisted on each visit,
// no bound. Step counting and the first-met rule as the board has them.
Found plain_search(int start, tqMasuPred pred, uint32_t a, uint32_t b, int32_t linkOpt,
                   int32_t stepOpt) {
    Found f;
    std::vector<uint8_t> visited(256);
    struct Frame {
        int space, next;
    };
    std::vector<Frame> stack;
    int cur = start, next = 0, depth = 0;
    for (;;) {
        visited[cur] = 1;
        bool leave = true;
        if (pred(cur, a, b)) {
            const int d = depth + (stepOpt && cur != start && !tqMasuTypeFlagsGet(cur) ? 1 : 0);
            if (d < f.dist) {
                f.dist = d;
                f.space = cur;
                f.path.clear();
                for (const Frame& fr : stack)
                    f.path.push_back(static_cast<int16_t>(fr.space));
                f.path.push_back(static_cast<int16_t>(cur));
            }
        } else {
            int16_t list[32];
            const int n = tqMasuLinkListEx(cur, list, linkOpt);
            for (int i = next; i < n; ++i) {
                const int c = list[i];
                if (c < 1 || c >= tqMasuNumGet() || visited[c])
                    continue;
                stack.push_back({cur, i + 1});
                if (!stepOpt || tqMasuTypeFlagsGet(c))
                    ++depth;
                cur = c;
                next = 0;
                leave = false;
                break;
            }
        }
        if (!leave)
            continue;
        visited[cur] = 0;
        if (stack.empty())
            return f;
        if (!stepOpt || tqMasuTypeFlagsGet(cur))
            --depth;
        cur = stack.back().space;
        next = stack.back().next;
        stack.pop_back();
    }
}

struct Candidate {
    int16_t space, dist;
};

// The computer's walk as written: junction masks, step counting, links followed while the
// depth is at most ten; a space is a candidate each time the walk moves on from it.
std::vector<Candidate> plain_com(int start) {
    std::vector<Candidate> cands;
    std::vector<uint8_t> visited(256);
    struct Frame {
        int space, next;
    };
    std::vector<Frame> stack;
    int cur = start, next = 0, depth = 0;
    for (;;) {
        visited[cur] = 1;
        int pick = -1;
        int16_t list[8];
        if (depth <= 10) {
            const int n = tqMasuLinkList(cur, list);
            for (int i = next; i < n && pick < 0; ++i)
                if (!visited[list[i]])
                    pick = i;
        }
        if (pick >= 0) {
            if (cur != start && tqMasuTypeFlagsGet(cur)) {
                bool known = false;
                for (Candidate& c : cands)
                    if (c.space == cur) {
                        known = true;
                        if (depth < c.dist)
                            c.dist = static_cast<int16_t>(depth);
                    }
                if (!known)
                    cands.push_back({static_cast<int16_t>(cur), static_cast<int16_t>(depth)});
            }
            stack.push_back({cur, pick + 1});
            cur = list[pick];
            if (tqMasuTypeFlagsGet(cur))
                ++depth;
            next = 0;
            continue;
        }
        visited[cur] = 0;
        if (stack.empty())
            return cands;
        if (tqMasuTypeFlagsGet(cur))
            --depth;
        cur = stack.back().space;
        next = stack.back().next;
        stack.pop_back();
    }
}

int32_t by_type(int32_t s, uint32_t type, uint32_t) {
    return static_cast<uint32_t>(tqMasuTypeGet(s)) == type;
}
int32_t by_flag_eq(int32_t s, uint32_t mask, uint32_t value) {
    return (static_cast<uint32_t>(tqMasuFlagGet(s)) & mask) == value;
}
int32_t by_space(int32_t s, uint32_t target, uint32_t) {
    return static_cast<uint32_t>(s) == target;
}

void expect_same(const Found& want, const char* what, int start) {
    const tqMasuSearchWork* w = tqMasuSearchWorkGet();
    ASSERT_EQ(w->bestDist, want.dist) << what << " from " << start;
    ASSERT_EQ(w->bestSpace, want.space) << what << " from " << start;
    ASSERT_EQ(std::vector<int16_t>(w->path, w->path + w->pathLen), want.path)
        << what << " from " << start;
}

// Reverses the list of spaces with an odd id, lists nothing for multiples of four (the
// junction list then answers) and a link to the sentinel and to a space past the layer
// for multiples of five.
int32_t odd_hook(int32_t space, uint32_t, int16_t* out, int32_t option) {
    if (option != 7 || space % 4 == 0)
        return 0;
    int16_t links[8];
    const int n = tqMasuLinkList(space, links);
    if (space % 5 == 0) {
        out[0] = 0;
        out[1] = 300;
        for (int i = 0; i < n && i < 3; ++i)
            out[2 + i] = links[i];
        return 2 + (n < 3 ? n : 3);
    }
    for (int i = 0; i < n; ++i)
        out[i] = (space & 1) ? links[n - 1 - i] : links[i];
    return n;
}

// Every start, several predicates, both step options, with and without the hook.
void compare_all(const char* what) {
    struct Pred {
        tqMasuPred fn;
        uint32_t a, b;
    };
    std::vector<Pred> preds;
    for (uint32_t t = 0; t < 12; ++t)
        preds.push_back({by_type, t, 0});
    preds.push_back({by_flag_eq, 0x0003, 0x0001});
    for (int s = 1; s < tqMasuNumGet(); s += 3)
        preds.push_back({by_space, static_cast<uint32_t>(s), 0});
    for (int start = 1; start < tqMasuNumGet(); ++start)
        for (const Pred& p : preds)
            for (int32_t linkOpt : {0, 7})
                for (int32_t stepOpt : {0, 1}) {
                    const Found want = plain_search(start, p.fn, p.a, p.b, linkOpt, stepOpt);
                    tqMasuSearch(start, p.fn, p.a, p.b, linkOpt, stepOpt);
                    expect_same(want, what, start);
                    if (testing::Test::HasFatalFailure())
                        return;
                }
}

TEST_F(MasuSearch, RingDistanceAndPath) {
    load_ok(space_file_ring());
    EXPECT_EQ(tqMasuDistType(1, 3), 6);
    int16_t path[256];
    ASSERT_EQ(tqMasuPathType(1, 3, path), 7);
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(path[i], i + 1);
    // At the start: distance 0, path [start].
    EXPECT_EQ(tqMasuDistType(7, 3), 0);
    ASSERT_EQ(tqMasuPathType(7, 3, path), 1);
    EXPECT_EQ(path[0], 7);
    // Nothing links back into the start space.
    EXPECT_EQ(tqMasuDistTo(3, 1), 9999);
    EXPECT_EQ(tqMasuSearchType(3, 9), -1);
}

TEST_F(MasuSearch, ThreeSpaceCycleEnds) {
    std::vector<SpaceFileSpace> s(3);
    s[0].links = {2};
    s[1].links = {3};
    s[2].links = {1};
    load_ok(s);
    int16_t path[256];
    ASSERT_EQ(tqMasuPathTo(2, 1, path), 3);
    EXPECT_EQ(path[0], 2);
    EXPECT_EQ(path[1], 3);
    EXPECT_EQ(path[2], 1);
    EXPECT_EQ(tqMasuDistTo(2, 1), 2);
    EXPECT_EQ(tqMasuDistType(1, 9), 9999);
}

TEST_F(MasuSearch, LowestShopWithoutSearching) {
    load_ok(space_file_board1());
    EXPECT_EQ(tqMasuSearchType(-1, 9), 13);
    EXPECT_EQ(tqMasuSearchType(-1, 11), -1);
    EXPECT_EQ(tqMasuSearchFlagEq(-1, 0x0001, 0x0001), 10);
    EXPECT_EQ(tqMasuSearchAttrAll(-1, 0x80), 12);
}

TEST_F(MasuSearch, NonStepSpacesCountOnlyWhenMatched) {
    // 1 -> 2 (star) -> 3 (dispenser) -> 4 (blue): the star is one away, the blue one too.
    std::vector<SpaceFileSpace> s(4);
    s[0].links = {2};
    s[1].type = 7;
    s[1].links = {3};
    s[2].type = 8;
    s[2].links = {4};
    load_ok(s);
    EXPECT_EQ(tqMasuDistType(1, 7), 1);
    EXPECT_EQ(tqMasuDistTo(1, 4), 1);
    EXPECT_EQ(tqMasuDistToEx(1, 4, 0, 0), 3);
}

TEST_F(MasuSearch, EarlierLinkWinsATie) {
    // 1 -> {3, 2}; 3 -> 4 (red), 2 -> 5 (red): the red behind the first link wins.
    std::vector<SpaceFileSpace> s(5);
    s[0].links = {3, 2};
    s[1].links = {5};
    s[2].links = {4};
    s[3].type = 2;
    s[4].type = 2;
    load_ok(s);
    int16_t path[256];
    ASSERT_EQ(tqMasuPathType(1, 2, path), 3);
    EXPECT_EQ(path[1], 3);
    EXPECT_EQ(path[2], 4);
}

TEST_F(MasuSearch, MaskedArgumentOrder) {
    load_ok(space_file_board1());
    // Space 9 (flag 0x0002) from 8: value/mask for the space search, mask/value else.
    EXPECT_EQ(tqMasuSearchFlagEq(8, 0x0002, 0x0003), 9);
    EXPECT_EQ(tqMasuDistFlagEq(8, 0x0003, 0x0002), 1);
    EXPECT_EQ(tqMasuPathLenFlagEq(8, 0x0003, 0x0002), 2);
    EXPECT_EQ(tqMasuPathLenFlagAll(8, 0x0005), 3);
}

TEST_F(MasuSearch, BoundedWalkMatchesThePlainWalkOnThePackBoards) {
    for (int mode : {1, 0}) {
        GwSystem.mode = static_cast<uint8_t>(mode);
        tqMasuLinkHookSet(odd_hook);
        load_ok(space_file_ring());
        compare_all("ring");
        if (HasFatalFailure())
            return;
        load_ok(space_file_board1());
        compare_all("board1");
        if (HasFatalFailure())
            return;
    }
}

// Small graphs with every type (and types past the table), repeated links, self links,
// masked targets, two-way links and cycles.
std::vector<SpaceFileSpace> random_graph(std::mt19937& rng) {
    const int n = 2 + static_cast<int>(rng() % 11);
    std::vector<SpaceFileSpace> s(n);
    for (int i = 0; i < n; ++i) {
        s[i].type = static_cast<uint16_t>(rng() % 14);
        const uint32_t f = rng() % 16;
        s[i].flag = static_cast<uint16_t>((f == 0 ? 0x0020 : 0) | (f == 1 ? 0x2000 : 0) |
                                          (rng() % 4));
        const int links = static_cast<int>(rng() % 4) + (rng() % 3 == 0 ? 2 : 0);
        for (int k = 0; k < links && k < 5; ++k)
            s[i].links.push_back(1 + static_cast<int>(rng() % n));
    }
    return s;
}

// Types past the table reach a space only at run time (the loader refuses them in a file).
void load_graph(const std::vector<SpaceFileSpace>& spaces) {
    std::vector<SpaceFileSpace> file = spaces;
    for (SpaceFileSpace& s : file)
        s.type = std::min<uint16_t>(s.type, TQ_MASU_TYPE_MAX);
    load_ok(file);
    for (size_t i = 0; i < spaces.size(); ++i)
        tqMasuTypeSet(static_cast<int32_t>(i + 1), spaces[i].type);
}

TEST_F(MasuSearch, BoundedWalkMatchesThePlainWalkOnRandomGraphs) {
    std::mt19937 rng(62);
    tqMasuLinkHookSet(odd_hook);
    for (int g = 0; g < 300; ++g) {
        GwSystem.mode = static_cast<uint8_t>(g & 1);
        load_graph(random_graph(rng));
        compare_all("random");
        if (HasFatalFailure()) {
            ADD_FAILURE() << "graph " << g;
            return;
        }
    }
}

// The computer's choice: every candidate of the chosen kind in the plain walk's order,
// picked by the second random number.
void compare_com(int start, int player) {
    const std::vector<Candidate> cands = plain_com(start);
    const bool night = (GwSystem.phase & 2) != 0;
    std::vector<Candidate> chosen;
    for (const Candidate& c : cands) {
        const int t = tqMasuTypeGet(c.space);
        if (t == 3 || t == 4 || t == 5 || (t == 6 && !night))
            chosen.push_back(c);
    }
    // Nobody owns a capsule here: without a special space there is no target.
    if (chosen.empty()) {
        s_rand = {99};
        tqPlayerGet(player)->comTarget = 77;
        EXPECT_EQ(tqMasuComTarget(player, start), 9) << start;
        EXPECT_EQ(tqPlayerGet(player)->comTarget, 77);
        return;
    }
    for (size_t k = 0; k < chosen.size(); ++k) {
        s_rand = {50, static_cast<uint32_t>(k)};
        ASSERT_EQ(tqMasuComTarget(player, start), chosen[k].dist - 1) << start << " " << k;
        ASSERT_EQ(tqPlayerGet(player)->comTarget, chosen[k].space) << start << " " << k;
        ASSERT_NE(chosen[k].space, start);
        ASSERT_LE(chosen[k].dist, 10);
    }
}

TEST_F(MasuSearch, ComTargetMatchesThePlainWalk) {
    std::mt19937 rng(7);
    // Hooks are not followed by the computer's walk.
    tqMasuLinkHookSet(odd_hook);
    load_ok(space_file_board1());
    for (int start = 1; start < tqMasuNumGet(); ++start)
        compare_com(start, 1);
    for (int g = 0; g < 300 && !HasFatalFailure(); ++g) {
        GwSystem.phase = static_cast<uint8_t>(g & 2);
        std::vector<SpaceFileSpace> s = random_graph(rng);
        // Long cycles reach past ten counted steps.
        if (g % 3 == 0) {
            s.resize(16);
            for (int i = 0; i < 16; ++i) {
                s[i].type = static_cast<uint16_t>(1 + rng() % 6);
                if (s[i].links.size() < 5)
                    s[i].links.push_back(i == 15 ? 1 : i + 2);
            }
        }
        load_graph(s);
        for (int start = 1; start < tqMasuNumGet() && !HasFatalFailure(); ++start)
            compare_com(start, g & 3);
    }
}

TEST_F(MasuSearch, ComTargetHalfTheTimeAndOwnCapsulesNoneHere) {
    load_ok(space_file_ring());
    s_rand = {49};
    EXPECT_EQ(tqMasuComTarget(0, 1), 9);
    // 1 -> ... 7 (type 3) is six counted steps: a roll of five.
    s_rand = {50, 0};
    EXPECT_EQ(tqMasuComTarget(0, 1), 5);
    EXPECT_EQ(tqPlayerGet(0)->comTarget, 7);
    s_rand = {99};
    EXPECT_EQ(tqMasuComTarget(0, 300), 9);
}
} // namespace

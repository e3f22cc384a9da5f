// The board's capsule list: its rows, the weighted picks, the shuffled copy, the
// computer's choices and the search check.
#include "runtime/memory/game_heaps.h"
#include "src/board/capsules/capsule.h"
#include "src/board/capsules/capsule_use.h"
#include "src/board/players/players.h"
#include "src/board/spaces/spaces.h"
#include "src/game/gamework.h"
#include "src/game/random.h"
#include "tests/board/capsules/capsule_fixture.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <set>

namespace {

constexpr int kKinds[] = {0, 1, 2, 7, 10, 20, 3, 5, 31, 4, 6};

int weight(int kind, int stage, int standing) {
    const uint8_t* r = nullptr;
    for (int i = 0; i < tqCapsuleListCountGet(); ++i)
        if (tqCapsuleListRowGet(i)[0] == kind)
            r = tqCapsuleListRowGet(i);
    return r ? r[1 + 4 * stage + standing] : -1;
}

void game_at(int turn, int lastTurn) {
    GwSystem.turn = static_cast<uint8_t>(turn);
    GwSystem.lastTurn = static_cast<uint8_t>(lastTurn);
}

class CapsuleList : public CapsuleBoardTest {
  protected:
    void SetUp() override {
        CapsuleBoardTest::SetUp();
        tcap_players_reset();
        tqCapsuleListLoad();
        game_at(1, 20);
    }
};

TEST_F(CapsuleList, TheDefaultListWeighsEachKindByStageAndStanding) {
    ASSERT_EQ(tqCapsuleListCountGet(), 11);
    std::set<int> kinds;
    for (int i = 0; i < 11; ++i) {
        const uint8_t* r = tqCapsuleListRowGet(i);
        kinds.insert(r[0]);
        EXPECT_EQ(r[13] | r[14] | r[15], 0);
    }
    EXPECT_EQ(kinds, std::set<int>(std::begin(kKinds), std::end(kKinds)));
    EXPECT_EQ(tqCapsuleListRowGet(11), nullptr);
    EXPECT_EQ(tqCapsuleListRowGet(-1), nullptr);
    for (int s = 0; s < 3; ++s)
        for (int k = 0; k < 4; ++k) {
            SCOPED_TRACE(s * 10 + k);
            for (int kind : {0, 1, 2, 7, 10, 20})
                EXPECT_EQ(weight(kind, s, k), 10);
            for (int kind : {3, 5, 31})
                EXPECT_EQ(weight(kind, s, k), 5);
            EXPECT_EQ(weight(4, s, k), s == 0 ? 0 : 10);
            EXPECT_EQ(weight(6, s, k), k == 0 ? 0 : 10);
        }
}

TEST_F(CapsuleList, TheStageFollowsTheGamesProgress) {
    struct Case {
        int turn, last, stage;
    };
    for (const Case& c : {Case{1, 20, 0}, {6, 20, 0}, {7, 20, 1}, {13, 20, 1}, {14, 20, 2},
                          {20, 20, 2}, {25, 20, 2}, {3, 0, 0}}) {
        game_at(c.turn, c.last);
        EXPECT_EQ(tqCapsuleListStageGet(), c.stage) << c.turn << "/" << c.last;
    }
}

TEST_F(CapsuleList, APickDrawsAgainstTheRunningSumAndHeldKindsCountHalf) {
    // Stage 0, standing 0: 6 x 10 + 3 x 5 (4 and 6 weigh nothing).
    g_caps.forced = {0, 74, 59, 60};
    EXPECT_EQ(tqCapsuleListPick(0), 0);
    EXPECT_EQ(tqCapsuleListPick(0), 31);
    EXPECT_EQ(tqCapsuleListPick(0), 20);
    EXPECT_EQ(tqCapsuleListPick(0), 3);
    EXPECT_EQ(g_caps.draws, (std::vector<uint32_t>{75, 75, 75, 75}));
    // Holding kinds 0 and 5: 5 + 5 x 10 + 5 + 2 + 5.
    g_caps = {};
    tqPlayerCapsuleFree(0, 0);
    tqPlayerCapsuleFree(0, 5);
    g_caps.forced = {4, 5};
    EXPECT_EQ(tqCapsuleListPick(0), 0);
    EXPECT_EQ(tqCapsuleListPick(0), 1);
    EXPECT_EQ(g_caps.draws, (std::vector<uint32_t>{67, 67}));
    // Standing 3 in the last stage: kinds 4 and 6 join in.
    g_caps = {};
    GwPlayer[2].rank = 3;
    game_at(20, 20);
    tqCapsuleListPick(2);
    EXPECT_EQ(g_caps.draws, (std::vector<uint32_t>{95}));
    EXPECT_EQ(tqCapsuleListPick(4), -1);
    EXPECT_EQ(tqCapsuleListPick(-1), -1);
}

TEST_F(CapsuleList, ThreePicksAreDistinctWeighedAndWholeRows) {
    for (int round = 0; round < 300; ++round) {
        SCOPED_TRACE(round);
        KyRandState = static_cast<uint32_t>(round * 7919 + 1);
        tcap_players_reset();
        const int player = round % 4;
        GwPlayer[player].rank = static_cast<uint16_t>(round / 4 % 4);
        game_at(round % 21, 20);
        if (round % 3 == 0)
            tqPlayerCapsuleFree(player, kKinds[round % 11]);
        uint8_t rows[TQ_CAPSULE_LIST_MAX * TQ_CAPSULE_ROW];
        std::fill(std::begin(rows), std::end(rows), 0xEE);
        const int n = tqCapsulePick3(player, rows);
        ASSERT_GE(n, 1);
        ASSERT_LE(n, 3);
        std::set<int> seen;
        for (int i = 0; i < n; ++i) {
            const uint8_t* r = rows + TQ_CAPSULE_ROW * i;
            EXPECT_TRUE(seen.insert(r[0]).second) << "kind " << int(r[0]) << " twice";
            EXPECT_GT(weight(r[0], tqCapsuleListStageGet(), GwPlayer[player].rank), 0);
            const uint8_t* listed = nullptr;
            for (int k = 0; k < tqCapsuleListCountGet(); ++k)
                if (tqCapsuleListRowGet(k)[0] == r[0])
                    listed = tqCapsuleListRowGet(k);
            ASSERT_NE(listed, nullptr);
            EXPECT_TRUE(std::equal(r, r + TQ_CAPSULE_ROW, listed));
        }
        EXPECT_EQ(rows[TQ_CAPSULE_ROW * n], 0xEE); // nothing written past the picks
    }
    EXPECT_EQ(tqCapsulePick3(4, nullptr), 0);
}

TEST_F(CapsuleList, TheShuffledCopyHoldsEveryRowOnceThenEmptyRows) {
    uint8_t out[TQ_CAPSULE_LIST_MAX * TQ_CAPSULE_ROW];
    std::fill(std::begin(out), std::end(out), 0xEE);
    EXPECT_EQ(tqCapsuleListShuffle(out, 33), 11);
    EXPECT_EQ(g_caps.draws.size(), 10u); // one draw a row but the first
    std::multiset<int> kinds;
    for (int i = 0; i < 11; ++i)
        kinds.insert(out[TQ_CAPSULE_ROW * i]);
    EXPECT_EQ(kinds, std::multiset<int>(std::begin(kKinds), std::end(kKinds)));
    for (int i = 11; i < 33; ++i) {
        const uint8_t* r = out + TQ_CAPSULE_ROW * i;
        EXPECT_EQ(r[0], 0xFF) << i;
        EXPECT_TRUE(std::all_of(r + 1, r + TQ_CAPSULE_ROW, [](uint8_t b) { return b == 0; }));
    }
    uint8_t few[3 * TQ_CAPSULE_ROW + 1];
    few[3 * TQ_CAPSULE_ROW] = 0xEE;
    EXPECT_EQ(tqCapsuleListShuffle(few, 3), 3);
    EXPECT_EQ(few[3 * TQ_CAPSULE_ROW], 0xEE);
    EXPECT_EQ(tqCapsuleListShuffle(few, 0), 0);
}

TEST_F(CapsuleList, TheComputerUsesCheapHelpersAndGivesUpTheCheapest) {
    struct Case {
        std::vector<int32_t> kinds;
        int coins;
        int use, discard;
    };
    const Case cases[] = {
        {{10, 3, 0}, 0, 1, 0},      {{6, 20}, 19, -1, 1},      {{6, 20}, 20, 0, 1},
        {{7}, 0, 0, 0},             {{12, 31, 6}, 5, -1, 0},   {{2, 5, 1}, 0, 0, 2},
        {{45, 47}, 0, -1, 1},       {{}, 99, -1, -1},          {{0xFF, 5}, 0, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kinds.size() * 100 + c.coins);
        tqPlayerCoinSet(1, c.coins);
        const int n = static_cast<int>(c.kinds.size());
        EXPECT_EQ(tqCapsuleComUseChoice(1, c.kinds.data(), n), c.use);
        EXPECT_EQ(tqCapsuleComDiscardChoice(1, c.kinds.data(), n), c.discard);
    }
    const int32_t held[] = {0, 1};
    EXPECT_EQ(tqCapsuleComUseChoice(1, nullptr, 2), -1);
    EXPECT_EQ(tqCapsuleComDiscardChoice(1, nullptr, 2), -1);
    GwSystem.mode = 0; // the single-player mode
    EXPECT_EQ(tqCapsuleComUseChoice(1, held, 2), -1);
    EXPECT_EQ(tqCapsuleComDiscardChoice(1, held, 2), 0);
}

TEST_F(CapsuleList, TheSearchCheckLeavesTheHeapAsItWas) {
    tc_start();
    // A ring with a junction whose first link a 0x4000 flag skips.
    std::vector<SpaceFileSpace> s(8);
    for (int i = 0; i < 8; ++i)
        s[static_cast<size_t>(i)].links = {i == 7 ? 1 : i + 2};
    s[2].flag = 0x4000;
    s[2].links = {5, 4};
    tcap_spaces_load(s);
    EXPECT_EQ(tqMasuNextFirst(3, nullptr), 4);
    EXPECT_EQ(tqMasuPrevFirst(4, nullptr), 3);
    const int32_t used = jbx_heap_used(0), blocks = jbx_heap_block_count(0);
    tqCapsuleSearchTest();
    EXPECT_EQ(jbx_heap_used(0), used);
    EXPECT_EQ(jbx_heap_block_count(0), blocks);
}
} // namespace

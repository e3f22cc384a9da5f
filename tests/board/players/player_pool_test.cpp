// Coins, stars, ranks and capsule slots of the board players, alone and as team pools.
#include "src/board/board.h"
#include "src/board/players/players.h"
#include "src/game/gamework.h"

#include <gtest/gtest.h>
#include <vector>

std::vector<int> g_sounds;
extern "C" int32_t __wrap_tqSePlay(int32_t id) {
    g_sounds.push_back(id);
    return 0;
}

namespace {

class BoardPlayerPool : public testing::Test {
  protected:
    void SetUp() override {
        KyFlagReset(KYFLAG_NO_COIN_CHANGE);
        GwSystem.mode = TQ_MODE_PARTY;
        for (GWPLAYER& p : GwPlayer) {
            p = {};
            for (uint8_t& c : p.capsule)
                c = 0xFF;
        }
    }
    static void teams(uint32_t bits) {
        GwSystem.mode = TQ_MODE_PARTY | TQ_MODE_TEAM;
        for (int i = 0; i < 4; ++i)
            GwPlayer[i].flag2 = static_cast<uint16_t>((bits >> i) & 1);
    }
    static std::vector<int> slots(int player, int n) {
        std::vector<int> out;
        for (int s = 0; s < n; ++s)
            out.push_back(tqPlayerCapsuleGet(player, s));
        return out;
    }
};

TEST_F(BoardPlayerPool, RanksPutStarsBeforeCoinsAndShareEqualPlaces) {
    const int coins[] = {10, 50, 10, 0}, stars[] = {1, 0, 1, 0}, ranks[] = {0, 2, 0, 3};
    for (int i = 0; i < 4; ++i) {
        tqPlayerCoinSet(i, coins[i]);
        tqPlayerStarSet(i, stars[i]);
    }
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(tqPlayerRankGet(i), ranks[i]) << i;
    EXPECT_EQ(tqPlayerCoinMax(), 50);
}

TEST_F(BoardPlayerPool, CoinAdditionsClampAndCountOnlyWhatIsGained) {
    struct Case {
        int coins, collected, add, coinsAfter, collectedAfter;
    };
    for (const Case& c : {Case{997, 0, 5, 999, 5}, Case{10, 996, 5, 15, 999},
                          Case{10, 999, 5, 15, 999}, Case{3, 40, -5, 0, 40},
                          Case{0, 0, 0, 0, 0}}) {
        SCOPED_TRACE(c.coins * 1000 + c.add);
        GwPlayer[1].coins = static_cast<int16_t>(c.coins);
        GwPlayer[1].coinsCollected = static_cast<int16_t>(c.collected);
        tqPlayerCoinAdd(1, c.add);
        EXPECT_EQ(tqPlayerCoinGet(1), c.coinsAfter);
        EXPECT_EQ(GwPlayer[1].coinsCollected, c.collectedAfter);
    }
}

TEST_F(BoardPlayerPool, ATeamsFirstMemberHoldsItsCoinsAndStars) {
    teams(0b0110); // team 1: players 1 and 2; team 0: players 0 and 3
    tqPlayerCoinAdd(2, 5);
    tqPlayerCoinAdd(1, 5);
    EXPECT_EQ(GwPlayer[1].coins, 10);
    EXPECT_EQ(GwPlayer[2].coins, 0);
    EXPECT_EQ(tqPlayerCoinGet(2), 10);
    EXPECT_EQ(tqTeamCoinGet(1), 10);
    tqPlayerStarAdd(3, 2);
    EXPECT_EQ(GwPlayer[0].stars, 2);
    EXPECT_EQ(tqTeamStarGet(0), 2);
    g_sounds.clear();
    tqPlayerStarAdd(0, -5);
    EXPECT_EQ(tqPlayerStarGet(3), 0);
    EXPECT_EQ(g_sounds, std::vector<int>{8}); // played for a loss too
    EXPECT_EQ(tqTeamRankGet(0), 1); // 10 coins beat none
    EXPECT_EQ(tqTeamRankGet(1), 0);
    tqTeamStarSet(0, 1);
    EXPECT_EQ(tqTeamRankGet(0), 0);
}

TEST_F(BoardPlayerPool, TeamOperationsWithoutAMemberAnswerZeroAndChangeNothing) {
    teams(0b0000); // nobody in team 1
    tqTeamCoinSet(1, 30);
    tqTeamStarSet(1, 3);
    for (const GWPLAYER& p : GwPlayer) {
        EXPECT_EQ(p.coins, 0);
        EXPECT_EQ(p.stars, 0);
    }
    EXPECT_EQ(tqTeamCoinGet(1), 0);
    EXPECT_EQ(tqTeamStarGet(1), 0);
    EXPECT_EQ(tqTeamCapsuleNum(1), 0);
    EXPECT_EQ(tqTeamCapsuleGet(1, 0), 0xFF);
    EXPECT_EQ(tqTeamRankGet(0), 0);
    // Players outside 0..3 reach no pool.
    tqPlayerCoinAdd(4, 5);
    EXPECT_EQ(tqPlayerCoinGet(-1), 0);
    EXPECT_EQ(tqPlayerCapsuleFree(4, 3), -1);
}

TEST_F(BoardPlayerPool, OwnSlotsFillInOrderAndCloseUpOnDelete) {
    for (int kind : {4, 7, 9})
        tqPlayerCapsuleFree(2, kind);
    EXPECT_EQ(tqPlayerCapsuleFree(2, 11), -1);
    EXPECT_EQ(slots(2, 3), (std::vector<int>{4, 7, 9}));
    EXPECT_EQ(tqPlayerCapsuleNum(2), 3);
    EXPECT_EQ(tqPlayerCapsuleFind(2, 9), 2);
    EXPECT_EQ(tqPlayerCapsuleFind(2, 11), -1);
    tqPlayerCapsuleDel(2, 2);
    tqPlayerCapsuleFree(2, 4);
    // The first and the last slot of a kind held twice, none of one not held.
    EXPECT_EQ(tqPlayerCapsuleFind(2, 4), 0);
    EXPECT_EQ(tqPlayerCapsuleFindLast(2, 4), 2);
    EXPECT_EQ(tqPlayerCapsuleFindLast(2, 7), 1);
    EXPECT_EQ(tqPlayerCapsuleFindLast(2, 9), -1);
    tqPlayerCapsuleDel(2, 2);
    tqPlayerCapsuleFree(2, 9);
    EXPECT_EQ(tqPlayerCapsuleDel(2, 0), 4);
    EXPECT_EQ(slots(2, 3), (std::vector<int>{7, 9, 0xFF}));
    EXPECT_EQ(tqPlayerCapsuleDel(2, 2), -1);
    EXPECT_EQ(tqPlayerCapsuleDel(2, 5), -1);
    EXPECT_EQ(slots(2, 3), (std::vector<int>{7, 9, 0xFF}));
    EXPECT_EQ(tqPlayerCapsuleGet(2, 3), 0xFF);
    EXPECT_EQ(tqPlayerCapsuleMax(), 3);
}

TEST_F(BoardPlayerPool, TeamSlotsRunAcrossBothMembers) {
    teams(0b1010); // team 1: players 1 and 3
    EXPECT_EQ(tqPlayerCapsuleMax(), 5);
    for (int kind : {4, 7, 9, 5, 6})
        tqPlayerCapsuleFree(3, kind);
    EXPECT_EQ(tqPlayerCapsuleFree(1, 8), -1);
    EXPECT_EQ(GwPlayer[3].capsule[0], 5);
    EXPECT_EQ(GwPlayer[3].capsule[1], 6);
    EXPECT_EQ(GwPlayer[3].capsule[2], 0xFF);
    EXPECT_EQ(tqPlayerCapsuleNum(3), 5);
    EXPECT_EQ(tqTeamCapsuleNum(1), 5);
    EXPECT_EQ(tqPlayerCapsuleFind(1, 6), 4);
    EXPECT_EQ(tqPlayerCapsuleFindLast(1, 6), 4);
    EXPECT_EQ(tqPlayerCapsuleDel(1, 1), 7);
    EXPECT_EQ(slots(1, 5), (std::vector<int>{4, 9, 5, 6, 0xFF}));
    EXPECT_EQ(tqTeamCapsuleGet(1, 3), 6);
    EXPECT_EQ(tqPlayerCapsuleNum(1), 4);
}
} // namespace

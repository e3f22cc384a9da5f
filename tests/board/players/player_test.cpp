// The board player records on a running board over the content pack: the new-game set-up
// from the game-wide records, the seat exchange, and the character and team queries.
#include "src/board/board.h"
#include "src/board/players/players.h"
#include "src/board/scene/model.h"
#include "src/game/gamework.h"
#include "tests/board/board_fixture.h"

#include <gtest/gtest.h>
#include <string>

namespace {
using BoardPlayer = BoardTest;

void set_char(int32_t player, int32_t character) {
    GwPlayer[player].flag1 =
        static_cast<uint16_t>((GwPlayer[player].flag1 & ~0x78u) | (character << 3));
}

TEST_F(BoardPlayer, ANewSoloGameGivesTheOpponentsTheirCharactersAndShowsOnlyPlayerZero) {
    g_setup.solo = true;
    // The solo board keeps running (its single-player mode is a stand-in): the records
    // are read after its first frames, with the board still up.
    bool seen = false;
    GWPLAYER players[4];
    GWPLAYERCONF confs[4];
    TQPLAYERWORK works[4];
    int32_t shown[4];
    tb_start();
    tb_run_until_result(10);
    tb_output();
    seen = tqBoardMainProcGet() != nullptr;
    ASSERT_TRUE(seen);
    for (int i = 0; i < 4; ++i) {
        players[i] = GwPlayer[i];
        confs[i] = GwPlayerConf[i];
        works[i] = *tqPlayerGet(i);
        shown[i] = tqPlayerDispGet(i);
    }
    for (int i = 1; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ((players[i].flag1 >> 3) & 0xF, 10 + i);
        EXPECT_NE(players[i].flag1 & 4, 0);
        EXPECT_EQ(confs[i].computer, 1);
        EXPECT_EQ(confs[i].character, 10 + i);
        EXPECT_EQ(players[i].space, 0);
        EXPECT_EQ(players[i].stepDest, 0);
        EXPECT_EQ(shown[i], 0);
    }
    EXPECT_EQ(shown[0], 1);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NE(works[i].model, -1);
        EXPECT_EQ(works[i].motion, 1);
        EXPECT_EQ((works[i].flags & TQ_PLAYER_INDEX_MASK) >> 1, i);
        EXPECT_NE(works[i].flags & TQ_PLAYER_SETTLED, 0);
        EXPECT_EQ((players[i].flag2 >> 2) & 3, i);
        EXPECT_EQ(players[i].queueSlot, i);
        EXPECT_EQ(players[i].steps, -1);
        EXPECT_EQ(players[i].capsule[0], 0xFF);
        EXPECT_EQ(players[i].capsule[2], 0xFF);
        EXPECT_EQ(players[i].stat5, 1);
        EXPECT_EQ(players[i].stepStart, i == 0 ? -1 : 0);
    }
    int16_t models[4];
    for (int i = 0; i < 4; ++i) {
        models[i] = tqPlayerGet(i)->model;
        EXPECT_NE(tqModelWorkGet(models[i]), nullptr) << i;
    }
    tqPlayerKill();
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(tqPlayerGet(i)->model, -1);
        EXPECT_EQ(tqModelWorkGet(models[i]), nullptr);
    }
}

TEST_F(BoardPlayer, TheSeatExchangeLeavesEachPlayerObjectWithItsIndex) {
    OMOBJECT* objects[4];
    for (int i = 0; i < 4; ++i) {
        TQPLAYERWORK* w = tqPlayerGet(i);
        *w = {};
        w->model = static_cast<int16_t>(10 + i);
        objects[i] = reinterpret_cast<OMOBJECT*>(static_cast<uintptr_t>(0x1000 + i * 0x10));
        w->playerObj = objects[i];
        GwPlayer[i] = {};
        GwPlayer[i].coins = static_cast<int16_t>(i);
        GwPlayerConf[i] = {};
        GwPlayerConf[i].padPort = static_cast<int16_t>(i);
    }
    GwPlayerConf[3].padPort = 9; // a port no pad has
    tqPlayerSwap(1, 3);
    EXPECT_EQ(tqPlayerGet(1)->model, 13);
    EXPECT_EQ(tqPlayerGet(3)->model, 11);
    EXPECT_EQ(tqPlayerGet(1)->playerObj, objects[1]);
    EXPECT_EQ(tqPlayerGet(3)->playerObj, objects[3]);
    EXPECT_EQ(GwPlayer[1].coins, 3);
    EXPECT_EQ(GwPlayer[3].coins, 1);
    EXPECT_EQ(GwPlayer[1].padPort, 0);
    EXPECT_EQ(GwPlayer[3].padPort, 1);
    tqPlayerSwap(0, 7); // no such seat: nothing moves
    EXPECT_EQ(GwPlayer[0].coins, 0);
    for (TQPLAYERWORK& w : tqPlayerWork)
        w = {};
}

TEST_F(BoardPlayer, TeamNamesNumberTheCharacterPairsInEitherOrder) {
    struct Case {
        int a, b;
        uint32_t mes;
        const char* line;
    };
    const Case cases[] = {
        {2, 5, 0x30015, "2:5->21\n"}, {5, 2, 0x30015, "2:5->21\n"},
        {0, 1, 0x30000, "0:1->0\n"},  {10, 9, 0x30036, "9:10->54\n"},
        {4, 4, 0x30037, "4:4->55\n"},
    };
    GwSystem.mode = TQ_MODE_PARTY | TQ_MODE_TEAM;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        for (int i = 0; i < 4; ++i)
            GwPlayer[i].flag2 = static_cast<uint16_t>(i < 2 ? 1 : 0);
        set_char(0, c.a);
        set_char(1, c.b);
        testing::internal::CaptureStdout();
        EXPECT_EQ(tqTeamNameMesGet(1), c.mes);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.line);
    }
}

TEST_F(BoardPlayer, TeamQueries) {
    for (int i = 0; i < 4; ++i)
        GwPlayer[i].flag2 = static_cast<uint16_t>(i == 1 || i == 2);
    GwSystem.mode = TQ_MODE_PARTY | TQ_MODE_TEAM;
    EXPECT_EQ(tqTeamPlayerGet(1, 0), 1);
    EXPECT_EQ(tqTeamPlayerGet(1, 1), 2);
    EXPECT_EQ(tqTeamPlayerGet(1, 2), -1);
    EXPECT_EQ(tqTeamMateGet(0), 3);
    EXPECT_EQ(tqTeamMateGet(2), 1);
    EXPECT_EQ(tqTeamRivalGet(1), 0);
    EXPECT_EQ(tqPlayerTeamGet(2), 1);
    EXPECT_TRUE(tqPlayerSameTeam(0, 3));
    EXPECT_FALSE(tqPlayerSameTeam(0, 1));
    GwPlayer[3].flag2 = 1; // player 0 alone in its team
    EXPECT_EQ(tqTeamMateGet(0), 4);
    GwSystem.mode = TQ_MODE_PARTY;
    EXPECT_EQ(tqTeamMateGet(0), 0);
    EXPECT_EQ(tqTeamMateGetAny(0), 4);
    EXPECT_EQ(tqPlayerTeamGet(2), 2);
    EXPECT_FALSE(tqPlayerSameTeam(1, 2));
    EXPECT_TRUE(tqPlayerSameTeam(2, 2));
}

TEST_F(BoardPlayer, CharactersASaveCannotHoldGiveNoNameNoColourAndNoModel) {
    struct Case {
        int character;
        int answer;
        std::string name;
        uint32_t color;
    };
    for (const Case& c : {Case{0, 0, "Tavo", 0xff4343e3}, Case{10, 10, "Cobbina", 0xff2828b4},
                          Case{11, 11, "", 0xff28b428}, Case{13, 13, "", 0},
                          Case{14, -1, "", 0}, Case{15, -1, "", 0}}) {
        SCOPED_TRACE(c.character);
        set_char(2, c.character);
        EXPECT_EQ(tqPlayerCharGet(2), c.answer);
        EXPECT_EQ(tqPlayerNameGet(2), c.name);
        EXPECT_EQ(tqPlayerColorGet(2), c.color);
    }
    EXPECT_EQ(tqPlayerCharGet(4), -1);
    EXPECT_EQ(tqPlayerMotionGet(-1), -1);
    EXPECT_EQ(tqPlayerModelGet(9), 0xFFFF);
}

TEST_F(BoardPlayer, DiceSelectorsNameTheirKinds) {
    const int kinds[] = {0, 1, 2, 14, 0, 4, 3, 0, 0};
    for (int s = 0; s < 9; ++s)
        EXPECT_EQ(tqDiceSelectorKindGet(s), kinds[s]) << s;
    EXPECT_EQ(tqDiceSelectorKindGet(-1), 0);
}

TEST_F(BoardPlayer, OnlyOtherPlayersCountOnASpace) {
    for (int i = 0; i < 4; ++i)
        GwPlayer[i].space = static_cast<int16_t>(5 + i);
    EXPECT_EQ(tqMasuPlayerCheck(0, 5), 0);
    EXPECT_EQ(tqMasuPlayerCheck(1, 5), 1);
    EXPECT_EQ(tqMasuPlayerCheck(0, 9), 0);
}
} // namespace

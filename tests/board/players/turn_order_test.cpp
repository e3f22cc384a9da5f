#include "tests/board/players/turn_fixture.h"

#include "src/board/dice/dice_internal.h"
#include "src/board/players/players.h"
#include "src/board/players/turn_internal.h"
#include "src/board/players/turns.h"
#include "src/game/gamework.h"

#include <set>

namespace {
using TurnOrder = BoardTurnTest;

void characters(std::initializer_list<int> c) {
    int k = 0;
    for (int ch : c) {
        GwPlayerConf[k].character = static_cast<int16_t>(ch);
        GwPlayer[k].flag1 = static_cast<uint16_t>((GwPlayer[k].flag1 & ~0x78) | (ch << 3));
        ++k;
    }
}

TEST_F(TurnOrder, TheHighestValueSitsFirst) {
    start();
    int32_t values[4] = {7, 2, 9, 4};
    tq_order_seat(values);
    EXPECT_EQ((std::vector<int32_t>(values, values + 4)), (std::vector<int32_t>{9, 7, 4, 2}));
    EXPECT_EQ(GwPlayerConf[0].character, 2); // the former player 2 moves first
    EXPECT_EQ(GwPlayerConf[1].character, 0);
    EXPECT_EQ(GwPlayerConf[2].character, 3);
    EXPECT_EQ(GwPlayerConf[3].character, 1);
}

TEST_F(TurnOrder, TheLogLinesAndEventsNameTheCharacters) {
    start();
    characters({3, 0, 5, 1});
    const int32_t values[4] = {7, 2, 9, 4};
    testing::internal::CaptureStdout();
    tqOrderLog("dice", values);
    tqOrderLog("seated", nullptr);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("[BOARD] turn-order dice: seat0=Drumo(char3,dice7) "
                       "seat1=Tavo(char0,dice2) seat2=Nimbra(char5,dice9) "
                       "seat3=Wendle(char1,dice4)\n[EVENT] board.diceseat=3,0,5,1 num=0 "),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("[BOARD] turn-order seated: slot0=Drumo(char3) slot1=Tavo(char0) "
                       "slot2=Nimbra(char5) slot3=Wendle(char1)\n"
                       "[EVENT] board.turnorder=3,0,5,1 num=0 "),
              std::string::npos)
        << out;
}

TEST_F(TurnOrder, AnAllComputerStartAnswersTheHostShowsEveryWindowAndSeatsByTheDice) {
    start(0xF);
    int16_t coins[4];
    for (int k = 0; k < 4; ++k)
        coins[k] = GwPlayer[k].coins;
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    g_rec.realGameStart = true;
    const int frames = tc_run(tqGameStart, 20000, true);
    const std::string out = testing::internal::GetCapturedStdout();
    // No voice is panned through a camera that has not been placed yet.
    EXPECT_EQ(testing::internal::GetCapturedStderr().find("[HWCAST]"), std::string::npos);
    ASSERT_GT(frames, 0) << out.substr(out.size() > 3000 ? out.size() - 3000 : 0);
    // The first star's presentation (0x270010, 0x27000E) comes before the host's star line.
    EXPECT_EQ((std::vector<int32_t>{0x2C0000, 0x2C0009, 0x2C000A, 0x260002, 0x2C000B, 0x2C000C,
                                    0x2C000D, 0x2C000E, 0x2C000F, 0x270010, 0x27000E, 0x2C0010}),
              g_turn.windows);
    EXPECT_EQ(tt_count("tqCoinWinSet4"), 1);
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        ASSERT_GE(g_turn.hookFirst[k], 0);
        const int asked = g_turn.hookHit[k] - g_turn.hookFirst[k] + 1;
        EXPECT_GE(asked, 30);
        EXPECT_LE(asked, 59);
        EXPECT_EQ(GwPlayer[k].coins, coins[k] + 10); // the ten coins of the show
        EXPECT_EQ((GwPlayer[k].flag2 >> 2) & 3, k);
    }
    EXPECT_EQ(tb_occurrences(out, "[BOARD] turn-order dice:"), 1u);
    EXPECT_EQ(tb_occurrences(out, "[BOARD] turn-order seated:"), 1u);
    EXPECT_EQ(tqOrderHostModelGet(), -1);
    // The rolled numbers spun out with their seats' windows.
    for (const tqDiceSlot& slot : tqDiceSlots)
        for (const OMOBJECT* num : slot.num)
            EXPECT_EQ(num, nullptr);
    // The seats follow the drawn values, highest first.
    const size_t at = out.find("[BOARD] turn-order dice:");
    std::vector<std::pair<int, int>> drawn; // value, character
    for (size_t p = out.find("(char", at); p < out.find('\n', at); p = out.find("(char", p + 1)) {
        const int c = std::stoi(out.substr(p + 5));
        const int v = std::stoi(out.substr(out.find(",dice", p) + 5));
        drawn.push_back({v, c});
    }
    ASSERT_EQ(drawn.size(), 4u);
    std::sort(drawn.rbegin(), drawn.rend());
    std::set<int> distinct;
    for (int k = 0; k < 4; ++k) {
        distinct.insert(drawn[static_cast<size_t>(k)].first);
        EXPECT_EQ(GwPlayerConf[k].character, drawn[static_cast<size_t>(k)].second);
    }
    EXPECT_EQ(distinct.size(), 4u);
}
} // namespace

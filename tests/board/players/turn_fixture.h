// The players' turns on the running test board: board 1's spaces from the pack (a
// junction at space 4, the toll gate at space 8, the star space 12), the board held
// before its first round, and a test's body run as a process beside it. The board's
// neighbours that the turns call are recorded (linker --wrap), some answered by the test.
#pragma once

#include "tests/board/coins/coin_fixture.h"

#include <array>
#include <deque>
#include <set>
#include <string>
#include <vector>

struct turn_record {
    std::vector<std::array<int, 3>> wipes;  // engine wipes: mode, type, frames
    std::vector<std::array<int, 3>> colours; // wipe colours set
    bool skipped = false;                    // what tqScriptSkipped answers
    std::deque<uint32_t> rand;               // tqRand answers first (each below its bound)
    std::deque<int32_t> rolls;               // tqDiceRoll answers; empty: the real roll
    std::deque<int32_t> rings;               // the capsule ring's answers (empty: -7)
    std::vector<std::string> calls;          // the watched calls with their arguments
    std::set<int> uncounted;                 // spaces whose passing handler answers 1
    bool decline = false;                    // a computer answers a yes/no window with no
    std::vector<int32_t> windows;            // messages of the windows opened
    std::array<int, 4> hookFirst{{-1, -1, -1, -1}}; // frame a computer's dice hook is asked
    std::array<int, 4> hookHit{{-1, -1, -1, -1}};   // frame it first answers A
};
extern turn_record g_turn;

int tt_count(const std::string& call);

class BoardTurnTest : public BoardCoinTest {
  protected:
    void SetUp() override;
    // The board up with board 1's spaces; the players are the computers the mask says.
    void start(uint32_t computers = 0);
};

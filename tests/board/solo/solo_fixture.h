// The single-player mode on a running test board: a solo game on a board number with a
// line of spaces of the given types (space 1 the start), player 0 a computer of a chosen
// character; the windows opened with their inserts and the random draws are recorded
// (linker --wrap), and draws can be forced.
#pragma once

#include "src/board/solo/solo.h"
#include "tests/board/coins/coin_fixture.h"

#include <array>
#include <cstdint>
#include <deque>
#include <vector>

struct solo_record {
    std::vector<int32_t> mes;                   // messages of the windows opened
    std::vector<std::array<int32_t, 3>> inserts; // message of the window, insert, slot
    int rands = 0;                              // tqRand draws
    std::deque<uint32_t> forced;                // the next draws' answers
};
extern solo_record g_solo;

class SoloBoardTest : public BoardCoinTest {
  protected:
    void SetUp() override {
        BoardCoinTest::SetUp();
        g_solo = {};
    }
    // A solo board of the number over spaces of these types on a line; character of
    // player 0; -1 leaves the second character to the mode.
    static void start(int32_t board, const std::vector<uint16_t>& types, int32_t character = 3,
                      int32_t second = 0);
    static int count_type(int32_t type);
    static int mes_count(int32_t mes);
    // The insert given to window `slot` of the first window of `mes`, -1 none.
    static int32_t insert_of(int32_t mes, int32_t slot);
};

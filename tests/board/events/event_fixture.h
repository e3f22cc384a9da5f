// The capsule events on the running test board: the windows they open, the choices they
// disable, the computer rows they give and the coin moves they make are recorded
// (linker --wrap) over the capsule fixture's records.
#pragma once

#include "tests/board/capsules/capsule_fixture.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct event_record {
    std::vector<int32_t> wins; // messages of tqWinOpen, tqWinOpenChoice and tqWinOpenSub
    std::vector<std::array<int32_t, 2>> disabled; // message of the top window, row
    std::vector<int32_t> comRows;
    std::vector<std::array<int32_t, 4>> moves;  // tqCoinMove's amounts
    std::vector<std::string> numbers;           // formatted number inserts
};
extern event_record g_ev;

// Four spaces in a line, every player a computer on space 1 with the given coins and
// stars, and the board's second phase at turn 15 of 20.
void tev_board(int32_t coins = 10, int32_t stars = 0);
bool tev_shown(int32_t mes);
int tev_count(int32_t mes);

class CapsuleEventTest : public CapsuleBoardTest {
  protected:
    void SetUp() override {
        CapsuleBoardTest::SetUp();
        g_ev = {};
    }
};

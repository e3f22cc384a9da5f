// Capsules on the running test board (the coin fixture's board and body process), with
// the random draws and the capsule uses recorded on their way (linker --wrap).
#pragma once

#include "tests/board/coins/coin_fixture.h"
#include "tools/contentpack/space_file.h"

#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <vector>

struct tqWinSlot;

struct capsule_record {
    std::vector<uint32_t> draws;                // tqRand's bound, call by call
    std::deque<uint32_t> forced;                // answers given before the real draws
    // Answers to the draws of one bound, taken before the plain answers.
    std::map<uint32_t, std::deque<uint32_t>> forcedBy;
    std::vector<std::array<int32_t, 4>> uses;   // tqCapsuleUse's arguments
    std::vector<uint32_t> closes;               // KyDataClose's data numbers
    // tqCapsuleUseShow's player and kind, and whether the capsule character directory
    // was loaded then.
    std::vector<std::array<int32_t, 3>> shows;
};
extern capsule_record g_caps;

// Every player without capsules, a party game, player 0 the current one.
void tcap_players_reset();
// A fresh layer of the given spaces on the running board.
void tcap_spaces_load(const std::vector<SpaceFileSpace>& spaces);
// The open board window showing the message, null when none does.
const tqWinSlot* tcap_window(int32_t mes);

class CapsuleBoardTest : public BoardCoinTest {
  protected:
    void SetUp() override {
        BoardCoinTest::SetUp();
        g_caps = {};
    }
    void TearDown() override {
        g_caps = {};
        BoardCoinTest::TearDown();
    }
};

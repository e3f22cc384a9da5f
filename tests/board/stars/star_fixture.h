// Stars on a running test board over the pack's star models: the coin fixture's board
// with a layer of spaces loaded, every player a computer unless a test says otherwise,
// and the windows, streams and model creations the stars make recorded (linker --wrap).
#pragma once

#include "src/board/spaces/spaces.h"
#include "src/board/stars/star_internal.h"
#include "src/board/stars/stars.h"
#include "tests/board/coins/coin_fixture.h"
#include "tools/contentpack/space_file.h"

#include <array>
#include <cstdint>
#include <vector>

struct star_record {
    std::vector<int32_t> mes;      // messages of the windows opened, in order
    std::vector<std::array<int, 2>> streams; // id, frame
    std::vector<uint32_t> models;  // data numbers given to tqModelCreate
    bool answerB = false;          // the computer's yes is replaced by B
};
extern star_record g_star;

class BoardStarTest : public BoardCoinTest {
  protected:
    void SetUp() override {
        BoardCoinTest::SetUp();
        g_star = {};
    }
    // The board, then spaces 1..n on the x axis 400 apart (space 1 the start), all four
    // players computers on space 1.
    static void start(int n = 6);
    // The frame of the first sound `id` at or after `from` in the record, -1 none.
    static int se_frame(int id, size_t from = 0);
    static size_t se_index(int id, size_t from = 0);
    // Takes every slot of the star pool with a stand-in that has no space and no player;
    // the next call gives the slots back.
    static void pool_fill();
    static void pool_empty();
};

// Spaces 1..n on the x axis, `gap` apart, linked in order, space 1 the start.
std::vector<SpaceFileSpace> ts_line(int n, float gap);

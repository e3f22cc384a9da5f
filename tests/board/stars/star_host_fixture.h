// The star host on a running test board: the star fixture's board with a layer of spaces
// of the test's own, the host placed with a state block of the test's, and the random
// draws answerable by the test (linker --wrap): forced values are used in order and
// every bound is recorded.
#pragma once

#include "src/board/stars/star_host.h"
#include "tests/board/stars/star_fixture.h"

#include <array>
#include <deque>
#include <vector>

struct star_host_record {
    std::deque<uint32_t> rand;    // values tqRand answers before its own draws
    std::vector<uint32_t> bounds; // every bound tqRand was given
    std::deque<float> randF;      // values KyRandF answers before its own draws
    float randFAlways = -1.0f;    // when 0 or more, what KyRandF answers after those
    // Who each window was given to answer, with the message of the last window opened. A
    // window left to the humans is answered by the last computer, so that a turn with a
    // human player runs on without input.
    std::vector<std::array<int32_t, 2>> answers;
};
extern star_host_record g_sh;

class BoardStarHostTest : public BoardStarTest {
  public:
    void SetUp() override {
        BoardStarTest::SetUp();
        g_sh = {};
    }
    // The board, then the spaces, all four players computers on space 1.
    static void load(const std::vector<SpaceFileSpace>& spaces);
    // The host placed (a new game), then moved to the space; the space it was first put on
    // gets its type back.
    static void place(int32_t space, uint32_t mask = 0);
    static uint8_t s_block[3];
};

// Spaces 1..n on a circle, each linked to the next, the last to the first; space 1 the start.
std::vector<SpaceFileSpace> sh_ring(int n, float radius);

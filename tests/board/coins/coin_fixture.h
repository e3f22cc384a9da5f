// Coins on a running test board: the board is held before its first turn, a test's
// body runs as a process beside it, and the sounds, sleeps and computer key presses the
// coins make are recorded (linker --wrap) with the frame they came in.
#pragma once

#include "tests/board/board_fixture.h"

#include <array>
#include <functional>
#include <vector>

struct coin_record {
    int frame = 0;                              // frames run by tc_frame
    std::vector<std::array<int, 2>> se;         // id, frame
    std::vector<int> sleeps;                    // ticks
    std::vector<std::array<int32_t, 5>> keys;   // four port words, frames
    std::vector<std::array<int32_t, 4>> rumbles; // player, duration, on, off
    std::vector<std::array<int32_t, 3>> voices;  // player, motion slot, voice
};
extern coin_record g_coin;

// Board up, its coin process past its set-up. Standard output is captured from then on
// only when kept.
void tc_start(bool keepOutput = false);
// One frame; with draw, also one frame of the 3D manager (the effect hooks run there).
void tc_frame(bool draw = false);
// Runs the body in a process of its own, a frame at a time, until it ends; returns the
// frames it took, or -1 past the limit.
int tc_run(std::function<void()> body, int limit = 1000, bool draw = false);
// Starts the body in a process and returns at once.
void tc_spawn(std::function<void()> body);
bool tc_spawned_done();
int tc_se_count(int id);
// The model slot and style of a live entry.
int tc_slot(uint16_t handle);
int tc_style(uint16_t handle);

class BoardCoinTest : public BoardTest {
  protected:
    void SetUp() override {
        BoardTest::SetUp();
        g_coin = {};
        g_rec.holdTurns = true;
    }
};

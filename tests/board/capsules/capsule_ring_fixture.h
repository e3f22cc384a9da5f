// The capsule ring and the dispensers on the running test board (the capsule fixture's
// board), with the computer's choices, the list's pick and the use request answered by
// the test when it asks, and the map views, the windows and the single-player end
// routine's calls recorded (linker --wrap).
#pragma once

#include "tests/board/capsules/capsule_fixture.h"

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

struct ring_record {
    int comUse = -100;     // what the computer's use choice answers (-100: its own answer)
    int comDiscard = -100; // the same for the discard choice
    int listPick = -100;   // the same for the list's pick
    // Answers the use request instead of the real one when set.
    std::function<int32_t(int32_t player, int32_t kind)> selectUse;
    std::vector<std::array<int32_t, 3>> mapViews; // player, mode, frame
    std::vector<int32_t> windows;                 // messages of the windows opened
    std::vector<int32_t> soloResults;             // the single-player end routine's kinds
};
extern ring_record g_ring;

// The party's players as humans (computer flags clear) or computers, none holding.
void tring_players(bool computers);
// The player's pad: these buttons are pressed on the next frame alone.
void tring_press(int32_t player, uint16_t buttons);
// Every live board model.
std::vector<int16_t> tring_models();
// The frame of the n-th play (from 0) of a sound, -1 none.
int tring_se_frame(int id, int n = 0);

class CapsuleRingTest : public CapsuleBoardTest {
  protected:
    void SetUp() override {
        CapsuleBoardTest::SetUp();
        g_ring = {};
    }
    void TearDown() override {
        g_ring = {};
        CapsuleBoardTest::TearDown();
    }
};

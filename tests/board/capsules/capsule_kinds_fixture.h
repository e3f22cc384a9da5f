// The dice, swap, star-carry and ride capsules on the running test board (the capsule
// fixture's board): the roulette's result, the roll, the coin bonus and the star
// purchase are answered by the test; windows, camera moves onto spaces, star objects,
// coin totals and the sounds and voices played are recorded (linker --wrap).
#pragma once

#include "src/board/capsules/capsule_use.h"
#include "tests/board/capsules/capsule_fixture.h"

#include <array>
#include <cstdint>
#include <vector>

struct kinds_record {
    int32_t rouletteResult = 1; // what the roulette answers
    int32_t roll = 1;           // the dice slot's result
    int32_t bonus = 0;          // the capsule's coin bonus
    int32_t rainFrames = 0;     // frames the bonus coins take to fall
    std::vector<std::array<int32_t, 2>> windows;   // message, frame
    std::vector<int32_t> cameraSpaces;             // tqCameraMoveSpace's spaces
    std::vector<std::array<int32_t, 2>> starDisp;  // space, on
    std::vector<std::array<int32_t, 2>> starExecs; // player, space
    std::vector<int32_t> totals;                   // tqCapsuleCoinTotalShow's amounts
    std::vector<int32_t> engineSounds;             // KyAudSePlay's ids
    std::vector<std::array<int32_t, 2>> charSounds; // character, id
    std::vector<std::array<int32_t, 2>> shows;      // presentation state, frame
};
extern kinds_record g_kinds;

// Four computer players without capsules, 0 current, all on `space` (the ride's rider
// with no steps left); the spaces' positions are x = 100 (id - 1).
void tkinds_board(const std::vector<SpaceFileSpace>& spaces, int32_t space = 1);
// A line of n type-1 spaces, each linking to the next; the last links to none.
std::vector<SpaceFileSpace> tkinds_line(int32_t n);
// Runs the kind's effect for the player to its end (tqCapsuleEffectStart with wait);
// the frames it took, -1 past the limit.
int tkinds_run(int32_t player, int32_t kind, int limit = 4000);
// How often a message's window was opened.
int tkinds_windows(int32_t mes);
int tkinds_sound_frame(int id);

class CapsuleKindsTest : public CapsuleBoardTest {
  protected:
    void SetUp() override {
        CapsuleBoardTest::SetUp();
        g_kinds = {};
    }
    void TearDown() override {
        g_kinds = {};
        CapsuleBoardTest::TearDown();
    }
};

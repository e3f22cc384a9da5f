// Characters on the pack: the loader, ARAM, the real 3D manager with camera 0, and the
// character records set up as the boot module does; the effects played, frame by frame.
#pragma once

#include "characters/char_internal.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <vector>

class CharTest : public testing::Test {
  public:
    // One game frame: the processes, then the 3D manager (which steps the motions).
    static void frame(int n = 1);
    // The effects played since the last call, in order.
    static std::vector<int32_t> played();
    // The name of the motion a motion id plays ("" none).
    static std::string motion_name(int16_t motion);
    // Bytes in use of heaps 0 and 2 once the screen's tagged blocks are freed.
    static int64_t heaps();
    // The overlay the character manager sees.
    static int32_t overlay;

  protected:
    void SetUp() override;
    void TearDown() override;
    // A character with a model playing motion file `file` of its archive from frame 0.
    int16_t play(int16_t character, uint16_t file, float speed = 1.0f);
};

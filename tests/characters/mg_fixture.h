// Shared by the minigame tests: the sequence slots over the real sprite, window, sound and
// ARAM layers on the pack, with the heaps' use to compare against and the effects played.
#pragma once

#include "characters/minigame.h"
#include "src/game/sprite.h"

#include <cstdint>
#include <gtest/gtest.h>

class MgTest : public testing::Test {
  public:
    // Bytes in use of heaps 0, 2 and 3 together.
    static int64_t heaps();
    // Sprite records in use.
    static int live_sprites();
    // Runs n sequence passes.
    static void pass(int n = 1);
    // Times effect se was played since the test began ("se.play" events; the last 64).
    static int se_count(int32_t se);
    // The letter file a sprite shows: the pack paints each glyph file's index as its red.
    static int file_of(const KYSPRITE* sprite);

  protected:
    void SetUp() override;
    void TearDown() override;
    int64_t base_ = 0; // heaps once the window system runs
};

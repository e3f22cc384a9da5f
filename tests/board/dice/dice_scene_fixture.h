// Each dice test starts from fresh records; the scene it starts is stopped after it.
#pragma once

#include "tests/board/dice/dice_scene.h"

#include <gtest/gtest.h>

class DiceScene : public testing::Test {
  protected:
    static void SetUpTestSuite() { ASSERT_TRUE(ds_boot()); }
    void SetUp() override { g_dice = {}; }
    void TearDown() override { ds_stop(); }
};

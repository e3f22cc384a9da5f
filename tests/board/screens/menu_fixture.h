// Shared by the menu tests: the status fixture's pictures and sprites with the 3D engine,
// the board model table and an object manager of the board's.
#pragma once

#include "src/game/sprite.h"
#include "tests/board/screens/status_fixture.h"

struct KYPROCESS;

class MenuTest : public StatusTest {
  protected:
    void SetUp() override;
    void TearDown() override;
    // The sprite of an effect-sprite slot.
    static const KYSPRITE* esprite(int32_t slot);
    // Board models in use.
    static int models_in_use();
    KYPROCESS* man_ = nullptr;
};

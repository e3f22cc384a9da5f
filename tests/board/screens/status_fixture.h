// Shared by the status panel tests: the pack's board pictures in a content folder, the
// sprites and scheduler over it, and what the tests set of the spaces and the screen.
#pragma once

#include "src/board/screens/pause_panels.h"
#include "src/game/sprite.h"
#include "tests/windows/window_fixture.h"

#include <cstdint>

// What the wrapped space and screen queries answer.
extern int32_t g_starDistance; // tqMasuDistType
extern int32_t g_spaceNum;     // tqMasuNumGet
extern float g_margin;         // widescreen_x_margin

class StatusTest : public WinTest {
  protected:
    static void SetUpTestSuite();
    void SetUp() override;
    void TearDown() override;
    // Sets up the game-wide records for a party (team) or single-player game and makes
    // the panels.
    void create(bool party, bool team = false);
    static const KYSPRITE* member(int32_t panel, int16_t m);
    static bool hidden(int32_t panel, int16_t m);
    static float group_x(int32_t panel);
    static float group_y(int32_t panel);
};

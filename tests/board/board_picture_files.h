// The content-folder files of the board archives (directory 5 and its language-1 twin)
// and the pause screen's (8 and 9) holding only the pack's pictures, for tests that boot
// on them.
#pragma once

#include "tests/windows/window_fixture.h"

win_extra_files board_picture_files();

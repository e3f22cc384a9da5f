// The content-folder files of the board archives (directory 5 and its language-1 twin)
// holding only the pack's board pictures, for tests that boot on them.
#pragma once

#include "tests/windows/window_fixture.h"

win_extra_files board_picture_files();

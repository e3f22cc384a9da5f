#include "tests/board/turn_fixture.h"

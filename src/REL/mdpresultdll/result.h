// The party result: the players' standings, the star bank and the save at the party's end,
// then back to mode select.
#pragma once

#include <cstdint>

enum : int32_t { PZ_OVL_MODE_SELECT = 93 };

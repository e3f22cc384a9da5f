// What the model table's files share.
#pragma once

#include "src/board/scene/model.h"

// Clears the motion slots, puts the model's own motion in slot 0 and loads the list (up to
// its first negative entry, at most 31) into slots 1..; a motion that cannot be read or
// bound ends the loading with a motion count of 0.
void tq_model_motions_create(tqModelWork* r, const uint32_t* motions);

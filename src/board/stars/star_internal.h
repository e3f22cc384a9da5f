// What the star files share: the two pools, the restart, the searches the sequences
// make, and the module state the init resets.
#pragma once

#include "src/board/stars/stars.h"

struct OMOBJECT;

namespace tqstar {
// The pools: star (night false) or night star (night true).
OMOBJECT** pool(bool night);
StarObjWork* work(bool night, int32_t index);
// Regrows the star from scale 0; `bits` are set in its flags (0x36 for a full restart).
void restart(StarObjWork* w, uint32_t bits = TQ_STAR_SPIN | TQ_STAR_DISP | TQ_STAR_ACTIVE);
// The first star (slot order) whose space, or player, is the one given; -1 none.
int32_t find_by_space(bool night, int32_t space);
int32_t find_by_player(bool night, int32_t player);
// The star model of a star.
int16_t model_of(const StarObjWork* w);
// The model set-up every star model gets: no second flag byte, the star lighting hook on
// every material.
void model_prepare(int16_t model);
// The current player's space, -1 with no current player.
int32_t cur_space();
// The space of a player's game-wide record.
int32_t player_space(int32_t player);
// Yields until the star hovers again.
void wait_hover(const StarObjWork* w);
// Regrows the star with sounds 1095 (stopped once it hovers and 20 frames have passed)
// and 1096.
void regrow(StarObjWork* w);
// The after-purchase hook, null when unset.
tqStarHook buy_hook();
// The give amount, 1 after every give sequence.
int32_t give_num();
void give_num_reset();
// Clears the star-space process handles and both hooks (the init).
void space_reset();
} // namespace tqstar

// Counting coins or stars one at a time: the pause between steps by the size of the
// change, the change clamped so the count stays within 0..999, and all four players
// counting together.
#pragma once

#include <cstdint>

// Frames between steps: 1 for 50 or more, 3 for 20 to 49, 6 below 20.
int32_t tq_count_step_delay(int32_t amount);
// The part of the change that keeps `have` within 0..999.
int32_t tq_count_clamp(int32_t have, int32_t amount);
// A change of one player clamped to 0..999: at once, or one step (add, then the gain's
// or the loss's sound) every step delay. Answers the applied amount.
int32_t tq_count_change(int32_t player, int32_t amount, int32_t atOnce,
                        int32_t (*have)(int32_t player), void (*add)(int32_t player, int32_t amount),
                        int32_t gainSe, int32_t lossSe);
// A change of all four players, each clamped to 0..999 into `applied` (in a team game
// each team's first player counts the team's net change, the split written for both
// members): at once, or every counting player stepping by one (add, then the step's
// sound) each time its countdown from its own step delay runs out, a frame yielded after
// each round until a round finds nothing left. Sound 15 ends it.
void tq_count_change_all(const int32_t amounts[4], int32_t atOnce, int32_t applied[4],
                         int32_t (*have)(int32_t player), int32_t (*teamHave)(int32_t team),
                         void (*add)(int32_t player, int32_t amount), int32_t stepSe);

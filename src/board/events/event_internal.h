// What the capsule events share: their work record, windows, random fractions, waits
// that give up on a model that is gone, and the chance picture of the guest and the
// antagonist.
#pragma once

#include "src/board/capsules/capsule_use.h"

#include <cstdint>

namespace tqev {

CapsuleEffectWork* work_self();
// Opens a board window at layout 2 and waits for it.
void win(int32_t mes, int32_t frame);
// A fresh fraction in [0, 1).
float frac();
void frames(int32_t n);
// A delayed sound effect: it follows the window or motion that comes next.
void se_delayed(int32_t id);
// True when the model is gone or its motion has ended (a missing model never blocks).
bool model_ended(int32_t model);
void model_motion_wait(int32_t model, int32_t motion, uint32_t attribute);
// The character in 0..13 or -1.
int32_t char_of(int32_t player);
bool night();
// A formatted number as insert n of the most recent window.
void insert_num(int32_t value, int32_t n);
// The player's character voice, none for a character outside 0..13.
void char_voice(int32_t player, int32_t motion, int32_t voice);
// A character name as insert n, none for a character outside 0..13.
void insert_name(int32_t player, int32_t n);
// A model's named object's world position; false (and the model's position) without it.
bool hook_pos(int32_t model, const char* name, Vec3* out);
// The board number (bits 3-7 of the board byte).
int32_t board_no();
// The chance picture: bank 1 for the chance, 0 else; the guest's and the antagonist's
// entries differ in their path.
void chance_picture(CapsuleWorkArea* area, int32_t bank, bool guestPath);
// The guest's multiplier for the wheel position 0..9 it stops on: x3 at 9, else x1 on even
// and x2 on odd positions.
int32_t wheel_multiplier(int32_t position);
// Copies of a scratch block, so that its words need no alignment.
template <typename T> T scratch_get(const CapsuleEffectWork* w) {
    static_assert(sizeof(T) <= TQ_CAPSULE_SCRATCH);
    T t;
    __builtin_memcpy(&t, w->scratch, sizeof(T));
    return t;
}
template <typename T> void scratch_put(CapsuleEffectWork* w, const T& t) {
    static_assert(sizeof(T) <= TQ_CAPSULE_SCRATCH);
    __builtin_memcpy(w->scratch, &t, sizeof(T));
}

} // namespace tqev

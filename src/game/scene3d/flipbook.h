// The step of a sprite animation's frame list that texture animations and particle
// flipbooks share: whole time units one by one, then the fraction.
#pragma once

#include <cstdint>

struct KYANM;
struct KYANMFRAME;

enum Ky3DFlipbookEnd {
    KY3D_FLIPBOOK_WRAP,      // past the end or onto a -1 frame: back to frame 0
    KY3D_FLIPBOOK_HOLD_LAST, // past the end: stay; onto a -1 frame: frame 0
    KY3D_FLIPBOOK_HOLD,      // past the end or onto a -1 frame: stay
};

// At most this many whole steps a frame, however fast the speed.
enum { KY3D_FLIPBOOK_STEP_MAX = 4096 };

// The bank's frame, the bank and frame numbers clamped to what the animation holds;
// null when it holds no frame.
const KYANMFRAME* Ky3DFlipbookFrame(const KYANM* anim, int32_t bank, int32_t frame);
// Steps frame and time by speed x rate time units.
void Ky3DFlipbookStep(const KYANM* anim, int32_t bank, int16_t* frame, float* time, float speed,
                      float rate, Ky3DFlipbookEnd end);

// The step of a sprite animation's frame list that texture animations and particle
// flipbooks share: whole time units one by one, then the fraction.
#pragma once

#include <cstdint>

#include "src/game/anm_native.h"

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

// What a pattern shows: its first layer (the whole bitmap for a pattern without layers)
// and that layer's bitmap, the numbers clamped to what the animation holds, with the
// texture scale and offset of the layer in the bitmap (0 for a bitmap side of 0).
struct Ky3DFlipbookPicture {
    int32_t pattern;
    int32_t bitmap;
    KYANMLAYER layer;
    const KYANMBMP* bmp;
    float scaleU, scaleV, transU, transV;
};
// False when the animation holds no pattern or no bitmap.
bool Ky3DFlipbookPictureGet(const KYANM* anim, int32_t pattern, Ky3DFlipbookPicture* out);

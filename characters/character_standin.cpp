// Stand-in for the character manager until it is built: no character has a model.
#include "characters/character.h"

extern "C" {
void CharModelKill(int32_t) {}
void CharDataReleaseAll(int16_t) {}

int16_t CharModelCreateWithMotions(int16_t, uint16_t, const uint32_t* numbers, int16_t* motions) {
    for (int32_t i = 0; numbers && motions && numbers[i]; ++i)
        motions[i] = -1;
    return -1;
}
void CharMotionSet(int16_t, int16_t, float, float, uint32_t) {}
void CharMotionSetEyes(int16_t, int16_t) {}
uint32_t CharFlagsGet(int16_t) {
    return 0;
}
void CharDustRingStep(int16_t, const float*) {}
int32_t CharVoicePlay(int16_t, int16_t, uint8_t) {
    return -1;
}
}

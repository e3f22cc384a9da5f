// The character manager's calls that the overlays make.
#pragma once

#include <cstdint>

extern "C" {
// Kills a character's model, motions, process and effect models; -1: every character and
// the shared effect models.
void CharModelKill(int32_t character);
// Releases a character's main-memory data files; -1: every character and the shared
// archive. ARAM copies stay.
void CharDataReleaseAll(int16_t character);

// What the player-actor service asks of the characters.
// The model with the listed motions (up to the list's 0) loaded into motions[]; -1 none.
int16_t CharModelCreateWithMotions(int16_t character, uint16_t variant, const uint32_t* numbers,
                                   int16_t* motions);
void CharMotionSet(int16_t character, int16_t motion, float start, float blend, uint32_t attr);
void CharMotionSetEyes(int16_t character, int16_t motion);
uint32_t CharFlagsGet(int16_t character);
void CharDustRingStep(int16_t character, const float* pos);
int32_t CharVoicePlay(int16_t character, int16_t sound, uint8_t flags);
}

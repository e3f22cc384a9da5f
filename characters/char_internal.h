// What the character manager's files share: the range rule, the effect tables and
// templates, and the overlay the per-overlay rules read.
#pragma once

#include "characters/character.h"

#include <cstdint>

inline bool char_valid(int32_t character) {
    return character >= 0 && character < CHAR_NUM;
}

// A character with a model.
inline bool char_present(int32_t character) {
    return char_valid(character) && charWork[character].model >= 0;
}

enum { CHAR_ORBIT_FILES = 3 };

struct CharEffectType {
    uint32_t anim;
    int16_t particles;
    uint8_t attr;
    uint32_t preload[6]; // motion data numbers, 0 ends
};

extern "C" {
extern const CharEffectType charEffectType[CHAR_EFFECT_TYPES];
extern int16_t charEffectModel[CHAR_EFFECT_TYPES][CHAR_CAMERAS];
extern CharEffTemplate* charEffectBuf[CHAR_EFFECT_TYPES];
extern uint16_t charEffectLayer;

// The module-wide templates (several are rewritten before each use).
extern CharEffTemplate charTmplDust, charTmplTrail, charTmplOrbit, charTmplBurst,
    charTmplFlash, charTmplSparkRingA, charTmplSparkRingB, charTmplSpiralA, charTmplSpiralB,
    charTmplDustRing, charTmplDustRing2Out, charTmplDustRing2In, charTmplSpark,
    charTmplBodyPuff, charTmplModelDustRing;

// The overlay the per-overlay tables read (the current overlay; tests may point it
// elsewhere).
extern int32_t (*charOverlayGet)(void);

// How many trail particles fill the way from one hook position to the next: a fifth of the
// distance, 1 to 5.
int32_t CharTrailCount(const Vec3* from, const Vec3* to);

// Kills every effect model and frees the work buffers; the layer returns to 0.
void CharEffectAllKill(void);
// Every effect id to -1, buffers null, layer 0.
void CharEffectReset(void);
// CharEffectCreate, answering how many models it made.
int32_t CharEffectCreateCount(uint8_t type);
// Camera i of the camera table is in use.
bool CharCameraActive(int32_t camera);
// The three orbit particles around the character's head, per camera of the model.
void CharOrbitStart(int16_t character, int16_t model);
}

// The template for a model of x scale s: the template itself at 1.0, else a copy in
// *copy with velocity and growth scaled; the size is scaled to match.
CharEffTemplate* char_tmpl_scaled(CharEffTemplate* tmpl, float s, CharEffTemplate* copy,
                                  float* size);
// The world position of a named object of a model.
Vec3 char_obj_pos(int16_t model, const char* name);
// The orbit's head object of a character.
const char* char_head_object(int16_t character);
// The walk and run puff of the motion events and the follower.
void char_walk_puff(int16_t character, int16_t model, float factor, float rise, bool backward,
                    bool scaled_offset);
// The motion file of a slot holding a motion, -1 when none.
int16_t char_motion_file_of(int16_t character, int16_t motion);

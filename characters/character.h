// The character manager: the fourteen playable characters with their models, motions,
// effect particles, motion events, voices and the services screens that stage them use.
// Character numbers are 0..13; -1 means every character where an operation says so, and
// any other number is refused (nothing happens, or the failure value is returned).
#pragma once

#include <cstdint>

#include "graphics/gx_front/gxmath.h"

struct KYPROCESS;
struct Ky3DParticleWork;
struct KY3DMODEL;

enum {
    CHAR_NUM = 14,
    CHAR_MOTION_MAX = 32,
    CHAR_EFFECT_TYPES = 9,
    CHAR_CAMERAS = 16,
    CHAR_DROP_SLOTS = 32,
    CHAR_DUST_WORDS = 15,
};

// Record flags word.
enum : uint32_t {
    CHAR_FLAG_ORBIT = 0x1,
    CHAR_FLAG_VOICE_LATCH = 0x2,
    CHAR_FLAG_VOICE_3D = 0x8,
    CHAR_FLAG_DUST_OFF = 0x10,
};

// Per-slot motion flags.
enum : uint8_t {
    CHAR_MOTFLAG_SOUND_OFF = 0x1,
    CHAR_MOTFLAG_EVENT_OFF = 0x2,
};

struct CharWork {
    int16_t model;      // -1 none
    int16_t variant;    // the flags given to CharModelCreate
    int16_t mainFile;   // motion file of the current motion at the last pass, -1 none
    int16_t shiftFile;  // the same for the motion blended into
    int16_t eventMain;  // main file handed to the last event pass
    int16_t eventShift; // shift file handed to the last event pass
    int16_t motion[CHAR_MOTION_MAX];     // -1 free
    int16_t motionFile[CHAR_MOTION_MAX]; // file in the own motion archive, -1 elsewhere
    int16_t voiceVol;
    int16_t voicePan;
    uint8_t motionFlags[CHAR_MOTION_MAX];
    uint32_t flags;
    uint8_t stepKind;
    float pos[3];
    uint32_t aram; // ARAM address of the motion archive, 0 when not resident
    KYPROCESS* process;
    int16_t markerCount;
    int16_t trackFile[2]; // 0x7FFF free
    int16_t trackFrames[2];
};

// A particle's template: what a spawn copies into the particle's buffer slot.
struct CharEffTemplate {
    uint32_t flags; // bit 0 flicker
    uint8_t start[4];
    uint8_t end[4];
    Vec3 vel;
    Vec3 damping;
    float gravity;
    float unused;
    float growth;
    float alphaStep;
    float colorRate;
};
static_assert(sizeof(CharEffTemplate) == 56);

extern "C" {
extern CharWork charWork[CHAR_NUM];
extern const uint32_t CharDataTable[CHAR_NUM][6];
extern int16_t charDustWord[CHAR_DUST_WORDS];
extern KYPROCESS* charDropProc[CHAR_DROP_SLOTS];

// Set-up and release.
void CharManInit(void);
void CharManKill(void);
void CharDataRelease(int16_t character);
void CharDataReleaseMotion(int16_t character);
void CharDataReleaseAll(int16_t character);

// ARAM residence of a character's motion archive.
uint32_t CharARAMHandleGet(int16_t character);
void CharARAMPreloadAsync(int16_t character);
void CharARAMPreload(int16_t character);
void CharARAMFree(int16_t character);
// order lists count characters; gives up unless each resident appears exactly once.
void CharARAMReorder(const int16_t* order, int32_t count);

// Models.
int16_t CharModelCreate(int16_t character, uint16_t variant);
int16_t CharModelCreateWithMotions(int16_t character, uint16_t variant, const uint32_t* numbers,
                                   int16_t* motions);
void CharModelKill(int16_t character);
void CharModelAttrSet(int16_t character, uint32_t bits);
void CharModelAttrReset(int16_t character, uint32_t bits);
uint32_t CharModelDataNumGet(int16_t character, uint16_t variant);
uint32_t CharMotionDataNumGet(int16_t character, uint16_t file);
float CharHeightGet(int16_t character);
const char* CharHookNameGet(int16_t character, uint16_t variant, int16_t hook);
// The pair of eye texture names; null for a refused character.
const char* const* CharEyeNameGet(int16_t character, uint16_t variant);
void CharEyeMatSet(int16_t character);
void CharMotionSetEyes(int16_t character, int16_t motion);
uint32_t CharFlagsGet(int16_t character);
int32_t CharMotionMarkerCheck(int16_t character);
// The footstep kind of an overlay.
uint8_t CharStepKindGet(int32_t overlay);

// Motions.
int16_t CharMotionCreate(int16_t character, uint32_t number);
void CharMotionFree(int16_t character, int16_t motion);
void CharMotionFileIndexSet(int16_t character, int16_t motion, int16_t file);
void CharMotionFlagSet(int16_t character, int16_t file, int32_t on);
void CharMotionFlagSet2(int16_t character, uint16_t file, int32_t on);
void CharMotionSet(int16_t character, int16_t motion, float start, float blend, uint32_t attr);
void CharMotionTimeSet(int16_t character, float time);
float CharMotionTimeGet(int16_t character);
float CharMotionLengthGet(int16_t character);
int32_t CharMotionEndCheck(int16_t character);
int16_t CharMotionShiftIDGet(int16_t character);
float CharMotionShiftTimeGet(int16_t character);
void CharMotionSpeedSet(int16_t character, float speed);
void CharMotionStartEndSet(int16_t character, float start, float end);

// Record setters.
void CharVoiceVolSet(int16_t character, int16_t volume);
void CharVoicePanSet(int16_t character, int16_t pan);
void CharVoice3DSet(int16_t character, int32_t on);
void CharStepSoundSet(int16_t character, uint8_t kind);
void CharDustEnable(int16_t index, int32_t on);

// Effect particles.
void CharEffectCreate(uint8_t type);
int16_t CharEffectSpawn(uint16_t type, uint16_t mask, float x, float y, float z, float size,
                        CharEffTemplate* tmpl);
void CharEffectParticleUpdate(KY3DMODEL* model, Ky3DParticleWork* work, Mtx34 mtx);
void CharEffectLayerSet(uint16_t layer);
void CharDustSpawn(int16_t model, float x, float y, float z, float size);
void CharTrailSpawn(int16_t model, float x, float y, float z, float size);
void CharBodyPuffSpawn(int16_t model, float x, float y, float z);
void CharModelPopSpawn(int16_t model, float x, float y, float z, float height);
void CharHeadPopSpawn(int16_t character, float height);
void CharDustRing(int16_t character, const float* pos);
void CharDustRingStep(int16_t character, const float* pos);
void CharDustRing2(int16_t character, const float* pos);
void CharHeadSparkBurst(int16_t character, float rise, float slope);
void CharSparkBurst(uint16_t mask, const float* pos, const float* dir, float scale);
void CharPuffRing(uint16_t mask, float scale, const float* pos);
void CharEffectBurst(uint16_t mask, const float* pos, float scale);
void CharEffectBurstUnit(uint16_t mask, const float* pos);
int32_t CharFlashRing(uint16_t mask, const float* pos);
void CharHandSparkle(int16_t character);
void CharShoeSparkle(int16_t character);
void CharSparkleRing(uint16_t mask, const float* pos, const float* rot);
void CharSparkleSpiral(uint16_t mask, const float* pos, const float* rot);

// The character process, motion events and voices.
void CharProcess(void);
void CharMotionEvent(int16_t character, int16_t model, int16_t file, uint8_t flags, int16_t frame,
                     Vec3* trail);
int32_t CharVoicePlay(int16_t character, int16_t sound, uint8_t flags);
void CharStepSoundPlay(int16_t character, int16_t base, uint8_t flags);
void CharMotionVoicePlay(int16_t character, uint8_t flags);
void CharWinLoseVoicePlay(int16_t character, int32_t motion, int16_t voice);
int32_t CharWinLoseVoiceFrameGet(int16_t character, int16_t file);
void CharGroupVoicePlay(int16_t first, int16_t second, int16_t third, int16_t fourth);

// Hook drop, model dust follower and shared light.
void CharHookDrop(int16_t character, const char* name);
KYPROCESS* CharModelDustCreate(int16_t model, int16_t motion, int16_t kind, int16_t slot);
KYPROCESS* CharModelDustCreateDefault(int16_t model, int16_t motion, int16_t kind);
int16_t CharLightCreate(const Vec3* pos, const Vec3* dir, const uint8_t* color);
int16_t CharLightCreateF(float px, float py, float pz, float dx, float dy, float dz, uint8_t r,
                         uint8_t g, uint8_t b);
void CharLightSpotSet(int16_t func, float angle);
void CharLightInfiniteSet(void);
void CharLightPointSet(int16_t func, float distance, float brightness);
void CharLightColorSet(uint8_t r, uint8_t g, uint8_t b, uint8_t a);
void CharLightPosDirSet(const float* pos, const float* dir);
void CharLightPosDirSetF(float x, float y, float z, float dx, float dy, float dz);
void CharLightStaticSet(int32_t on);
}

// The menu modules' shared helpers: four message windows with a current and a help slot
// and a voice cue for them, a smoothed camera object with two lights, a table-driven
// sprite set-up, interpolation helpers, a model mover, showing and hiding, and the waits.
// Each module owns one record; the window, camera, light, sprite, mover and sound
// helpers act on the record of the module that runs (`ModHelperStart`).
#pragma once

#include "graphics/gx_front/gxmath.h"
#include "src/game/anm_native.h"
#include "src/game/objman.h"

#include <cstdint>

extern "C" {
enum { MOD_WIN_NUM = 4, MOD_VOICE_NUM = 16 };

// One sprite of a module's sprite table.
struct MODSPRROW {
    int16_t grp;    // into the module's group array
    int16_t member; // in the group
    int16_t anim;   // into the module's animation array
    int16_t pri;
    uint16_t bank;
    float x, y;
    float sx, sy;
    float zrot;
    uint32_t data; // the animation's data number
    int16_t count; // members of the group
};

struct MODHELPER {
    int16_t win[MOD_WIN_NUM];
    int16_t curWin; // -1 none
    uint32_t curMes; // 0xFFFFFFFF none
    int16_t helpWin;
    uint32_t helpMes;
    int32_t voiceMes; // the last voiced message, -1 none
    Vec3 eye, eyeGoal, at, atGoal;
    OMOBJECT* camObj;
    int16_t light[2];
    // The module's sprite table and what ModSprInit made of it.
    const MODSPRROW* sprRow;
    int16_t sprRowNum;
    KYANM** sprAnim;
    int16_t* sprGrp;
    int16_t* sprId;
    KYPROCESS* objMan;
};

// The voice of cue c is ModVoiceTbl[c - 1]: the left speaker's 0..6, the right's 8..14.
extern const int32_t ModVoiceTbl[MOD_VOICE_NUM];
// The record of the module that runs.
extern MODHELPER* ModHelperCur;

// Makes the record the current one, with its window slots and voiced message empty.
void ModHelperStart(MODHELPER* rec, KYPROCESS* objMan);

// Windows (indices 0..3; 0 shows and hides at once).
void ModWinInit(void);
void ModWinKill(void);
void ModWinOpen(int16_t index);
void ModWinClose(int16_t index);
void ModWinWait(int16_t index);
int16_t ModWinChoice(int16_t index, int16_t mode);
void ModWinMesSet(int16_t index, uint32_t mes, int32_t speed);
int32_t ModWinSwitch(int16_t index);
void ModWinCurClose(void);
void ModWinCurWait(void);
int16_t ModWinCurChoice(int16_t mode);
void ModWinCurMes(int16_t index, uint32_t mes, int32_t speed);
void ModWinHelpMes(uint32_t mes);
void ModWinHelpClose(void);
// The windows' cue callback (control code 26, cue).
void ModVoiceCueFunc(int16_t window, uint32_t mes, uint8_t cue);

// Camera 1 and its smoothing object, the two global lights.
void ModCameraInit(void);
void ModCameraObjFunc(OMOBJECT* object);
void ModCameraKill(void);
void ModLightInit(void);
void ModLightKill(void);

// Sprites.
void ModSprInit(void);
void ModSprGrpAttrSet(int16_t grp, uint16_t bits);
void ModSprGrpAttrReset(int16_t grp, uint16_t bits);

// Interpolation: t a frame counter, T the duration.
float ModLerp(float a, float b, float t, float T);
float ModEaseSin(float a, float b, float t, float T);
float ModWaveSin(float a, float b, float t, float T);
float ModHumpSin(float a, float b, float t, float T);
float ModApproach(float cur, float goal, float k);
void ModApproachV(Vec3* cur, const Vec3* goal, float k);
float ModApproachRaw(float cur, float goal, float k);
float ModBezier2(float p0, float p1, float p2, float t);
void ModBezier2V(const Vec3* p0, const Vec3* p1, const Vec3* p2, float t, Vec3* out);

// Shows or hides a model (a negative id is no model: nothing happens) or a sprite.
void ModModelShow(int16_t model, bool on);
void ModSprShow(int16_t grp, int16_t member, bool on);

// The running process waits `frames` frames, or until the wipe has ended.
void ModFrameWait(int32_t frames);
void ModWipeWait(void);

// Moves a model from `from` to `to` by t/T and turns its yaw toward the move.
void ModModelMoveTo(int16_t model, const Vec3* from, const Vec3* to, float t, float T);
// Plays an effect panned by the model's screen x (model -1: unpanned); volume -1 keeps
// the default volume. The play handle.
int32_t ModSePlayAt(int16_t model, int32_t effect, int16_t spread, int16_t volume);
// The pan of a screen x: 64 + spread (x - 288) / 288, within 64 +- spread.
int32_t ModPanOf(float screenX, int16_t spread);
}

// The game's own sound layer over the sound manager: effects with the game's default
// volume and pan, delayed and per-character effects, streams with restarts and volume
// fades run by game processes, the scene's sound groups chosen by overlay number.
#pragma once

#include "sound/vrx.h"

#include <cstdint>

extern "C" {
enum { KYAUD_VOL_STD = 127, KYAUD_PAN_STD = 64, KYAUD_SEND_NONE = 255 };

// One row of the scene sound table.
struct KYAUDSNDGRP {
    int16_t overlay;
    int16_t group;    // -1 keeps the current groups
    int16_t extraGrp; // -1 none
    int16_t zero;
    int32_t auxA;
    int32_t auxB;
    uint8_t sendA;
    uint8_t sendB;
};
enum { KYAUD_SNDGRP_ROWS = 121 };
// The rows, then the terminator.
extern const KYAUDSNDGRP KyAudSndGrpTbl[KYAUD_SNDGRP_ROWS + 1];
// The three character effect tables, indexed by character 0..13.
extern const int16_t KyAudCharSeTbl[3][16];

extern int16_t KyAudGrpCur;
extern int32_t KyAudAuxA, KyAudAuxB;
extern uint8_t KyAudSendA, KyAudSendB;
extern uint8_t KyAudStreamVol[VRX_STREAM_CHANS];
// Music and streams off (a debug menu's switch).
extern int32_t KyAudMusOff;
// Added to the listener's distance, speed, start, front and back distances.
extern float KyAudListenerOfs[5];

// Set by the minigame pause; the overlay kill and the object manager's start clear it.
extern int16_t KyAudSndOff;

void KyAudInit(void);

int32_t KyAudSePlay(int32_t id);
int32_t KyAudSePlayVolPan(int32_t id, uint8_t vol, uint8_t pan);
int32_t KyAudSePlayVol(int32_t id, uint8_t vol);
int32_t KyAudSePlayPan(int32_t id, uint8_t pan);
int32_t KyAudSePlayPos(int32_t id, const float* pos);
void KyAudSePlayDelay(int32_t id, int16_t frames);
void KyAudSePlayVolPanDelay(int32_t id, uint8_t vol, uint8_t pan, int16_t frames);
void KyAudSePlayVolDelay(int32_t id, uint8_t vol, int16_t frames);
void KyAudSePlayPanDelay(int32_t id, uint8_t pan, int16_t frames);

void KyAudSeStop(int32_t handle);
void KyAudSeFadeOut(int32_t handle, int32_t speed);
void KyAudSePanSet(int32_t handle, uint8_t pan);
void KyAudSeVolSet(int32_t handle, uint8_t vol);
void KyAudSePitchSet(int32_t handle, int16_t pitch);
void KyAudSePosSet(int32_t handle, const float* pos);
void KyAudSePauseAll(int32_t pause);
int32_t KyAudSeStateGet(int32_t handle);

void KyAudAllStopNow(void);
void KyAudAllStop(int32_t speed);
void KyAudMusFadeOutAll(int32_t speed);
void KyAudMusAllStopNow(void);
// Every music track and every stream, at once (effects go on).
void KyAudMusicAllStop(void);
void KyAudSeAllStopNow(void);
void KyAudStreamAllStopNow(void);
void KyAudStreamAllStop(int32_t speed);

int32_t KyAudStreamPlay(int16_t id, int16_t channel);
int32_t KyAudStreamPlayMain(int16_t id);
int32_t KyAudStreamPlayMainAlt(int16_t id);
int32_t KyAudStreamPlaySub(int16_t id);
void KyAudStreamStop(int32_t channel);
void KyAudStreamFadeOut(int32_t channel, int32_t speed);
void KyAudStreamPauseFast(int16_t channel, int32_t flag);
void KyAudStreamPause(int16_t channel, int32_t flag, int32_t speed);
void KyAudStreamPauseAll(int32_t flag);
int32_t KyAudStreamStateGet(int32_t channel);
void KyAudStreamVolSet(int32_t channel, uint8_t vol, uint32_t ms);
void KyAudStreamVolLRSet(uint8_t vol);
void KyAudStreamPlayStateOff(void);
void KyAudStreamPlayStateOn(void);

int32_t KyAudMusPlay(int16_t id);
void KyAudMusStop(int32_t slot);
void KyAudMusStopAlways(int32_t slot, int32_t speed);
void KyAudMusPauseAll(int32_t pause);
int32_t KyAudMusMidiCtrlGet(int32_t slot, int8_t a, int8_t b);

void KyAudListenerSet(const float* pos, const float* dir, float dist, float speed, float start,
                      float front, float back);
void KyAudListenerSetDist(const float* pos, const float* dir, float dist, float speed);
void KyAudListenerUpdate(void);
void KyAudListenerKill(void);

void KyAudSndGrpSetSet(int16_t overlay);
void KyAudSndGrpSet(int16_t group);
void KyAudSndGrpAdd(int16_t group);
void KyAudCommonGrpSet(int16_t group, int32_t flag);
void KyAudAuxSet(int32_t a, int32_t b);
void KyAudAuxSendSet(uint8_t a, uint8_t b);

int32_t KyAudCharSePlay(int16_t character, int16_t id, uint8_t vol, uint8_t pan);
int32_t KyAudCharSePlayStd(int16_t character, int16_t id);
int32_t KyAudCharSePlayVol(int16_t character, int16_t id, uint8_t vol);
int32_t KyAudCharSePlayPan(int16_t character, int16_t id, uint8_t pan);
int32_t KyAudPlayerSePlay(int16_t player, int16_t id);
int32_t KyAudCharSePlayPos(int16_t character, int16_t id, const float* pos);
int32_t KyAudPlayerSePlayPos(int16_t player, int16_t id, const float* pos);
void KyAudCharSeStop(int16_t character, int16_t id);
void KyAudPlayerSeStop(int16_t player, int16_t id);
void KyAudCharSePlayDelay(int16_t character, int16_t id, uint8_t vol, uint8_t pan, int16_t frames);
void KyAudCharSePlayDelayStd(int16_t character, int16_t id, int16_t frames);
void KyAudCharSePlayDelayVol(int16_t character, int16_t id, uint8_t vol, int16_t frames);
void KyAudCharSePlayDelayPan(int16_t character, int16_t id, uint8_t pan, int16_t frames);

int32_t KyAudZeroGet(void);
void KyAudNop(void);
}

// Shared by the layer's files.
// Rule S: the layer is switched off. Rule W: also in the second half of a wipe-out.
bool kyaud_off(void);
bool kyaud_off_or_wiping_out(void);
// vrxSePlay with the layer's error line on a negative result.
int32_t kyaud_se_start(int32_t id, const vrxSeParam* param);
// Plays at once (a delay of 0) or from a delay process.
void kyaud_se_delay(int32_t id, const vrxSeParam* param, int16_t frames);
// Milliseconds between two OS ticks.
uint32_t kyaud_ms_since(int64_t start_tick);
// Stops music and effects of non-base groups and polls up to 500 ms for them to end;
// answers whether the poll timed out, with the two counts.
bool kyaud_stop_for_group_change(int32_t* mus, int32_t* se);

// Board sound and music: delayed and panned effects, tracked effects held with the
// board's sound hold, two music slots with their watchers, music changes and the host's
// voice lines.
#pragma once

#include "graphics/gx_front/gxmath.h"
#include "runtime/memory/process.h"

#include <cstdint>

enum { TQ_SE_QUEUE_MAX = 32, TQ_SE_TRACK_MAX = 16, TQ_MUSIC_SLOTS = 2 };

struct tqMusicSlot {
    int32_t channel; // -1: empty
    int16_t musicId;
    int16_t volume;
    int16_t endGrace;
    int16_t fadeCnt;
    int16_t pauseCnt;
    int16_t paused;
    int16_t fading;
    KYPROCESS* watcher;
};

extern "C" {
void tqAudioInit(void);
void tqAudioKill(void);

void tqSeDelaySet(int32_t frames);
int32_t tqSePlay(int32_t id);
int32_t tqSePlayPos(int32_t id, const Vec3* pos);
int32_t tqSePlay3D(int32_t id, const Vec3* pos);
int32_t tqVoicePlay(int32_t type);
int32_t tqSePanGet(const Vec3* pos);
void tqSeStop(int32_t handle);
void tqSeParamSet(int32_t handle, int32_t volume);
void tqSePanSet(int32_t handle, int32_t pan);
void tqSePanSetPos(int32_t handle, const Vec3* pos);
void tqSeStopAll(int32_t ms);

int32_t tqSeTrackPlayEx(int32_t id, int32_t allowDup);
int32_t tqSeTrackPlay(int32_t id);
int32_t tqSeTrackPlayPosEx(int32_t id, const Vec3* pos, int32_t allowDup);
int32_t tqSeTrackPlayPos(int32_t id, const Vec3* pos);
void tqSeTrackVolSet(int32_t handle, int32_t volume);
void tqSeTrackPosSet(int32_t handle, const Vec3* pos);
void tqSeTrackWaitPosSet(int32_t id, const Vec3* pos);
void tqSeTrackHandleOutSet(int32_t id, int32_t* out);
void tqSeTrackStop(int32_t handle);
void tqSeTrackStopAll(void);

void tqMusicPlay(int32_t slot, int32_t musicId, int32_t volume);
void tqMusicPlayBoard(void);
int32_t tqMusicStatGet(int32_t slot);
int32_t tqMusicActive(int32_t slot);
int32_t tqMusicPaused(int32_t slot);
int32_t tqMusicEnding(int32_t slot);
int32_t tqMusicPauseBusy(int32_t slot);
void tqMusicPause(int32_t slot, int32_t flag, int32_t ms);
void tqMusicFadeOut(int32_t slot, uint16_t ms);
void tqMusicStop(int32_t slot);
void tqMusicStopNow(int32_t slot);
void tqMusicVolSet(int32_t slot, int32_t volume, uint16_t frames);
void tqMusicPauseAll(int32_t flag);
// The slot's record (null for a slot other than 0 and 1), for the board's views.
const tqMusicSlot* tqMusicSlotGet(int32_t slot);
// The track tqMusicPlayBoard chooses now.
int32_t tqMusicBoardTrackGet(void);

int32_t tqStreamPlay(int32_t id);
int32_t tqStreamStatGet(int32_t channel);
void tqStreamWaitEnd(int32_t channel);
int32_t tqStreamOverMusic(int32_t fadeSlot, int32_t startSlot, int32_t ms, int32_t unused,
                          int32_t musicId, int32_t pauseMode);
int32_t tqStreamOverMusicActive(void);
}

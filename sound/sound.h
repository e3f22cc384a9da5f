// The sound manager's calls that the frame boundary, the game and the live settings make.
#pragma once

#include <cstdint>

extern "C" {
// Frees the sample buffers of finished voices and streams, outside the audio callback.
void vrx_reap_finished(void);
// The sound manager's per-retrace service.
void vrx_tick(void);
// Starts the sound manager (bank and stream files, a sound-heap buffer).
void KyAudInit(void);
// Applies the effective sound-effect voice count to the running mixer.
void vrx_set_live_voice_limit(void);
// Master gain of the audio output stream, 0..1.
void audio_out_sdl_set_gain(float gain);
// The effect timeline switch.
int32_t vrx_timeline_enabled(void);
// Selects the sound groups of an overlay.
void KyAudSndGrpSetSet(int32_t overlay);
void KyAudSePauseAll(int32_t pause);
// Plays an effect at volume 127 and pan 64; 0 without playing while the overlay exit
// request is set or a wipe-out has passed its half.
int32_t KyAudSePlay(int32_t se);
void KyAudMusPauseAll(int32_t pause);
int32_t vrxStreamPauseAll(uint32_t pause, int32_t speed);
}

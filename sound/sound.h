// The sound manager's calls that the frame boundary, the game and the live settings make.
#pragma once

#include <cstdint>

extern "C" {
// Frees the sample buffers of finished voices and streams, outside the audio callback.
void vrx_reap_finished(void);
// The tick output's mix of one tick's frames (nothing unless it is the output).
void audio_out_tick_mix(void);
// The sound manager's per-retrace service.
void vrx_tick(void);
// Applies the effective sound-effect voice count to the running mixer.
void vrx_set_live_voice_limit(void);
// Master gain of the audio output stream, 0..1.
void audio_out_sdl_set_gain(float gain);
// The effect timeline switch.
int32_t vrx_timeline_enabled(void);
int32_t vrxStreamPauseAll(uint32_t pause, int32_t speed);
}

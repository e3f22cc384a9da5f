// The sound manager's calls that the frame boundary and the game make.
#pragma once

extern "C" {
// Frees the sample buffers of finished voices and streams, outside the audio callback.
void vrx_reap_finished(void);
// The sound manager's per-retrace service.
void vrx_tick(void);
// Starts the sound manager (bank and stream files, a sound-heap buffer).
void KyAudInit(void);
}

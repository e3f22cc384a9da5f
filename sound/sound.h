// The sound manager's calls that the frame boundary makes.
#pragma once

extern "C" {
// Frees the sample buffers of finished voices and streams, outside the audio callback.
void vrx_reap_finished(void);
}

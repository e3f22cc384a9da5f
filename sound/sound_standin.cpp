// Stand-in for the sound manager until it is built: nothing plays, so nothing finishes,
// there is no mixer to limit and no stream to turn down.
#include "sound/sound.h"

extern "C" void vrx_reap_finished(void) {}
extern "C" void vrx_tick(void) {}
extern "C" void KyAudInit(void) {}
extern "C" void vrx_set_live_voice_limit(void) {}
extern "C" void audio_out_sdl_set_gain(float) {}
extern "C" void KyAudSndGrpSetSet(int32_t) {}
extern "C" void KyAudSePauseAll(int32_t) {}
extern "C" void KyAudMusPauseAll(int32_t) {}
extern "C" void vrxStreamPauseAll(int32_t, int32_t) {}

// The reaper: frees the buffers of channels and voices the mixer ended, on the game
// thread, outside the audio lock.
#include "sound/vrx.h"

extern "C" void vrx_reap_finished(void) {
    if (vrx_initialised != 1 || __atomic_exchange_n(&vrx_reap_pending, 0, __ATOMIC_ACQ_REL) == 0)
        return;
    vrx_free_list list{}; // 8 channels and 32 voices fit its 41 places
    vrx_audio_lock_enter();
    for (int32_t c = 0; c < vrx_chan_max && c < VRX_STREAM_CHANS; ++c) {
        vrx_stream_chan& ch = vrx_stream_chans[c];
        if (ch.active == 0 && ch.pcm) {
            vrx_free_list_add(&list, ch.pcm);
            ch.pcm = nullptr;
        }
    }
    for (vrx_voice& v : vrx_voices) {
        if (v.active == 0 && v.pcm) {
            vrx_free_list_add(&list, v.pcm);
            v.pcm = nullptr;
        }
    }
    vrx_audio_lock_leave();
    vrx_free_list_release(&list);
}

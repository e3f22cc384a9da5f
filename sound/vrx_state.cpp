// The sound manager's shared state: the two locks (created once, never destroyed, so
// the audio thread can never meet a torn-down lock at exit), the master volumes, the
// stream channels and the voice table.
#include "sound/vrx.h"

#include "runtime/config/enhancements.h"
#include "runtime/frame/run_state.h"

#include <cstdlib>
#include <cstring>

namespace {
// How deep the calling thread holds the audio lock (it is recursive).
thread_local int t_audio_lock_depth;
thread_local int64_t t_audio_lock_since;
} // namespace

extern "C" {
host_mutex_t vrx_audio_lock;
host_mutex_t vrx_bank_lock;
uint8_t vrx_initialised;
int32_t vrx_chan_max = 4;
int32_t vrx_stream_master_vol = 127;
int32_t vrx_se_master_vol = 127;
uint8_t vrx_first_play_started;
uint8_t vrx_output_muted;
int32_t vrx_reap_pending;
uint32_t vrx_live_voice_limit;
int32_t vrx_handle_counter = 1;
vrx_stream_chan vrx_stream_chans[VRX_STREAM_CHANS];
vrx_voice vrx_voices[VRX_VOICES];

vrx_free_observer_fn vrx_free_observer;

int32_t vrx_audio_lock_timing;
int64_t vrx_audio_lock_longest_ns;

void vrx_audio_lock_enter(void) {
    host_mutex_lock(&vrx_audio_lock);
    if (++t_audio_lock_depth == 1 && vrx_audio_lock_timing)
        t_audio_lock_since = host_monotonic_ns();
}

void vrx_audio_lock_leave(void) {
    if (--t_audio_lock_depth == 0 && vrx_audio_lock_timing) {
        const int64_t held = host_monotonic_ns() - t_audio_lock_since;
        if (held > vrx_audio_lock_longest_ns)
            vrx_audio_lock_longest_ns = held;
    }
    host_mutex_unlock(&vrx_audio_lock);
}

bool vrx_audio_lock_held_here(void) {
    return t_audio_lock_depth > 0;
}

void vrx_pcm_free(void* p) {
    if (!p)
        return;
    if (vrx_free_observer)
        vrx_free_observer(p);
    free(p);
}

int64_t vrx_current_tick(void) {
    return static_cast<int32_t>(jbx_tick_count);
}

uint32_t vrx_voice_limit_setting(void) {
    return jbx_enh_sfx_voices() == 32 ? 32u : 16u;
}

uint32_t vrx_live_voice_limit_latch(void) {
    if (vrx_live_voice_limit == 0)
        vrx_live_voice_limit = vrx_voice_limit_setting();
    return vrx_live_voice_limit;
}

void vrx_free_list_add(vrx_free_list* list, void* p) {
    if (!p)
        return;
    if (list->count < VRX_FREE_LIST_MAX)
        list->ptr[list->count++] = p;
}

void vrx_free_list_release(vrx_free_list* list) {
    for (int32_t i = 0; i < list->count; ++i)
        vrx_pcm_free(list->ptr[i]);
    list->count = 0;
}

float vrx_fade_step(int32_t speed) {
    uint64_t divisor = static_cast<uint64_t>(speed) * 32u;
    if (speed >= 0x8000000 || divisor > 4294967295u)
        divisor = 4294967295u;
    return 1.0f / static_cast<float>(divisor);
}
}

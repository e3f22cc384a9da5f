// The sound controls: stop, pause, resume, parameters, state and master volumes of
// streams and effects, each under the audio lock; what they arm, the mixer completes.
#include "sound/vrx.h"

#include <cstdio>

namespace {

// Stops one record at once or arms its fade to stop; a buffer taken out joins the list.
template <typename R>
void stop_record(R& r, int32_t speed, bool require_active, vrx_free_list* list) {
    if (speed <= 0 || !r.pcm || (require_active && !r.active)) {
        r.active = 0;
        r.fade_step = 0.0f;
        r.fade_mode = 0;
        vrx_free_list_add(list, r.pcm);
        r.pcm = nullptr;
        return;
    }
    r.paused = 0;
    r.fade_mode = 2;
    r.fade_step = -vrx_fade_step(speed);
}

template <typename R> void pause_record(R& r, uint32_t pause, int32_t speed) {
    if (speed <= 0) {
        r.paused = pause ? 1 : 0;
        r.fade_gain = pause ? 0.0f : 1.0f;
        r.fade_step = 0.0f;
        r.fade_mode = 0;
        return;
    }
    r.paused = 0;
    r.fade_mode = pause ? 1 : 3;
    r.fade_step = pause ? -vrx_fade_step(speed) : vrx_fade_step(speed);
}

vrx_voice* find_voice(int32_t handle) {
    const uint32_t limit = vrx_live_voice_limit_latch();
    for (uint32_t i = 0; i < limit && i < VRX_VOICES; ++i)
        if (vrx_voices[i].active && vrx_voices[i].handle == handle)
            return &vrx_voices[i];
    return nullptr;
}

bool chan_ok(int32_t c) {
    return c >= 0 && c < vrx_chan_max;
}

} // namespace

extern "C" void vrxStreamStopAll(int32_t speed) {
    printf("[AUDIO] vrxStreamStopAll(speed=%d)\n", speed);
    vrx_free_list list{};
    vrx_audio_lock_enter();
    for (int32_t c = 0; c < vrx_chan_max; ++c)
        stop_record(vrx_stream_chans[c], speed, true, &list);
    vrx_audio_lock_leave();
    vrx_free_list_release(&list);
}

extern "C" int32_t vrxStreamPause(int32_t channel, uint32_t pause, int32_t speed) {
    printf("[AUDIO] vrxStreamPause(streamNo=%d, pause=%d, speed=%d)\n", channel, pause, speed);
    if (!chan_ok(channel))
        return VRX_ERR_CHAN_RANGE;
    vrx_audio_lock_enter();
    if (vrx_stream_chans[channel].active)
        pause_record(vrx_stream_chans[channel], pause, speed);
    vrx_audio_lock_leave();
    return 0;
}

extern "C" int32_t vrxStreamPauseAll(uint32_t pause, int32_t speed) {
    printf("[AUDIO] vrxStreamPauseAll(pause=%d, speed=%d)\n", pause, speed);
    vrx_audio_lock_enter();
    for (int32_t c = 0; c < vrx_chan_max; ++c)
        if (vrx_stream_chans[c].active)
            pause_record(vrx_stream_chans[c], pause, speed);
    vrx_audio_lock_leave();
    return 0;
}

extern "C" int32_t vrxStreamSetParam(int32_t channel, const vrxStreamParam* param) {
    printf("[AUDIO] vrxStreamSetParam(streamNo=%d, flag=%#x%s)\n", channel,
           param ? param->flags : 0u, param ? "" : " (param=NULL)");
    if (!chan_ok(channel))
        return VRX_ERR_CHAN_RANGE;
    if (!param)
        return 0;
    vrx_audio_lock_enter();
    if (param->flags & 0x1)
        vrx_stream_chans[channel].vol = vrx_param_volume(param->volume);
    vrx_audio_lock_leave();
    return 0;
}

extern "C" int32_t vrxStreamGetState(int32_t channel) {
    if (!chan_ok(channel))
        return VRX_ERR_CHAN_RANGE;
    vrx_audio_lock_enter();
    const vrx_stream_chan& c = vrx_stream_chans[channel];
    const int32_t state = !c.active                                          ? 0
                          : c.fade_mode == 3                                 ? 4
                          : c.fade_mode == 1 || c.fade_mode == 2 || c.paused ? 3
                                                                             : 2;
    vrx_audio_lock_leave();
    return state;
}

extern "C" void vrxStreamSetMasterVolume(uint32_t volume) {
    printf("[AUDIO] vrxStreamSetMasterVolume(%d)\n", volume);
    vrx_audio_lock_enter();
    vrx_stream_master_vol = static_cast<int32_t>(volume & 0x7F);
    vrx_audio_lock_leave();
}

extern "C" int32_t vrxSeStop(int32_t handle, int32_t speed) {
    printf("[AUDIO] vrxSeStop(seNo=%d, speed=%d)\n", handle, speed);
    vrx_free_list list{};
    vrx_audio_lock_enter();
    vrx_voice* v = find_voice(handle);
    int32_t se_id = 0;
    int64_t age = 0;
    uint32_t wraps = 0;
    if (v) {
        se_id = v->se_id;
        age = vrx_current_tick() - v->start_tick;
        wraps = v->wraps;
        stop_record(*v, speed, false, &list);
    }
    vrx_audio_lock_leave();
    vrx_free_list_release(&list);
    if (vrx_timeline_enabled()) {
        const unsigned long long tick = static_cast<unsigned long long>(vrx_current_tick());
        if (v)
            printf("[SETL] stop tick=%llu seNo=%d seId=%d HIT age=%llu ticks wraps=%u speed=%d\n",
                   tick, handle, se_id, static_cast<unsigned long long>(age), wraps, speed);
        else
            printf("[SETL] stop tick=%llu seNo=%d MISS (handle already gone)\n", tick, handle);
        fflush(stdout);
    }
    return v ? 0 : VRX_ERR_HANDLE_GONE;
}

extern "C" void vrxSeStopAll(uint32_t check_grp, int32_t speed) {
    printf("[AUDIO] vrxSeStopAll(checkGrp=%d, speed=%d)\n", check_grp, speed);
    uint16_t spared[VRX_GROUP_SLOTS];
    int32_t nspared = 0;
    if (check_grp) {
        host_mutex_lock(&vrx_bank_lock);
        for (const vrx_group_slot& s : vrx_group_slots)
            if (s.in_use && s.base)
                spared[nspared++] = s.gid;
        host_mutex_unlock(&vrx_bank_lock);
    }
    vrx_free_list list{};
    vrx_audio_lock_enter();
    const uint32_t limit = vrx_live_voice_limit_latch();
    for (uint32_t i = 0; i < limit && i < VRX_VOICES; ++i) {
        vrx_voice& v = vrx_voices[i];
        bool keep = false;
        for (int32_t k = 0; k < nspared; ++k)
            keep = keep || v.gid == spared[k];
        if (!keep)
            stop_record(v, speed, false, &list);
    }
    vrx_audio_lock_leave();
    vrx_free_list_release(&list);
}

extern "C" int32_t vrxSeGetState(int32_t handle) {
    vrx_audio_lock_enter();
    const vrx_voice* v = find_voice(handle);
    const int32_t state = !v                                                    ? 0
                          : v->fade_mode == 3                                   ? 3
                          : v->fade_mode == 1 || v->fade_mode == 2 || v->paused ? 2
                                                                                : 1;
    vrx_audio_lock_leave();
    return state;
}

extern "C" int32_t vrxSePause(int32_t handle, uint32_t pause, int32_t speed) {
    printf("[AUDIO] vrxSePause(seNo=%d, pause=%d, speed=%d)\n", handle, pause, speed);
    vrx_audio_lock_enter();
    vrx_voice* v = find_voice(handle);
    if (v)
        pause_record(*v, pause, speed);
    vrx_audio_lock_leave();
    return v ? 0 : VRX_ERR_HANDLE_GONE;
}

extern "C" int32_t vrxSePauseAll(uint32_t pause, int32_t speed) {
    printf("[AUDIO] vrxSePauseAll(pause=%d, speed=%d)\n", pause, speed);
    vrx_audio_lock_enter();
    const uint32_t limit = vrx_live_voice_limit_latch();
    for (uint32_t i = 0; i < limit && i < VRX_VOICES; ++i)
        if (vrx_voices[i].active)
            pause_record(vrx_voices[i], pause, speed);
    vrx_audio_lock_leave();
    return 0;
}

extern "C" int32_t vrxSeSetParam(int32_t handle, const vrxSeParam* param) {
    printf("[AUDIO] vrxSeSetParam(seNo=%d, flag=%#x%s)\n", handle, param ? param->flags : 0u,
           param ? "" : " (param=NULL)");
    if (!param)
        return 0;
    vrx_audio_lock_enter();
    vrx_voice* v = find_voice(handle);
    if (v) {
        if (param->flags & 0x1)
            v->vol = vrx_param_volume(param->volume);
        if (param->flags & 0x2) {
            const int32_t pan = param->pan < 0 ? 0 : param->pan;
            v->gain_l = static_cast<float>(127 - pan) / 127.0f;
            v->gain_r = static_cast<float>(pan) / 127.0f;
            v->pan = pan;
        }
    }
    vrx_audio_lock_leave();
    return v ? 0 : VRX_ERR_HANDLE_GONE;
}

extern "C" void vrxSeSetMasterVolume(uint32_t volume) {
    printf("[AUDIO] vrxSeSetMasterVolume(%d)\n", volume);
    vrx_audio_lock_enter();
    vrx_se_master_vol = static_cast<int32_t>(volume & 0x7F);
    vrx_audio_lock_leave();
}

extern "C" uint32_t AIGetDMAStartAddr(void) {
    printf("[AUDIO] AIGetDMAStartAddr() -- THP path, unreachable on this port's boot-to-menu scope "
           "(see src/null/shims_manual's THPInit)\n");
    return 0;
}

extern "C" void AIInitDMA(uint32_t start_addr, uint32_t length) {
    printf("[AUDIO] AIInitDMA(start_addr=%#x, length=%u) -- THP path, unreachable on this port's "
           "boot-to-menu scope\n",
           start_addr, length);
}

extern "C" void* AIRegisterDMACallback(void* callback) {
    printf("[AUDIO] AIRegisterDMACallback(%p) -- THP path, unreachable on this port's "
           "boot-to-menu scope\n",
           callback);
    return nullptr;
}

extern "C" void AIStartDMA(void) {
    printf("[AUDIO] AIStartDMA() -- THP path, unreachable on this port's boot-to-menu scope\n");
}

extern "C" void AISetStreamPlayState(uint32_t state) {
    printf("[AUDIO] AISetStreamPlayState(%u)\n", state);
}

extern "C" void AISetStreamVolLeft(uint8_t volume) {
    printf("[AUDIO] AISetStreamVolLeft(%u)\n", volume);
}

extern "C" void AISetStreamVolRight(uint8_t volume) {
    printf("[AUDIO] AISetStreamVolRight(%u)\n", volume);
}

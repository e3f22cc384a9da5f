// The per-frame audio service: the reaper's call, the effect timeline that follows every
// voice from start to end, the statistics snapshot and the test-only stress threads.
#include "sound/audio_service.h"
#include "sound/sound.h"
#include "sound/vrx.h"

#include "features/features.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

enum { LEVER_AUDIOTIMELINE = 3 };

// Read once at first use.
int8_t g_timeline_env = -1;

// What the previous vrx_tick saw in each voice slot.
struct seen_voice {
    int32_t handle; // 0: nothing was playing
    int32_t se_id;
    uint32_t wraps;
    int64_t start_tick;
};
seen_voice g_seen[VRX_VOICES];

int32_t g_group_ids[8];
int32_t g_group_count;

void stream_loop(void* arg) {
    const int32_t id = static_cast<int32_t>(reinterpret_cast<intptr_t>(arg));
    for (;;) {
        const int32_t chan = vrxStreamPlay(id, nullptr);
        host_sleep_ns(150 * 1000000ll);
        if (chan >= 0)
            vrxStreamStop(chan, 60);
        host_sleep_ns(150 * 1000000ll);
    }
}

void se_loop(void* arg) {
    const int32_t id = static_cast<int32_t>(reinterpret_cast<intptr_t>(arg));
    for (;;) {
        const int32_t h = vrxSePlay(id, nullptr);
        host_sleep_ns(150 * 1000000ll);
        if (h > 0)
            vrxSeStop(h, 60);
        host_sleep_ns(150 * 1000000ll);
    }
}

void group_loop(void*) {
    static char staging[32];
    for (;;) {
        for (int32_t i = 0; i < g_group_count; ++i) {
            vrxSysLoadGroup(g_group_ids[i], staging, 0);
            host_sleep_ns(75 * 1000000ll);
            vrxSysDelGroupAll();
            host_sleep_ns(75 * 1000000ll);
        }
    }
}

const char* env_text(const char* name) {
    const char* v = getenv(name);
    return v && *v ? v : nullptr;
}

void start_thread(const char* name, host_thread_fn fn, void* arg) {
    const int rc = host_thread_start(fn, arg);
    if (rc != 0)
        fprintf(stderr, "[AUDIO] %s: failed to start the stress thread (GetLastError=%lu)\n", name,
                static_cast<unsigned long>(rc));
}

} // namespace

extern "C" int32_t vrx_timeline_enabled(void) {
    if (g_timeline_env < 0) {
        const char* v = env_text("JBX_AUDIO_TIMELINE");
        g_timeline_env = v && v[0] != '0' ? 1 : 0;
    }
    return static_cast<int32_t>(jbx_lever_value(LEVER_AUDIOTIMELINE, g_timeline_env));
}

extern "C" void vrx_tick(void) {
    vrx_reap_finished();
    if (!vrx_timeline_enabled() || !vrx_initialised)
        return;
    struct now_voice {
        int32_t active, handle, se_id, loop;
        uint32_t wraps;
        int64_t start_tick;
        bool first_wrap;
    } now[VRX_VOICES];
    vrx_audio_lock_enter();
    const uint32_t limit = vrx_live_voice_limit_latch();
    for (uint32_t i = 0; i < limit && i < VRX_VOICES; ++i) {
        vrx_voice& v = vrx_voices[i];
        now[i] = {v.active, v.handle, v.se_id, v.loop, v.wraps, v.start_tick, false};
        if (v.active && v.wraps > 0 && !v.wrap_logged) {
            v.wrap_logged = 1;
            now[i].first_wrap = true;
        }
    }
    vrx_audio_lock_leave();
    const int64_t tick = vrx_current_tick();
    for (uint32_t i = 0; i < limit && i < VRX_VOICES; ++i) {
        const now_voice& n = now[i];
        seen_voice& was = g_seen[i];
        if (was.handle != 0 && (!n.active || n.handle != was.handle))
            printf("[SETL] end  tick=%llu slot=%d seNo=%d seId=%d age=%llu ticks wraps=%u\n",
                   static_cast<unsigned long long>(tick), i, was.handle, was.se_id,
                   static_cast<unsigned long long>(tick - was.start_tick), was.wraps);
        if (n.first_wrap)
            printf("[SETL] wrap tick=%llu slot=%d seNo=%d seId=%d FIRST mixer loop-wrap at "
                   "age=%llu ticks -- repeating with NO new vrxSePlay\n",
                   static_cast<unsigned long long>(tick), i, n.handle, n.se_id,
                   static_cast<unsigned long long>(tick - n.start_tick));
        if (n.active && n.loop && tick != n.start_tick && (tick - n.start_tick) % 120 == 0)
            printf("[SETL] hold tick=%llu slot=%d seNo=%d seId=%d STILL LOOPING age=%llu ticks "
                   "wraps=%u\n",
                   static_cast<unsigned long long>(tick), i, n.handle, n.se_id,
                   static_cast<unsigned long long>(tick - n.start_tick), n.wraps);
        was = {n.active ? n.handle : 0, n.se_id, n.wraps, n.start_tick};
    }
    fflush(stdout);
}

extern "C" void vrx_stats_snapshot(vrx_audio_stats* s) {
    if (!s)
        return;
    memset(s, 0, sizeof *s);
    s->voice_cap = static_cast<int32_t>(vrx_live_voice_limit_latch());
    s->chan_table = VRX_STREAM_CHANS;
    if (!vrx_initialised)
        return;
    vrx_audio_lock_enter();
    s->chan_max = vrx_chan_max;
    s->stream_master_vol = vrx_stream_master_vol;
    s->se_master_vol = vrx_se_master_vol;
    s->kg_release_events = vrx_kg_release_events;
    s->kg_released_voices = vrx_kg_released_voices;
    for (int32_t i = 0; i < s->voice_cap && i < VRX_VOICES; ++i) {
        const vrx_voice& v = vrx_voices[i];
        s->voices[i] = {v.active, v.handle, v.se_id, v.loop, v.key_group, v.wraps, v.start_tick};
        s->active_voices += v.active ? 1 : 0;
    }
    for (int32_t c = 0; c < VRX_STREAM_CHANS; ++c) {
        const vrx_stream_chan& ch = vrx_stream_chans[c];
        s->streams[c] = {ch.active,    ch.paused, ch.loop,     ch.stream_id,
                         ch.fade_mode, ch.vol,    ch.fade_gain};
        s->active_streams += ch.active ? 1 : 0;
    }
    vrx_audio_lock_leave();
}

extern "C" void vrx_stress_stream_start(void) {
    const char* v = env_text("JBX_AUDIO_LEAKTEST_STREAM");
    if (!v)
        return;
    const int32_t id = static_cast<int32_t>(strtol(v, nullptr, 10));
    printf("[AUDIO] JBX_AUDIO_LEAKTEST_STREAM=%d -- test-only: spawning a background open/close "
           "stress thread for leak-gate verification\n",
           id);
    start_thread("JBX_AUDIO_LEAKTEST_STREAM", stream_loop,
                 reinterpret_cast<void*>(static_cast<intptr_t>(id)));
}

extern "C" void vrx_stress_se_start(void) {
    const char* v = env_text("JBX_AUDIO_LEAKTEST_SE");
    if (!v)
        return;
    const int32_t id = static_cast<int32_t>(strtol(v, nullptr, 10));
    printf("[AUDIO] JBX_AUDIO_LEAKTEST_SE=%d -- test-only: spawning a background open/close "
           "stress thread for leak-gate verification\n",
           id);
    start_thread("JBX_AUDIO_LEAKTEST_SE", se_loop,
                 reinterpret_cast<void*>(static_cast<intptr_t>(id)));
}

extern "C" void vrx_stress_group_start(void) {
    const char* v = env_text("JBX_AUDIO_LEAKTEST_GRPSWAP");
    if (!v)
        return;
    char list[128];
    strncpy(list, v, 127);
    list[127] = 0;
    char shown[128];
    memcpy(shown, list, sizeof shown);
    g_group_count = 0;
    char* save = nullptr;
    for (char* item = strtok_r(list, ",", &save); item && g_group_count < 8;
         item = strtok_r(nullptr, ",", &save))
        g_group_ids[g_group_count++] = static_cast<int32_t>(strtol(item, nullptr, 10));
    if (g_group_count == 0)
        return;
    printf("[AUDIO] JBX_AUDIO_LEAKTEST_GRPSWAP=\"%s\" -- test-only: spawning a background group "
           "load/unload stress thread (%d id(s)) for leak-gate verification\n",
           shown, g_group_count);
    start_thread("JBX_AUDIO_LEAKTEST_GRPSWAP", group_loop, nullptr);
}

extern "C" void vrx_audio_service_reset_for_test(void) {
    g_timeline_env = -1;
    memset(g_seen, 0, sizeof g_seen);
}

// The audio statistics record the statistics overlay shows, and the service's calls.
#pragma once

#include <cstdint>

extern "C" {
struct vrx_audio_stats_voice {
    int32_t active;
    int32_t handle;
    int32_t se_id;
    int32_t loop;
    int32_t key_group;
    uint32_t wraps;
    int64_t start_tick;
};

struct vrx_audio_stats_stream {
    int32_t active;
    int32_t paused;
    int32_t loop;
    int32_t stream_id;
    int32_t fade_mode;
    int32_t vol;
    float fade_gain;
};

struct vrx_audio_stats {
    int32_t voice_cap;
    int32_t active_voices;
    int32_t chan_table; // always 8
    int32_t chan_max;
    int32_t active_streams;
    int32_t stream_master_vol;
    int32_t se_master_vol;
    int32_t kg_release_events;
    int32_t kg_released_voices;
    vrx_audio_stats_voice voices[32];
    vrx_audio_stats_stream streams[8];
};

// Fills the whole record (null is ignored).
void vrx_stats_snapshot(vrx_audio_stats* stats);
int32_t vrx_timeline_enabled(void);
}

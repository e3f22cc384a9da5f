// The save-state audio shadow: the sound state a save state carries, 2208 bytes in host
// order inside the save-state header.
#pragma once

#include <cstdint>

extern "C" {
struct vrx_shadow_stream {
    int32_t active;
    int32_t paused;
    int32_t stream_id;
    int32_t reserved;
    uint64_t pos;
    int32_t vol;
    float fade_gain;
    float fade_step;
    int32_t fade_mode;
};
static_assert(sizeof(vrx_shadow_stream) == 40, "stream entries are 40 bytes");

struct vrx_shadow_voice {
    int32_t active;
    int32_t paused;
    int32_t se_id;
    int32_t grp_idx;
    int32_t handle;
    int32_t reserved;
    uint64_t pos;
    int32_t vol;
    int32_t pan;
    float fade_gain;
    float fade_step;
    int32_t fade_mode;
    int32_t reserved2;
};
static_assert(sizeof(vrx_shadow_voice) == 56, "voice entries are 56 bytes");

struct vrx_audio_shadow {
    int32_t chan_count;
    int32_t reserved;
    vrx_shadow_stream streams[8];
    int32_t group_count;
    int32_t group_ids[16];
    int32_t handle_counter;
    int32_t stream_master_vol;
    int32_t se_master_vol;
    int32_t voice_cap;
    int32_t reserved2;
    vrx_shadow_voice voices[32];
};
static_assert(sizeof(vrx_audio_shadow) == 2208, "the audio shadow is 2208 bytes");

// 0 when the block is exactly replayable, -1 otherwise (and for null).
int32_t vrx_shadow_capture(vrx_audio_shadow* block);
// Holds the mixer still (voices and streams keep their positions, the output is silent)
// from the shadow's capture until the rest of the state is written; returns what
// `vrx_shadow_release` puts back.
uint8_t vrx_shadow_hold(void);
void vrx_shadow_release(uint8_t previous);
// 0 when the block can be replayed into the running sound system.
int32_t vrx_shadow_preflight(const vrx_audio_shadow* block);
// Rebuilds the sound state; any failure ends the program.
void vrx_shadow_replay(const vrx_audio_shadow* block);
bool vrx_shadow_position_ok(const vrx_shadow_voice* voice);
void vrx_shadow_hash_log(const char* label, const vrx_audio_shadow* block);
[[noreturn]] void vrx_shadow_fatal(const char* label, int32_t value, int32_t result);
}

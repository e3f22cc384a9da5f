// The sound manager's records and state shared by its parts: stream channels, effect
// voices, the two locks and the stream file's tables. Everything lives in this host
// library's own memory, outside what save states capture.
#pragma once

#include "runtime/host/host.h"

#include <cstddef>
#include <cstdint>

extern "C" {

enum {
    VRX_STREAM_CHANS = 8,
    VRX_VOICES = 32,
    VRX_ENV_SEGS = 6,
    VRX_OUT_RATE = 32000,
    VRX_PATH_MAX = 511,
    VRX_FREE_LIST_MAX = 41,
};

// Sound results.
enum {
    VRX_OK = 0,
    VRX_ERR_OPENFAIL = -1,
    VRX_ERR_READ = -2,
    VRX_ERR_NOMEM = -10,
    VRX_ERR_SAMPLE = -33,
    VRX_ERR_GROUP_RANGE = -100,
    VRX_ERR_NO_SLOT = -101,
    VRX_ERR_NO_VOICE = -110,
    VRX_ERR_HANDLE_GONE = -111,
    VRX_ERR_ID_RANGE = -120,
    VRX_ERR_MALFORMED = -121,
    VRX_ERR_REMOVEDID = -122,
    VRX_ERR_CHAN_RANGE = -140,
};

struct vrx_stream_chan {
    int32_t active;
    int32_t paused;
    int32_t loop;
    int32_t stream_id;
    int16_t* pcm; // interleaved stereo, frames pairs
    uint32_t frames;
    uint32_t loop_start;
    uint64_t pos; // 16.16
    uint32_t step;
    int32_t authored_vol;
    int32_t vol;
    float fade_gain;
    float fade_step;
    int32_t fade_mode;
};

struct vrx_voice {
    int32_t active;
    int32_t paused;
    int32_t loop;
    int16_t* pcm; // mono
    uint32_t frames;
    uint32_t loop_start;
    uint32_t loop_end;
    uint64_t pos; // 16.16
    uint32_t step;
    int32_t authored_vol;
    int32_t vol;
    float gain_l;
    float gain_r;
    int32_t pan;
    int32_t se_id;
    int32_t grp_idx;
    int32_t handle;
    int32_t key_group;
    uint16_t gid;
    float fade_gain;
    float fade_step;
    int32_t fade_mode;
    uint8_t env_segs;
    uint64_t env_start[VRX_ENV_SEGS];
    uint64_t env_end[VRX_ENV_SEGS];
    float env_from[VRX_ENV_SEGS];
    float env_to[VRX_ENV_SEGS];
    int64_t start_tick;
    uint32_t wraps;
    int32_t wrap_logged;
};

// Buffers taken out of records under the audio lock, freed once it is released.
struct vrx_free_list {
    void* ptr[VRX_FREE_LIST_MAX];
    int32_t count;
};
void vrx_free_list_add(vrx_free_list* list, void* p);
void vrx_free_list_release(vrx_free_list* list);

// Unpacked stream pack header with its derived sizes.
struct vrx_stream_pack {
    uint8_t flags;
    int8_t volume;
    uint16_t rate;
    uint32_t length;
    uint32_t loop_start;
    uint32_t left_data;
    uint16_t left_coef;
    uint32_t right_data;
    uint16_t right_coef;
    uint32_t data_bytes;       // (length / 2) rounded down to 32
    uint32_t loop_start_bytes; // (loop_start / 2) rounded down to 8
};

// ---- locks and system state ----------------------------------------------------------
extern host_mutex_t vrx_audio_lock;
extern host_mutex_t vrx_bank_lock;
extern uint8_t vrx_initialised;
extern int32_t vrx_chan_max;
extern int32_t vrx_stream_master_vol;
extern int32_t vrx_se_master_vol;
extern uint8_t vrx_first_play_started;
extern uint8_t vrx_output_muted;
extern int32_t vrx_reap_pending; // exchanged atomically
extern uint32_t vrx_live_voice_limit;
extern int32_t vrx_handle_counter;
extern vrx_stream_chan vrx_stream_chans[VRX_STREAM_CHANS];
extern vrx_voice vrx_voices[VRX_VOICES];

void vrx_audio_lock_enter(void);
void vrx_audio_lock_leave(void);
// 32 when the sound-effect voices setting answers 32, else 16.
uint32_t vrx_voice_limit_setting(void);
// Latches the live voice limit when it is still 0; the caller holds the audio lock or
// runs before the output exists.
uint32_t vrx_live_voice_limit_latch(void);

// ---- stream file ---------------------------------------------------------------------
extern char vrx_pdt_path[VRX_PATH_MAX + 1];
extern uint32_t vrx_pdt_size;
extern int32_t vrx_stream_count;
extern uint32_t* vrx_stream_list;
extern int16_t* vrx_coef_tables; // 16 values per table, host order
extern int32_t vrx_coef_count;
extern uint8_t* vrx_pack_blob;
extern uint32_t vrx_pack_base;
extern uint32_t vrx_pack_size;
extern uint8_t vrx_pdt_loaded;

// Loads and validates the stream file named by path; leaves vrx_pdt_loaded 0 on any
// failure (with its line).
void vrx_pdt_load(const char* path);
int32_t vrx_pdt_read(uint32_t offset, uint32_t length, void* buffer);
// A bounded read of a sound file; the kind and the read's name go into its error lines.
int32_t vrx_disc_read(const char* path, const char* file_kind, const char* read_name,
                      uint32_t offset, uint32_t length, void* buffer);
int32_t vrx_stream_pack_get(int32_t index, vrx_stream_pack* out);

// ---- decoding --------------------------------------------------------------------------
void vrx_adpcm_decode(const uint8_t* frames, uint32_t frame_count, const int16_t* coefs,
                      int16_t* history, int16_t* out);
int32_t vrx_pdt_decode_span(uint32_t offset, int32_t coef_index, uint32_t frame_count,
                            int16_t* out);

// ---- mixing, capture, output ---------------------------------------------------------------
void vrx_mix(int16_t* out, uint32_t frames);
// The WAV capture's step, run by the mixer after it released the audio lock.
void vrx_wav_capture_step(const int16_t* buffer, uint32_t frames, uint8_t first_play_started);
int32_t vrx_wav_write(const char* path, const int16_t* data, uint32_t frames, uint32_t rate,
                      uint32_t channels);

// The fade step of a speed in milliseconds (32 output frames per millisecond).
float vrx_fade_step(int32_t speed);

// ---- streams -----------------------------------------------------------------------------
struct vrxStreamParam {
    uint32_t flags;
    int8_t volume;
    int8_t pan;
    int8_t span;
    int8_t auxA;
    int8_t auxB;
    int8_t channel;
    uint16_t fadeSpeed;
};
int32_t vrxStreamPlay(int32_t stream_id, const vrxStreamParam* param);
int32_t vrxStreamStop(int32_t channel, int32_t speed);

// ---- system start-up -----------------------------------------------------------------------
struct vrxSysInitParam {
    const char* vrx_path;
    const char* pdt_path;
    void* reserved[3];
    void* heap_buffer;
    uint32_t heap_size;
};
struct vrxSysInitParam2 {
    uint32_t a;
    uint32_t b;
};
int32_t vrxSysInit(const vrxSysInitParam* param, const vrxSysInitParam2* param2);

// ---- the sound bank ----------------------------------------------------------------------
enum { VRX_GROUP_SLOTS = 24, VRX_BASE_MAX = 23 };

struct vrx_se_def {
    uint16_t gid;
    uint16_t fx_id;
    int8_t vol;
    int8_t pan;
};

struct vrx_grp_info {
    uint16_t gid;
    uint8_t reserved;
    int8_t sub_grp;
    uint32_t data_off;
    uint32_t data_size;
    uint32_t samp_off;
    uint32_t samp_size;
};

extern uint8_t vrx_bank_loaded;
extern vrx_se_def* vrx_se_defs;
extern int32_t vrx_se_count;
extern vrx_grp_info* vrx_grp_infos;
extern int32_t vrx_grp_info_count;
extern uint32_t vrx_base_groups[VRX_BASE_MAX];
extern int32_t vrx_base_count;
extern uint32_t vrx_grp_data_off;
extern uint32_t vrx_samp_data_off;
extern uint32_t vrx_bank_size;
extern char vrx_bank_path[VRX_PATH_MAX + 1];
extern uint32_t vrx_stage_max_base;
extern uint32_t vrx_stage_max_dyn;

int32_t vrx_bank_read(uint32_t offset, uint32_t length, void* buffer);
void vrx_se_bank_init(const char* path);

// ---- groups and effect resolution ------------------------------------------------------------
struct vrx_fx_entry {
    uint16_t fx_id;
    uint16_t sample_id;
    uint32_t life_ms;
    uint8_t wait_bits;
    uint8_t resume_on_end;
    uint8_t key_group;
    uint8_t kill;
    uint8_t custom_adsr;
    uint16_t env_flags;
    uint32_t tick_waits;
};

struct vrx_env_seg {
    uint32_t start_ms;
    uint32_t dur_ms;
    float from;
    float to;
};

struct vrx_env_plan {
    uint8_t count;
    vrx_env_seg seg[VRX_ENV_SEGS];
};

struct vrx_env_row {
    uint32_t pos;
    vrx_env_plan plan;
};

struct vrx_group_slot {
    int32_t in_use;
    int32_t base;
    int32_t added_base;
    int32_t grp_idx;
    uint16_t gid;
    int32_t load_seq;
    uint8_t* blob;
    uint32_t blob_len;
    uint32_t pool_off;
    uint32_t group_off;
    uint32_t sdir_off;
    uint32_t samp_pool_size;
    int32_t malformed;
    uint32_t samp_pool_file_off;
    vrx_fx_entry* fx;
    int32_t fx_count, fx_cap;
    vrx_env_row* env_rows;
    int32_t env_count, env_cap;
};

struct vrx_sdir_info {
    uint32_t pool_off;
    uint32_t count;
    uint8_t comp;
    uint32_t adpcm_off;
    uint16_t rate;
    uint32_t loop_start;
    uint32_t loop_len;
};

// What resolution finds for one FX_DATA entry.
struct vrx_resolve_result {
    vrx_fx_entry fx;
    vrx_env_plan plan;
};

extern vrx_group_slot vrx_group_slots[VRX_GROUP_SLOTS];
extern int32_t vrx_load_counter;

int32_t se_group_load(int32_t grp_idx, int32_t base, int32_t added_base, const char* name);
int32_t se_group_materialize(vrx_group_slot* slot, int32_t grp_idx, int32_t base,
                             int32_t added_base, const char* name);
void vrx_group_slot_free(vrx_group_slot* slot);
uint32_t vrx_group_slot_metadata(const vrx_group_slot* slot);
bool vrx_blob_span_ok(vrx_group_slot* slot, uint64_t offset, uint64_t size, const char* span);
bool vrx_sdir_validate(vrx_group_slot* slot);
// 1 found, 0 not found; the slot's malformed mark tells a broken table.
int32_t vrx_sdir_find(vrx_group_slot* slot, uint16_t sample_id, vrx_sdir_info* out);
// The entry's offset inside GROUP_DATA, or -1.
int64_t vrx_group_find_entry(vrx_group_slot* slot, uint16_t gid);
// The object entry's blob offset, or -1; table 0 macros, 8 keymaps, 12 layers.
int64_t vrx_pool_find(vrx_group_slot* slot, uint32_t table, uint16_t object_id);
void vrx_fx_index_build(vrx_group_slot* slot, uint32_t entry_off);
int32_t resolve_first_sample(vrx_group_slot* slot, uint16_t object_id, int32_t key, int32_t depth,
                             uint16_t* sample_id, vrx_resolve_result* out);
int32_t vrx_volume_op_segment(uint32_t op, uint32_t p0, uint32_t p1, uint32_t current,
                              uint32_t* start, uint32_t* target, uint32_t* duration);

int32_t vrxSysLoadGroup(int32_t grp, void* buf, int32_t flag);
int32_t vrxSysLoadGroupBase(int32_t grp, void* buf);
int32_t vrxSysDelGroupAll(void);
int32_t vrxSysDelGroupBase(int32_t n);
uint32_t vrxSysGetSampSize(int32_t flag);
void vrxSysSetGroupLoadMode(uint8_t mode);

// ---- effects
// -------------------------------------------------------------------------------------
struct vrxSeParam {
    uint32_t flags;
    int8_t volume;
    int8_t pan;
    int16_t pitch;
    uint8_t unused;
    uint8_t aux_a;
    uint8_t aux_b;
    float x, y, z;
};
int32_t vrxSePlay(int32_t se_id, const vrxSeParam* param);
// The same without its "se.play" event: a save-state load re-creating a voice that was
// already playing is no new game event.
int32_t vrx_se_play_unposted(int32_t se_id, const vrxSeParam* param);
uint8_t vrx_is_initialised(void);
uint32_t vrx_macro_life_frames(uint32_t life_ms, int32_t looping, uint32_t rate);
// Fills the voice envelope; 1 when the voice got one.
int32_t jbx_se_install_env(vrx_voice* voice, const vrx_env_plan* plan, uint32_t rate,
                           int32_t looping);
struct vrx_kg_release {
    int32_t slot;
    int32_t handle;
    int32_t se_id;
    int32_t kill;
    int64_t age;
    uint32_t wraps;
};
int32_t vrx_keygroup_release(int32_t key_group, int32_t kill, vrx_free_list* list,
                             vrx_kg_release* out, int32_t by_se);
void vrx_timeline_kgrel(const vrx_kg_release* recs, int32_t count, int32_t by_se,
                        int32_t key_group);
void vrx_env_describe(const vrx_env_plan* plan, char* out, size_t size);
extern int32_t vrx_kg_release_events;
extern int32_t vrx_kg_released_voices;
// The latched switches.
bool vrx_switch_no_macro_life(void);
bool vrx_switch_no_macro_env(void);
bool vrx_switch_no_keygroup(void);

// Total PCM that voices may hold at once.
enum : uint64_t { VRX_VOICE_PCM_CAP = 256ull << 20 };

// Every sample buffer leaves through here; a test may watch (never under the audio lock).
void vrx_pcm_free(void* p);
typedef void (*vrx_free_observer_fn)(void* p);
extern vrx_free_observer_fn vrx_free_observer;
// True when the calling thread holds the audio lock.
bool vrx_audio_lock_held_here(void);
// With timing on, the longest single hold of the audio lock so far (for measurements).
extern int32_t vrx_audio_lock_timing;
extern int64_t vrx_audio_lock_longest_ns;

// ---- controls
// -------------------------------------------------------------------------------------
void vrxStreamStopAll(int32_t speed);
int32_t vrxStreamPause(int32_t channel, uint32_t pause, int32_t speed);
int32_t vrxStreamPauseAll(uint32_t pause, int32_t speed);
int32_t vrxStreamSetParam(int32_t channel, const vrxStreamParam* param);
int32_t vrxStreamGetState(int32_t channel);
void vrxStreamSetMasterVolume(uint32_t volume);
int32_t vrxSeStop(int32_t handle, int32_t speed);
void vrxSeStopAll(uint32_t check_grp, int32_t speed);
int32_t vrxSeGetState(int32_t handle);
int32_t vrxSePause(int32_t handle, uint32_t pause, int32_t speed);
int32_t vrxSePauseAll(uint32_t pause, int32_t speed);
int32_t vrxSeSetParam(int32_t handle, const vrxSeParam* param);
void vrxSeSetMasterVolume(uint32_t volume);
uint32_t AIGetDMAStartAddr(void);
void AIInitDMA(uint32_t start_addr, uint32_t length);
void* AIRegisterDMACallback(void* callback);
void AIStartDMA(void);
void AISetStreamPlayState(uint32_t state);
void AISetStreamVolLeft(uint8_t volume);
void AISetStreamVolRight(uint8_t volume);

// The volume byte of parameters, read unsigned and kept within 0..127.
int32_t vrx_param_volume(int8_t byte);

// ---- diagnostics and the timeline (their own part) ----------------------------------------------
int32_t vrx_timeline_enabled(void);
void vrx_se_census(void);
void vrx_se_env_census(void);
void vrx_se_macro_dump(void);
int64_t vrx_current_tick(void);

// ---- the audio service
// ---------------------------------------------------------------------------
void vrx_stress_stream_start(void);
void vrx_stress_se_start(void);
void vrx_stress_group_start(void);

// ---- output
// ----------------------------------------------------------------------------------------
void audio_out_sdl_open(void);
// True when JBX_AUDIO_TICK_MIX asks for the tick output instead of a device.
bool audio_out_tick_open(void);
extern float audio_out_gain;

// Back to the state before vrxSysInit (the locks stay): for tests.
void vrx_reset_for_test(void);
}

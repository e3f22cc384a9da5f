// The sound manager's records and state shared by its parts: stream channels, effect
// voices, the two locks and the stream file's tables. Everything lives in this host
// library's own memory, outside what save states capture.
#pragma once

#include "runtime/host.h"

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

// ---- the bank and the effects (their own parts) ---------------------------------------------
extern uint8_t vrx_bank_loaded;
void vrx_se_bank_init(const char* path);
struct vrxSeParam;
int32_t vrxSePlay(int32_t se_id, const vrxSeParam* param);
int32_t vrxSysLoadGroup(int32_t grp, void* buf, int32_t flag);

// ---- the audio service
// ---------------------------------------------------------------------------
void vrx_stress_stream_start(void);
void vrx_stress_se_start(void);
void vrx_stress_group_start(void);

// ---- output
// ----------------------------------------------------------------------------------------
void audio_out_sdl_open(void);
extern float audio_out_gain;

// Back to the state before vrxSysInit (the locks stay): for tests.
void vrx_reset_for_test(void);
}

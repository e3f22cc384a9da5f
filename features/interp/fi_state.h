// Frame interpolation's own records: the two tick records used in turn, the tags and
// commands their seal finds, and the run's counters. Shared by the recording, the walk,
// the pairing, the rebuild and the presents; nothing outside frame interpolation reads it.
#pragma once

#include "features/interp/interp.h"

#include <cstdint>

enum {
    JBX_FI_MAX_EVENTS = 96,
    JBX_FI_MODELS = 512,
    JBX_FI_CAMERAS = 16,
    JBX_FI_HOOK_SLOTS = 16,
    JBX_FI_ATTRS = 21,
    JBX_FI_FORMATS = 8,
};

// One position-matrix load as the game issued it.
struct jbx_fi_tag {
    int16_t key;     // model 0..511, 512 + hook slot, or -1
    uint8_t camera;  // 0xFF none
    uint8_t valid;   // key, camera and generation name an object
    uint32_t generation;
    uint16_t ordinal;
    uint16_t sub; // 0xFFFF none
};
static_assert(sizeof(jbx_fi_tag) == 12);

enum {
    JBX_FI_EVENT_AO_COMPOSITE = 0,
    JBX_FI_EVENT_DEPTH_BEGIN = 1,
    JBX_FI_EVENT_DEPTH_END = 2,
    JBX_FI_EVENT_FOLIAGE_BEGIN = 3,
    JBX_FI_EVENT_FOLIAGE_END = 4,
};

struct jbx_fi_scene_event {
    uint32_t position; // the stream length when recorded
    uint32_t kind;
    uint32_t camera;
    uint8_t payload[60];
};
static_assert(sizeof(jbx_fi_scene_event) == 72);
static_assert(sizeof(jbx_ao_frame_params) == 60);

// One command of a walked stream.
struct jbx_fi_command {
    uint32_t start, length;
    uint8_t opcode;
    uint8_t reg;      // CP or BP register byte
    uint16_t sub;     // extension sub-code
    uint32_t address; // XF address
    uint32_t words;   // XF word count
};

struct jbx_fi_tick_record {
    jbx_fi_scene_event events[JBX_FI_MAX_EVENTS];
    uint32_t event_count;
    uint8_t* bytes;
    uint32_t length, byte_capacity;
    uint32_t* chunk_ends;
    uint32_t chunk_count, chunk_capacity;
    uint8_t desc[JBX_FI_ATTRS];
    uint8_t count[JBX_FI_FORMATS][JBX_FI_ATTRS];
    uint8_t type[JBX_FI_FORMATS][JBX_FI_ATTRS];
    bool seal_attempted, complete, sealed;
    long tick;
    uint32_t* loads; // data offset of each position load
    uint32_t load_count, load_capacity;
    jbx_fi_tag* tags;
    uint32_t tag_count, tag_capacity;
    int32_t* pairs;
    uint32_t pair_capacity;
    jbx_fi_command* commands;
    uint32_t command_count, command_capacity;
    // What the walk saw.
    uint32_t aligned_chunks, misaligned_chunks, pos_changed;
    bool walk_ok;
};

struct jbx_fi_globals {
    jbx_fi_tick_record records[2];
    int32_t recording, sealed, previous; // record indices, -1 none
    bool armed;
    bool replaying;
    long next_tick;  // numbering of sealed ticks
    long seal_calls; // every call of the seal
    int64_t tick_start_ns, last_present_ns;
    int32_t tick_presents;
    int64_t cost_ns;
    int64_t outcomes[JBX_FI_OUTCOMES];
    int64_t census_outcomes[JBX_FI_OUTCOMES];
    int64_t replays, snaps, skipped;
    int64_t seals, walk_failures, missing_previous;
    int64_t slack_min, slack_max, slack_total, slack_count;
    int64_t build_total, build_max, present_total, present_max, cost_count;
};
extern jbx_fi_globals g_fi;

// Grows an array by doubling from 256 entries until it holds `need`; false when the
// allocation fails (the array stays as it was).
bool jbx_fi_grow(void** array, uint32_t* capacity, uint64_t need, uint32_t entry_size);
template <typename T> bool jbx_fi_grow_to(T** array, uint32_t* capacity, uint64_t need) {
    void* p = *array;
    const bool ok = jbx_fi_grow(&p, capacity, need, sizeof(T));
    *array = static_cast<T*>(p);
    return ok;
}

// Recording.
// Starts recording into the record that is not the sealed one, with the vertex state
// the stream starts from; -1 when nothing can record.
int32_t jbx_fi_begin_recording(const uint8_t desc[JBX_FI_ATTRS],
                               const uint8_t count[JBX_FI_FORMATS][JBX_FI_ATTRS],
                               const uint8_t type[JBX_FI_FORMATS][JBX_FI_ATTRS]);
// Drops every record index: nothing replays until the next seal.
void jbx_fi_abandon(void);
// Seals the recording record without the clock, diagnostics or camera snapshots; 1 when
// it came out complete.
int jbx_fi_seal_record(void);
void jbx_fi_free_record(jbx_fi_tick_record* record);

// Walks a record's stream from its stored vertex state, filling its load and command
// lists; true when the whole stream was consumed with every event on a command boundary.
bool jbx_fi_walk(jbx_fi_tick_record* record, int32_t diag);
// A replay starts from the vertex state the tick ended with, not the one it began with:
// true when every draw of the walked stream keeps its length from that state too.
bool jbx_fi_replay_sizes_agree(const jbx_fi_tick_record* record, const uint8_t desc[JBX_FI_ATTRS],
                               const uint8_t count[JBX_FI_FORMATS][JBX_FI_ATTRS],
                               const uint8_t type[JBX_FI_FORMATS][JBX_FI_ATTRS]);
// Bytes of one vertex of `format`; 0 when unknown.
uint32_t jbx_fi_vertex_size(const uint8_t desc[JBX_FI_ATTRS], const uint8_t count[JBX_FI_ATTRS],
                            const uint8_t type[JBX_FI_ATTRS]);

// Pairs the record's loads with the previous record's (null: none); false when a table
// could not be allocated.
bool jbx_fi_pair(jbx_fi_tick_record* record, const jbx_fi_tick_record* previous, int32_t diag);
void jbx_fi_free_pair_tables(void);

// Both camera snapshot sets invalid, the continuity cache cleared.
void jbx_fi_forget_cameras(void);
// The 512 model generations (0 = never used).
uint32_t* jbx_fi_model_generations(void);
// Identity tables back to their start (the generations stay).
void jbx_fi_clear_identity_tables(void);

// Rebuild.
uint32_t jbx_fi_build_frame(const jbx_fi_tick_record* sealed, const jbx_fi_tick_record* previous,
                            int interp, double alpha);
const uint8_t* jbx_fi_build_output(void);
// The events of the last build with their positions in its output.
uint32_t jbx_fi_build_event_count(void);
const jbx_fi_scene_event* jbx_fi_build_event(uint32_t index);
void jbx_fi_drop_build_cache(void);
void jbx_fi_free_build(void);

// The levers are read again at their next use.
void jbx_fi_levers_reset_for_test(void);

// The census line, and the counters it shows starting again.
void jbx_fi_census_line(long tick);

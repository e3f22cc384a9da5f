// The recorded tick: arming the capture on the GX command stream, the two tick records
// used in turn, what the game and the ambient-occlusion passes add to the recording one,
// and the seal that walks and pairs it once the real frame is presented.
#include "features/interp/fi_state.h"

#include "graphics/gx_front/gx_fifo.h"
#include "runtime/config/enhancements.h"
#include "runtime/frame/tick_pacing.h"
#include "runtime/host/env.h"
#include "runtime/host/host.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

// The ambient-occlusion passes, when the program has them.
#pragma weak jbx_ao_begin_frame

jbx_fi_globals g_fi = {{}, -1, -1, -1, false, false, 0, 0, 0, 0, 0, 0, {}, {}, 0, 0, 0,
                       0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};

namespace {

struct switch_latch {
    bool read;
    int value;
};
switch_latch g_enabled_env, g_diag_env;

jbx_fi_tick_record* recording() {
    if (g_fi.recording < 0 || g_fi.replaying)
        return nullptr;
    return &g_fi.records[g_fi.recording];
}

void add_event(uint32_t kind, uint32_t camera, const void* payload) {
    jbx_fi_tick_record* r = recording();
    if (!r)
        return;
    if (r->event_count >= JBX_FI_MAX_EVENTS)
        return jbx_fi_abandon();
    jbx_fi_scene_event& e = r->events[r->event_count++];
    e = {};
    e.position = r->length;
    e.kind = kind;
    e.camera = camera;
    if (payload)
        std::memcpy(e.payload, payload, sizeof e.payload);
}

void tick_line(const jbx_fi_tick_record* r) {
    fprintf(stderr,
            "[JBX-FI] tick=%ld stream=%uB chunks=%u walk=%s posMtx=%u posChanged=%u | "
            "chunk-proof: %u/%u aligned, %u misaligned | replays=%ld snaps=%ld skipped=%ld\n",
            r->tick, r->length, r->chunk_count, r->walk_ok ? "ok" : "FAIL", r->load_count,
            r->pos_changed, r->aligned_chunks, r->chunk_count, r->misaligned_chunks,
            static_cast<long>(g_fi.replays), static_cast<long>(g_fi.snaps),
            static_cast<long>(g_fi.skipped));
}

} // namespace

bool jbx_fi_grow(void** array, uint32_t* capacity, uint64_t need, uint32_t entry_size) {
    if (need <= *capacity)
        return true;
    uint64_t cap = *capacity ? *capacity : 256;
    while (cap < need)
        cap *= 2;
    if (cap > 0xFFFFFFFFull)
        cap = 0xFFFFFFFFull;
    if (cap < need || cap * entry_size > (uint64_t{1} << 40))
        return false;
    void* p = realloc(*array, static_cast<size_t>(cap * entry_size));
    if (!p)
        return false;
    *array = p;
    *capacity = static_cast<uint32_t>(cap);
    return true;
}

void jbx_fi_free_record(jbx_fi_tick_record* r) {
    free(r->bytes);
    free(r->chunk_ends);
    free(r->loads);
    free(r->tags);
    free(r->pairs);
    free(r->commands);
    *r = jbx_fi_tick_record{};
}

void jbx_fi_abandon(void) {
    g_fi.recording = g_fi.sealed = g_fi.previous = -1;
    g_fi.tick_presents = 0;
    g_fi.cost_ns = 0;
}

int32_t jbx_fi_begin_recording(const uint8_t desc[JBX_FI_ATTRS],
                               const uint8_t count[JBX_FI_FORMATS][JBX_FI_ATTRS],
                               const uint8_t type[JBX_FI_FORMATS][JBX_FI_ATTRS]) {
    g_fi.recording = g_fi.sealed == 0 ? 1 : 0;
    if (g_fi.previous == g_fi.recording)
        g_fi.previous = -1; // its bytes are about to be overwritten
    jbx_fi_drop_build_cache();
    jbx_fi_tick_record* r = &g_fi.records[g_fi.recording];
    r->event_count = 0;
    r->length = 0;
    r->chunk_count = 0;
    r->seal_attempted = r->complete = r->sealed = false;
    r->load_count = r->tag_count = r->command_count = 0;
    r->aligned_chunks = r->misaligned_chunks = r->pos_changed = 0;
    r->walk_ok = false;
    std::memcpy(r->desc, desc, sizeof r->desc);
    std::memcpy(r->count, count, sizeof r->count);
    std::memcpy(r->type, type, sizeof r->type);
    return g_fi.recording;
}

extern "C" void jbx_fi_capture_chunk(const uint8_t* bytes, uint64_t length, void*) {
    jbx_fi_tick_record* r = recording();
    if (!r || !bytes || length == 0)
        return;
    const uint64_t total = uint64_t{r->length} + length;
    if (total > 0xFFFFFFFFull ||
        !jbx_fi_grow_to(&r->bytes, &r->byte_capacity, total) ||
        !jbx_fi_grow_to(&r->chunk_ends, &r->chunk_capacity, r->chunk_count + 1ull))
        return jbx_fi_abandon();
    std::memcpy(r->bytes + r->length, bytes, static_cast<size_t>(length));
    r->length = static_cast<uint32_t>(total);
    r->chunk_ends[r->chunk_count++] = r->length;
}

extern "C" void jbx_fi_tag_position_load(void) {
    jbx_fi_tick_record* r = recording();
    if (!r)
        return;
    if (!jbx_fi_grow_to(&r->tags, &r->tag_capacity, r->tag_count + 1ull))
        return jbx_fi_abandon();
    jbx_fi_tag t{-1, 0xFF, 0, 0, 0, 0xFFFF};
    const int32_t camera = jbx_fi_current_camera();
    if (camera >= 0)
        t.camera = static_cast<uint8_t>(camera);
    int32_t cam = -1, key = -1;
    uint32_t generation = 0;
    uint16_t sub = 0xFFFF, ordinal = 0;
    if (jbx_fi_take_identity(&cam, &key, &generation, &sub, &ordinal)) {
        t.key = static_cast<int16_t>(key);
        t.camera = static_cast<uint8_t>(cam);
        t.valid = 1;
        t.generation = generation;
        t.ordinal = ordinal;
        t.sub = sub;
    }
    r->tags[r->tag_count++] = t;
}

extern "C" void jbx_fi_record_scene_event(const jbx_ao_frame_params* params) {
    if (params)
        add_event(JBX_FI_EVENT_AO_COMPOSITE, params->camera, params);
}

extern "C" void jbx_fi_record_depth_event(int32_t camera, int32_t end) {
    add_event(end ? JBX_FI_EVENT_DEPTH_END : JBX_FI_EVENT_DEPTH_BEGIN,
              static_cast<uint32_t>(camera), nullptr);
}

extern "C" void jbx_fi_record_foliage_event(int32_t camera, int32_t end) {
    add_event(end ? JBX_FI_EVENT_FOLIAGE_END : JBX_FI_EVENT_FOLIAGE_BEGIN,
              static_cast<uint32_t>(camera), nullptr);
}

extern "C" int jbx_fi_enabled(void) {
    if (!g_enabled_env.read) {
        g_enabled_env.read = true;
        const char* text = jbx_env_text("JBX_UNLOCKED_FPS");
        g_enabled_env.value = text ? (text[0] != '0' ? 1 : 0) : -1;
    }
    if (g_enabled_env.value >= 0)
        return g_enabled_env.value;
    return jbx_enh_unlocked_fps() != 0;
}

extern "C" int32_t jbx_fi_diag_level(void) {
    if (!g_diag_env.read) {
        g_diag_env.read = true;
        const char* text = jbx_env_text("JBX_FI_DIAG");
        const long v = text ? strtol(text, nullptr, 10) : 0;
        g_diag_env.value = v < 1 ? 0 : v > 3 ? 3 : static_cast<int>(v);
    }
    const int32_t level = jbx_lever_value(JBX_LEVER_FI_DIAG, g_diag_env.value);
    return level < 0 ? 0 : level > 3 ? 3 : level;
}

extern "C" void jbx_fi_arm(int on) {
    if (on && !g_fi.armed) {
        prism::gx::fifo::set_capture_hook(jbx_fi_capture_chunk, nullptr);
        g_fi.armed = true;
        if (jbx_fi_diag_level())
            fprintf(stderr, "[JBX-FI] capture armed (unlocked fps ON)\n");
    } else if (!on && g_fi.armed) {
        prism::gx::fifo::set_capture_hook(nullptr, nullptr);
        g_fi.armed = false;
        jbx_fi_abandon();
        jbx_fi_reset_identity();
    }
}

extern "C" void jbx_fi_begin_tick(void) {
    if (jbx_ao_begin_frame)
        jbx_ao_begin_frame();
    const bool enabled = jbx_fi_enabled();
    if (enabled && tick_throttle_active()) {
        jbx_fi_arm(1);
        uint8_t desc[JBX_FI_ATTRS], count[JBX_FI_FORMATS][JBX_FI_ATTRS],
            type[JBX_FI_FORMATS][JBX_FI_ATTRS];
        prism::gx::fifo::get_vertex_formats(desc, count, type);
        jbx_fi_begin_recording(desc, count, type);
    } else if (enabled || g_fi.armed) {
        jbx_fi_arm(0);
    }
}

int jbx_fi_seal_record(void) {
    if (g_fi.recording < 0 || !g_fi.armed)
        return 0;
    const int32_t index = g_fi.recording;
    jbx_fi_tick_record* r = &g_fi.records[index];
    const int32_t diag = jbx_fi_diag_level();
    r->sealed = true;
    r->tick = ++g_fi.next_tick;
    r->seal_attempted = true;
    r->complete = false;
    r->load_count = r->command_count = 0;
    r->pos_changed = 0;
    jbx_fi_drop_build_cache();
    const bool walked = jbx_fi_walk(r, diag);
    const bool counts = r->load_count == r->tag_count;
    if (walked && !counts && diag)
        fprintf(stderr, "[JBX-FI] identity/FIFO mismatch tick=%ld: gx-loads=%u stream-pos-loads=%u\n",
                r->tick, r->tag_count, r->load_count);
    r->complete = walked && counts;
    g_fi.previous = g_fi.sealed;
    g_fi.sealed = index;
    const jbx_fi_tick_record* prev = g_fi.previous >= 0 ? &g_fi.records[g_fi.previous] : nullptr;
    if (r->complete)
        r->complete = jbx_fi_pair(r, prev && prev->complete ? prev : nullptr, diag);
    else
        ++g_fi.walk_failures;
    ++g_fi.seals;
    if (!prev || !prev->complete)
        ++g_fi.missing_previous;
    g_fi.recording = -1;
    return r->complete;
}

extern "C" void jbx_fi_seal_tick(void) {
    ++g_fi.seal_calls;
    const int32_t diag = jbx_fi_diag_level();
    if (diag >= 2)
        fprintf(stderr, "[JBX-FI] present n=%ld mono_ns=%lld\n", g_fi.seal_calls,
                static_cast<long long>(host_monotonic_ns()));
    jbx_fi_anim_digest(g_fi.seal_calls);
    if (g_fi.recording < 0 || !g_fi.armed)
        return;
    if (jbx_fi_seal_record()) {
        // The front end has decoded the tick: what a replay would start from.
        jbx_fi_tick_record* r = &g_fi.records[g_fi.sealed];
        uint8_t desc[JBX_FI_ATTRS], count[JBX_FI_FORMATS][JBX_FI_ATTRS],
            type[JBX_FI_FORMATS][JBX_FI_ATTRS];
        prism::gx::fifo::get_vertex_formats(desc, count, type);
        if (!jbx_fi_replay_sizes_agree(r, desc, count, type)) {
            r->complete = false;
            ++g_fi.walk_failures;
            if (diag)
                fprintf(stderr, "[JBX-FI] tick=%ld not replayable: its draws change size from "
                                "the vertex state it ends with\n",
                        r->tick);
        }
    }
    jbx_fi_snapshot_cameras();
    g_fi.tick_start_ns = g_fi.last_present_ns = host_monotonic_ns();
    g_fi.tick_presents = 0;
    const jbx_fi_tick_record* r = &g_fi.records[g_fi.sealed];
    if (diag && r->tick % 300 == 0) {
        tick_line(r);
        jbx_fi_census_line(r->tick);
    }
}

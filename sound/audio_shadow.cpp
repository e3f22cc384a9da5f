// The save-state audio shadow: capture, the check before a load commits, and the replay
// that rebuilds the sound state with the sound manager's own operations.
#include "sound/audio_shadow.h"
#include "runtime/host/switch_text.h"
#include "sound/vrx.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace {

bool verify_on() {
    const char* v = getenv("JBX_SAVESTATE_AUDIO_VERIFY");
    // Only "0" itself (and the off words) turns it off: "00" asks for the lines.
    return v && *v && strcmp(v, "0") != 0 && !jbx_switch_word_off(v);
}

bool all_zero(const vrx_audio_shadow* b) {
    const uint8_t* p = reinterpret_cast<const uint8_t*>(b);
    for (size_t i = 0; i < sizeof *b; ++i)
        if (p[i])
            return false;
    return true;
}

uint64_t fnv1a(const vrx_audio_shadow* b) {
    const uint8_t* p = reinterpret_cast<const uint8_t*>(b);
    uint64_t h = 0x14650fb0739d0383ull;
    for (size_t i = 0; i < sizeof *b; ++i)
        h = (h ^ p[i]) * 0x100000001b3ull;
    return h;
}

bool is_start_base(int32_t idx) {
    for (int32_t i = 0; i < vrx_base_count; ++i)
        if (vrx_base_groups[i] == static_cast<uint32_t>(idx))
            return true;
    return false;
}

bool gid_of_start_base(uint16_t gid) {
    for (int32_t i = 0; i < vrx_base_count; ++i)
        if (vrx_base_groups[i] < static_cast<uint32_t>(vrx_grp_info_count) &&
            vrx_grp_infos[vrx_base_groups[i]].gid == gid)
            return true;
    return false;
}

// A trial build of the group into a scratch slot.
bool group_builds(int32_t idx, bool added_base, const char* name) {
    vrx_group_slot scratch{};
    const int32_t rc = se_group_materialize(&scratch, idx, added_base, added_base, name);
    vrx_group_slot_free(&scratch);
    return rc == VRX_OK;
}

bool fade_fields_ok(int32_t active, int32_t paused, float gain, float step, int32_t mode) {
    return (active == 0 || active == 1) && (paused == 0 || paused == 1) && std::isfinite(gain) &&
           gain >= 0.0f && gain <= 1.0f && std::isfinite(step) && step >= -1.0f && step <= 1.0f &&
           mode >= 0 && mode <= 3;
}

bool stream_ok(const vrx_shadow_stream& e) {
    if (!fade_fields_ok(e.active, e.paused, e.fade_gain, e.fade_step, e.fade_mode))
        return false;
    if (e.fade_mode != 0) {
        if (!e.active || e.paused || !vrx_pdt_loaded)
            return false;
        if (e.fade_mode == 3 ? !(e.fade_step > 0.0f) : !(e.fade_step < 0.0f))
            return false;
    } else {
        if (e.fade_step != 0.0f)
            return false;
        if (!e.active)
            return !e.paused && !e.stream_id && !e.pos && !e.vol && e.fade_gain == 0.0f;
        if (!vrx_pdt_loaded)
            return false;
    }
    vrx_stream_pack p;
    if (e.stream_id < 0 || e.stream_id >= vrx_stream_count || !vrx_stream_pack_get(e.stream_id, &p))
        return false;
    if (e.vol < 0 || e.vol > 127 || p.data_bytes == 0)
        return false;
    const uint64_t frames = 14ull * (p.data_bytes / 8);
    const uint32_t rate = p.rate ? p.rate : 32000u;
    const uint64_t step = static_cast<uint64_t>(rate) * 65536u / 32000u;
    return e.pos < frames * 65536u + step;
}

bool listed(const vrx_audio_shadow* b, int32_t idx) {
    for (int32_t i = 0; i < b->group_count && i < 16; ++i)
        if (b->group_ids[i] == idx || b->group_ids[i] == -idx)
            return true;
    return false;
}

bool voice_ok(const vrx_audio_shadow* b, int32_t i) {
    const vrx_shadow_voice& e = b->voices[i];
    if (i >= b->voice_cap && e.active)
        return false;
    if (!fade_fields_ok(e.active, e.paused, e.fade_gain, e.fade_step, e.fade_mode))
        return false;
    if (e.fade_mode != 0) {
        if (!e.active || e.paused)
            return false;
        if (e.fade_mode == 3 ? !(e.fade_step > 0.0f) : !(e.fade_step < 0.0f))
            return false;
    } else {
        if (e.fade_step != 0.0f)
            return false;
        if (!e.active)
            return !e.paused && !e.se_id && !e.grp_idx && !e.handle && !e.pos && !e.vol && !e.pan &&
                   e.fade_gain == 0.0f;
    }
    if (!vrx_bank_loaded || e.se_id < 0 || e.se_id >= vrx_se_count || e.grp_idx < 1 ||
        e.grp_idx >= vrx_grp_info_count || e.pos >= (1ull << 48))
        return false;
    const vrx_se_def& def = vrx_se_defs[e.se_id];
    if (def.gid == 0xFFFF || def.gid != vrx_grp_infos[e.grp_idx].gid)
        return false;
    if (!is_start_base(e.grp_idx) && !listed(b, e.grp_idx))
        return false;
    if (e.handle < 1 || e.handle >= b->handle_counter || e.vol < 0 || e.vol > 127 || e.pan < 0 ||
        e.pan > 127 || !vrx_shadow_position_ok(&e))
        return false;
    for (int32_t k = 0; k < i; ++k)
        if (b->voices[k].active && b->voices[k].handle == e.handle)
            return false;
    return true;
}

char g_staging[32];

} // namespace

extern "C" bool vrx_shadow_position_ok(const vrx_shadow_voice* e) {
    if (e->se_id < 0 || e->se_id >= vrx_se_count || e->grp_idx < 1 ||
        e->grp_idx >= vrx_grp_info_count)
        return false;
    vrx_group_slot scratch{};
    if (se_group_materialize(&scratch, e->grp_idx, 0, 0, "savestate-position-preflight") !=
        VRX_OK) {
        vrx_group_slot_free(&scratch);
        return false;
    }
    bool ok = false;
    const vrx_se_def& def = vrx_se_defs[e->se_id];
    if (scratch.gid == def.gid) {
        for (int32_t i = 0; i < scratch.fx_count; ++i) {
            if (scratch.fx[i].fx_id != def.fx_id)
                continue;
            vrx_sdir_info info;
            if (!vrx_sdir_find(&scratch, scratch.fx[i].sample_id, &info) || info.comp != 0)
                break;
            uint64_t length = info.count;
            bool looping = false;
            if (info.loop_len != 0) {
                if (info.loop_start >= info.count ||
                    static_cast<uint64_t>(info.loop_start) + info.loop_len >
                        static_cast<uint64_t>(info.count) + 1)
                    break;
                const uint64_t end = static_cast<uint64_t>(info.loop_start) + info.loop_len;
                if (end < length)
                    length = end;
                looping = true;
            }
            const uint32_t life = vrx_macro_life_frames(scratch.fx[i].life_ms, looping, info.rate);
            if (life)
                length = life;
            const uint32_t rate = info.rate ? info.rate : 32000u;
            const uint64_t step = static_cast<uint64_t>(rate) * 65536u / 32000u;
            ok = length != 0 && e->pos < length * 65536u + step;
            break;
        }
    }
    vrx_group_slot_free(&scratch);
    return ok;
}

extern "C" int32_t vrx_shadow_preflight(const vrx_audio_shadow* b) {
    if (!b)
        return -1;
    if (all_zero(b))
        return 0;
    const int32_t chans = vrx_chan_max < 8 ? vrx_chan_max : 8;
    if (vrx_initialised != 1 || b->chan_count != chans ||
        static_cast<uint32_t>(b->group_count) > 16 || (b->voice_cap != 16 && b->voice_cap != 32) ||
        static_cast<uint32_t>(b->stream_master_vol) > 127 ||
        static_cast<uint32_t>(b->se_master_vol) > 127 || b->handle_counter < 1 ||
        b->handle_counter > 0x7FFFFFFE)
        return -1;
    for (int32_t i = 0; i < b->group_count; ++i) {
        const int32_t id = b->group_ids[i];
        if (!vrx_bank_loaded || id == 0 || id == INT32_MIN)
            return -1;
        const int32_t idx = id < 0 ? -id : id;
        if (idx >= vrx_grp_info_count || is_start_base(idx) ||
            gid_of_start_base(vrx_grp_infos[idx].gid))
            return -1;
        for (int32_t k = 0; k < i; ++k) {
            const int32_t other = b->group_ids[k] < 0 ? -b->group_ids[k] : b->group_ids[k];
            if (other == idx || vrx_grp_infos[other].gid == vrx_grp_infos[idx].gid)
                return -1;
        }
        if (!group_builds(idx, id < 0, "savestate-group-preflight"))
            return -1;
    }
    for (int32_t c = 0; c < b->chan_count; ++c)
        if (!stream_ok(b->streams[c]))
            return -1;
    int32_t active = 0, max_handle = 0;
    for (int32_t i = 0; i < 32; ++i) {
        if (!voice_ok(b, i))
            return -1;
        if (b->voices[i].active) {
            ++active;
            if (b->voices[i].handle > max_handle)
                max_handle = b->voices[i].handle;
        }
    }
    if (b->handle_counter <= max_handle || b->handle_counter > 0x7FFFFFFF - active)
        return -1;
    return 0;
}

extern "C" void vrx_shadow_hash_log(const char* label, const vrx_audio_shadow* b) {
    const unsigned long long hash = fnv1a(b);
    int32_t count = 0, first = -1;
    for (int32_t i = 0; i < 32; ++i)
        if (b->voices[i].active) {
            if (first < 0)
                first = i;
            ++count;
        }
    if (first >= 0) {
        const vrx_shadow_voice& v = b->voices[first];
        printf("[SAVESTATE] audio-shadow %s hash=%016llx cap=%d voices=%d first(slot=%d seId=%d "
               "no=%d pos=%llu fade=%d/%g/%g)\n",
               label, hash, b->voice_cap, count, first, v.se_id, v.handle,
               static_cast<unsigned long long>(v.pos), v.fade_mode,
               static_cast<double>(v.fade_gain), static_cast<double>(v.fade_step));
    } else {
        printf("[SAVESTATE] audio-shadow %s hash=%016llx cap=%d voices=0\n", label, hash,
               b->voice_cap);
    }
    fflush(stdout);
}

extern "C" uint8_t vrx_shadow_hold(void) {
    vrx_audio_lock_enter();
    const uint8_t previous = vrx_output_muted;
    vrx_output_muted = 1;
    vrx_audio_lock_leave();
    return previous;
}

extern "C" void vrx_shadow_release(uint8_t previous) {
    vrx_audio_lock_enter();
    vrx_output_muted = previous;
    vrx_audio_lock_leave();
}

extern "C" [[noreturn]] void vrx_shadow_fatal(const char* label, int32_t value, int32_t result) {
    vrx_audio_lock_enter();
    vrx_output_muted = 0;
    vrx_audio_lock_leave();
    fprintf(stderr, "[SAVESTATE] FATAL: post-commit audio replay failed (%s=%d, result=%d)\n",
            label, value, result);
    fflush(stderr);
    fflush(stdout);
    _exit(1);
}

extern "C" int32_t vrx_shadow_capture(vrx_audio_shadow* b) {
    if (!b)
        return -1;
    memset(b, 0, sizeof *b);
    if (vrx_initialised != 1)
        return 0;
    bool refused = false;
    host_mutex_lock(&vrx_bank_lock);
    vrx_audio_lock_enter();
    b->handle_counter = vrx_handle_counter;
    b->stream_master_vol = vrx_stream_master_vol;
    b->se_master_vol = vrx_se_master_vol;
    b->voice_cap = static_cast<int32_t>(vrx_live_voice_limit_latch());
    b->chan_count = vrx_chan_max < 8 ? vrx_chan_max : 8;
    for (int32_t c = 0; c < b->chan_count; ++c) {
        const vrx_stream_chan& ch = vrx_stream_chans[c];
        if (ch.active)
            b->streams[c] = {1,      ch.paused,    ch.stream_id, 0,           ch.pos,
                             ch.vol, ch.fade_gain, ch.fade_step, ch.fade_mode};
    }
    const vrx_group_slot* kept[16];
    int32_t n = 0;
    for (const vrx_group_slot& s : vrx_group_slots) {
        if (!s.in_use || (s.base && !s.added_base))
            continue;
        if (n == 16) {
            if (!refused)
                fprintf(stderr,
                        "[SAVESTATE] refusing capture: more than %d non-permanent SE groups are "
                        "resident and the audio shadow cannot represent them exactly\n",
                        16);
            refused = true;
            continue;
        }
        kept[n++] = &s;
    }
    for (int32_t i = 1; i < n; ++i) // stable insertion sort by load order
        for (int32_t k = i; k > 0 && kept[k - 1]->load_seq > kept[k]->load_seq; --k) {
            const vrx_group_slot* t = kept[k];
            kept[k] = kept[k - 1];
            kept[k - 1] = t;
        }
    for (int32_t i = 0; i < n; ++i)
        b->group_ids[i] = kept[i]->added_base ? -kept[i]->grp_idx : kept[i]->grp_idx;
    b->group_count = n;
    for (int32_t i = 0; i < b->voice_cap && i < 32; ++i) {
        const vrx_voice& v = vrx_voices[i];
        if (v.active)
            b->voices[i] = {1,     v.paused, v.se_id,     v.grp_idx,   v.handle,    0, v.pos,
                            v.vol, v.pan,    v.fade_gain, v.fade_step, v.fade_mode, 0};
    }
    vrx_audio_lock_leave();
    host_mutex_unlock(&vrx_bank_lock);
    if (refused || vrx_shadow_preflight(b) != 0) {
        fprintf(stderr, "[SAVESTATE] refusing capture: audio shadow is not exactly replayable\n");
        fflush(stderr);
        return -1;
    }
    if (verify_on())
        vrx_shadow_hash_log("snapshot", b);
    return 0;
}

extern "C" void vrx_shadow_replay(const vrx_audio_shadow* b) {
    vrx_audio_lock_enter();
    const uint32_t cap = vrx_live_voice_limit_latch();
    vrx_audio_lock_leave();
    if (!b || vrx_initialised != 1)
        return;
    const bool verify = verify_on();
    if (verify)
        vrx_shadow_hash_log("apply-input", b);
    vrx_audio_lock_enter();
    vrx_output_muted = 1;
    vrx_audio_lock_leave();
    vrxStreamStopAll(0);
    vrxSeStopAll(0, 0);
    if (all_zero(b)) {
        vrx_audio_lock_enter();
        vrx_handle_counter = 1;
        vrx_output_muted = 0;
        vrx_audio_lock_leave();
        return;
    }
    vrx_audio_lock_enter();
    vrx_handle_counter = b->handle_counter;
    vrx_audio_lock_leave();
    vrxSysDelGroupBase(0);
    vrxSysDelGroupAll();
    const int32_t groups = b->group_count < 16 ? b->group_count : 16;
    for (int32_t i = 0; i < groups; ++i) {
        const int32_t id = b->group_ids[i];
        if (id >= 0)
            continue;
        printf("[AUDIO] vrxSysLoadGroupBase(grpId=%d, buf=%p)\n", -id,
               static_cast<void*>(g_staging));
        if (vrx_bank_loaded) {
            vrxSysDelGroupAll();
            host_mutex_lock(&vrx_bank_lock);
            const int32_t rc = se_group_load(-id, 1, 1, "vrxSysLoadGroupBase");
            host_mutex_unlock(&vrx_bank_lock);
            if (rc != 0)
                vrx_shadow_fatal("base-group", -id, rc);
        }
    }
    for (int32_t i = 0; i < groups; ++i) {
        const int32_t id = b->group_ids[i];
        if (id <= 0)
            continue;
        const int32_t rc = vrxSysLoadGroup(id, g_staging, 0);
        if (rc != 0)
            vrx_shadow_fatal("group", id, rc);
    }
    printf("[AUDIO] vrxStreamSetMasterVolume(%d)\n", b->stream_master_vol);
    printf("[AUDIO] vrxSeSetMasterVolume(%d)\n", b->se_master_vol);
    vrx_audio_lock_enter();
    vrx_stream_master_vol = b->stream_master_vol & 0x7F;
    vrx_se_master_vol = b->se_master_vol & 0x7F;
    vrx_audio_lock_leave();
    for (int32_t c = 0; c < b->chan_count && c < vrx_chan_max && c <= 7; ++c) {
        const vrx_shadow_stream& e = b->streams[c];
        if (!e.active)
            continue;
        vrxStreamParam p{};
        p.flags = 0x601;
        p.volume = static_cast<int8_t>(e.vol);
        p.channel = static_cast<int8_t>(c);
        const int32_t rc = vrxStreamPlay(e.stream_id, &p);
        if (rc < 0)
            vrx_shadow_fatal("stream", e.stream_id, rc);
        vrx_audio_lock_enter();
        vrx_stream_chan& ch = vrx_stream_chans[c];
        if (ch.active) {
            ch.pos = e.pos;
            ch.paused = e.paused;
            ch.fade_gain = e.fade_gain;
            ch.fade_step = e.fade_step;
            ch.fade_mode = e.fade_mode;
        }
        vrx_audio_lock_leave();
    }
    int32_t restored = 0, dropped = 0;
    for (int32_t i = 0; i < 32; ++i) {
        const vrx_shadow_voice& e = b->voices[i];
        if (!e.active)
            continue;
        if (static_cast<uint32_t>(i) >= cap) {
            printf("[SAVESTATE] SFX slot %d (seId=%d seNo=%d) captured with a %d-slot voice table "
                   "cannot be restored into this run's %d slots -- dropped; its handle is "
                   "retired, not reused\n",
                   i, e.se_id, e.handle, b->voice_cap, static_cast<int32_t>(cap));
            ++dropped;
            continue;
        }
        vrxSeParam p{};
        p.flags = 0x3;
        p.volume = static_cast<int8_t>(e.vol);
        p.pan = static_cast<int8_t>(e.pan);
        const int32_t h = vrx_se_play_unposted(e.se_id, &p);
        if (h < 0)
            vrx_shadow_fatal("SFX slot", i, h);
        vrx_free_list list{};
        vrx_audio_lock_enter();
        int32_t at = -1;
        for (int32_t k = 0; k < VRX_VOICES && at < 0; ++k)
            if (vrx_voices[k].active && vrx_voices[k].handle == h)
                at = k;
        if (at < 0) {
            vrx_audio_lock_leave();
            vrx_shadow_fatal("SFX slot", i, VRX_ERR_SAMPLE);
        }
        if (at != i) {
            if (vrx_voices[i].active) {
                vrx_voices[at].active = 0;
                vrx_free_list_add(&list, vrx_voices[at].pcm);
                vrx_voices[at].pcm = nullptr;
                vrx_audio_lock_leave();
                vrx_free_list_release(&list);
                vrx_shadow_fatal("SFX slot", i, VRX_ERR_SAMPLE);
            }
            vrx_free_list_add(&list, vrx_voices[i].pcm);
            vrx_voices[i] = vrx_voices[at];
            vrx_voices[at] = vrx_voice{};
        }
        vrx_voice& v = vrx_voices[i];
        v.paused = e.paused;
        v.pos = e.pos;
        v.vol = e.vol;
        v.pan = e.pan;
        v.gain_l = static_cast<float>(127 - e.pan) / 127.0f;
        v.gain_r = static_cast<float>(e.pan) / 127.0f;
        v.handle = e.handle;
        v.fade_gain = e.fade_gain;
        v.fade_step = e.fade_step;
        v.fade_mode = e.fade_mode;
        vrx_audio_lock_leave();
        vrx_free_list_release(&list);
        ++restored;
    }
    vrx_audio_lock_enter();
    vrx_handle_counter = b->handle_counter;
    vrx_audio_lock_leave();
    printf("[SAVESTATE] audio re-synced: %d channel slot(s), %d SE group(s), %d SFX voice(s)\n",
           b->chan_count, b->group_count, restored);
    if (dropped)
        printf(
            "[SAVESTATE] %d SFX voice(s) dropped: captured with %d voice slots, this run has %d\n",
            dropped, b->voice_cap, static_cast<int32_t>(cap));
    fflush(stdout);
    if (verify) {
        vrx_audio_shadow* now = static_cast<vrx_audio_shadow*>(malloc(sizeof *now));
        const bool captured = now && vrx_shadow_capture(now) == 0;
        const bool exact = captured && memcmp(now, b, sizeof *b) == 0;
        printf("[SAVESTATE] audio-shadow apply-check expected=%016llx live=%016llx exact=%d\n",
               static_cast<unsigned long long>(fnv1a(b)),
               captured ? static_cast<unsigned long long>(fnv1a(now)) : 0ull, exact ? 1 : 0);
        fflush(stdout);
        free(now);
    }
    vrx_audio_lock_enter();
    vrx_output_muted = 0;
    vrx_audio_lock_leave();
}

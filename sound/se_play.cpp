// Effect playback: an effect id resolves under the bank lock to the sample its group
// load chose, the sample is read and decoded with no lock held, and a voice starts under
// the audio lock. The two locks are never held together here.
#include "sound/vrx.h"
#include "runtime/host/switch_text.h"
#include "sound/vrx_be.h"

#include "runtime/frame/event_log.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <malloc.h>

extern "C" {
int32_t vrx_kg_release_events;
int32_t vrx_kg_released_voices;
}

namespace {

// Read once at first use and kept for the run.
bool env_on(const char* name) {
    const char* v = getenv(name);
    return jbx_switch_text_on(v);
}
struct switches {
    bool read, no_life, no_env, no_keygroup;
};
switches g_switches;
const switches& sw() {
    if (!g_switches.read) {
        g_switches.no_life = env_on("JBX_AUDIO_NO_MACRO_LIFE");
        g_switches.no_env = env_on("JBX_AUDIO_NO_MACRO_ENV");
        g_switches.no_keygroup = env_on("JBX_AUDIO_NO_KEYGROUP");
        g_switches.read = true;
    }
    return g_switches;
}

// What the bank lock hands over to the start.
struct resolved {
    uint16_t gid, fx_id, sample_id;
    int32_t grp_idx;
    uint32_t life_ms;
    uint8_t key_group, kill;
    vrx_env_plan plan;
    vrx_sdir_info sdir;
    int16_t coefs[16];
    uint8_t initial_ps;
    uint32_t pool_file_off, pool_size;
};

// Under the bank lock: the steps from the group lookup to the ADPCM block. 0 or a code.
int32_t resolve(int32_t id, const vrx_se_def& def, resolved* out) {
    vrx_group_slot* slot = nullptr;
    for (vrx_group_slot& s : vrx_group_slots)
        if (s.in_use && s.gid == def.gid) {
            slot = &s;
            break;
        }
    if (!slot) {
        char gids[256] = "";
        size_t len = 0;
        for (const vrx_group_slot& s : vrx_group_slots) {
            if (!s.in_use)
                continue;
            if (len > 247)
                break;
            const int n = snprintf(gids + len, sizeof gids - len, "%s%u%s", len ? "," : "", s.gid,
                                   s.base ? "*" : "");
            if (n < 0 || static_cast<size_t>(n) >= sizeof gids - len)
                break;
            len += static_cast<size_t>(n);
        }
        host_mutex_unlock(&vrx_bank_lock);
        printf("[AUDIO] vrxSePlay: seId=%d gid=%u fxId=%d not resolved -- its GROUP is not loaded "
               "right now (loaded gids: %s; *=base). Scenes load groups via "
               "KyAudSndGrpSetSet/vrxSysLoadGroup -- silently skipped (VRX_ERR_REMOVEDID)\n",
               id, def.gid, def.fx_id, gids);
        return VRX_ERR_REMOVEDID;
    }
    if (slot->malformed) {
        host_mutex_unlock(&vrx_bank_lock);
        return VRX_ERR_MALFORMED;
    }
    int32_t at = -1;
    for (int32_t i = 0; i < slot->fx_count && at < 0; ++i)
        if (slot->fx[i].fx_id == def.fx_id)
            at = i;
    if (at < 0) {
        const int32_t grp = slot->grp_idx, count = slot->fx_count;
        host_mutex_unlock(&vrx_bank_lock);
        printf("[AUDIO] vrxSePlay: seId=%d fxId=%d missing from its OWN loaded group gid=%u "
               "(grpIdx=%d, %d fx entries) -- macro without a StartSample opcode, or a format "
               "surprise -- skipped\n",
               id, def.fx_id, def.gid, grp, count);
        return VRX_ERR_REMOVEDID;
    }
    const vrx_fx_entry& fx = slot->fx[at];
    out->plan.count = 0;
    for (int32_t r = 0; r < slot->env_count; ++r)
        if (slot->env_rows[r].pos == static_cast<uint32_t>(at)) {
            out->plan = slot->env_rows[r].plan;
            break;
        }
    out->gid = def.gid;
    out->fx_id = def.fx_id;
    out->sample_id = fx.sample_id;
    out->life_ms = fx.life_ms;
    out->key_group = fx.key_group;
    out->kill = fx.kill;
    if (!vrx_sdir_find(slot, fx.sample_id, &out->sdir)) {
        const bool broken = slot->malformed;
        host_mutex_unlock(&vrx_bank_lock);
        if (broken) {
            printf("[AUDIO] vrxSePlay: rejecting malformed SDIR for gid=%u\n", def.gid);
            return VRX_ERR_MALFORMED;
        }
        printf("[AUDIO] vrxSePlay: seId=%d fxId=%d sampleId=%d not found in its own group's SDIR "
               "table\n",
               id, def.fx_id, fx.sample_id);
        return VRX_ERR_SAMPLE;
    }
    if (out->sdir.comp != 0) {
        host_mutex_unlock(&vrx_bank_lock);
        printf("[AUDIO] vrxSePlay: seId=%d sample compType=%d not supported (only ADPCM==0 "
               "handled -- see this file's own scope note) -- skipped\n",
               id, out->sdir.comp);
        return VRX_ERR_SAMPLE;
    }
    const uint64_t block = static_cast<uint64_t>(slot->sdir_off) + out->sdir.adpcm_off;
    if (!vrx_blob_span_ok(slot, block, 40, "ADPCM coefficient block") ||
        vrx_be16(slot->blob + block) != 8) {
        slot->malformed = 1;
        host_mutex_unlock(&vrx_bank_lock);
        return VRX_ERR_MALFORMED;
    }
    for (int k = 0; k < 16; ++k)
        out->coefs[k] = static_cast<int16_t>(vrx_be16(slot->blob + block + 8 + 2 * k));
    out->initial_ps = slot->blob[block + 2];
    out->pool_file_off = slot->samp_pool_file_off;
    out->pool_size = slot->samp_pool_size;
    out->grp_idx = slot->grp_idx;
    host_mutex_unlock(&vrx_bank_lock);
    return VRX_OK;
}

// Bytes of PCM the voices hold now; the caller holds the audio lock.
uint64_t voice_pcm_held() {
    uint64_t held = 0;
    for (const vrx_voice& v : vrx_voices)
        if (v.pcm)
            held += malloc_usable_size(v.pcm);
    return held;
}

} // namespace

extern "C" bool vrx_switch_no_macro_life(void) {
    return sw().no_life;
}
extern "C" bool vrx_switch_no_macro_env(void) {
    return sw().no_env;
}
extern "C" bool vrx_switch_no_keygroup(void) {
    return sw().no_keygroup;
}

extern "C" void vrx_switches_reset_for_test(void) {
    g_switches = switches{};
}

extern "C" uint8_t vrx_is_initialised(void) {
    return vrx_initialised;
}

extern "C" int32_t vrx_param_volume(int8_t byte) {
    const int32_t v = static_cast<uint8_t>(byte);
    return v > 127 ? 127 : v;
}

extern "C" uint32_t vrx_macro_life_frames(uint32_t life_ms, int32_t looping, uint32_t rate) {
    if (vrx_switch_no_macro_life() || !looping || life_ms == 0)
        return 0;
    const uint64_t p = static_cast<uint64_t>(life_ms) * (rate ? rate : 32000u);
    if (p > 33554432000ull)
        return 0;
    return static_cast<uint32_t>((p + 999) / 1000);
}

extern "C" int32_t jbx_se_install_env(vrx_voice* v, const vrx_env_plan* plan, uint32_t rate,
                                      int32_t looping) {
    v->env_segs = 0;
    if (vrx_switch_no_macro_env() || !plan || plan->count == 0)
        return 0;
    const uint32_t n = plan->count > VRX_ENV_SEGS ? uint32_t{VRX_ENV_SEGS} : plan->count;
    if (looping)
        for (uint32_t i = 0; i < n; ++i)
            if (plan->seg[i].start_ms != 0 || plan->seg[i].dur_ms != 0)
                return 0;
    const uint64_t r = rate ? rate : 32000u;
    uint64_t start[VRX_ENV_SEGS], end[VRX_ENV_SEGS];
    uint64_t prev_end = 0;
    for (uint32_t i = 0; i < n; ++i) {
        const vrx_env_seg& s = plan->seg[i];
        start[i] = r * s.start_ms / 1000;
        end[i] = r * (static_cast<uint64_t>(s.start_ms) + s.dur_ms) / 1000;
        const bool levels_ok = s.from >= 0.0f && s.from <= 1.0f && s.to >= 0.0f && s.to <= 1.0f;
        if (end[i] < start[i] || start[i] < prev_end || !levels_ok)
            return 0;
        prev_end = end[i];
    }
    for (int i = 0; i < VRX_ENV_SEGS; ++i)
        v->env_from[i] = v->env_to[i] = 1.0f;
    for (uint32_t i = 0; i < n; ++i) {
        v->env_start[i] = start[i];
        v->env_end[i] = end[i];
        v->env_from[i] = plan->seg[i].from;
        v->env_to[i] = plan->seg[i].to;
    }
    v->env_segs = static_cast<uint8_t>(n);
    return 1;
}

extern "C" int32_t vrx_keygroup_release(int32_t key_group, int32_t kill, vrx_free_list* list,
                                        vrx_kg_release* out, int32_t by_se) {
    (void)by_se;
    if (key_group == 0 || vrx_switch_no_keygroup() || vrx_output_muted)
        return 0;
    const uint32_t limit = vrx_live_voice_limit_latch();
    const int64_t now = vrx_current_tick();
    int32_t n = 0;
    for (uint32_t i = 0; i < limit && i < VRX_VOICES; ++i) {
        vrx_voice& v = vrx_voices[i];
        if (!v.active || v.key_group != key_group)
            continue;
        if (out)
            out[n] = {static_cast<int32_t>(i), v.handle, v.se_id, kill,
                      now - v.start_tick,      v.wraps};
        ++n;
        v.active = 0;
        vrx_free_list_add(list, v.pcm);
        v.pcm = nullptr;
        v.fade_step = 0.0f;
        v.fade_mode = 0;
        v.key_group = 0;
    }
    if (n) {
        ++vrx_kg_release_events;
        vrx_kg_released_voices += n;
    }
    return n;
}

extern "C" void vrx_timeline_kgrel(const vrx_kg_release* recs, int32_t count, int32_t by_se,
                                   int32_t key_group) {
    if (count == 0 || !vrx_timeline_enabled())
        return;
    const int64_t now = vrx_current_tick();
    for (int32_t i = 0; i < count; ++i) {
        const vrx_kg_release& r = recs[i];
        printf("[SETL] kgrel tick=%llu slot=%d seNo=%d seId=%d kg=%d %s by seId=%d age=%llu "
               "ticks wraps=%u\n",
               static_cast<unsigned long long>(now), r.slot, r.handle, r.se_id, key_group,
               r.kill ? "KILLED" : "KEYOFF", by_se, static_cast<unsigned long long>(r.age),
               r.wraps);
    }
    fflush(stdout);
}

extern "C" void vrx_env_describe(const vrx_env_plan* plan, char* out, size_t size) {
    size_t len = 0;
    out[0] = 0;
    const uint32_t n = plan->count > VRX_ENV_SEGS ? uint32_t{VRX_ENV_SEGS} : plan->count;
    for (uint32_t i = 0; i < n; ++i) {
        const vrx_env_seg& s = plan->seg[i];
        const int w =
            snprintf(out + len, size - len, "%s[%ums +%ums %.3f->%.3f]", i ? " " : "", s.start_ms,
                     s.dur_ms, static_cast<double>(s.from), static_cast<double>(s.to));
        if (w < 0 || static_cast<size_t>(w) >= size - len) {
            out[len] = 0;
            break;
        }
        len += static_cast<size_t>(w);
    }
}

extern "C" int32_t vrxSePlay(int32_t id, const vrxSeParam* param) {
    char idtext[16];
    snprintf(idtext, sizeof idtext, "%d", id);
    event_emit("se.play", id, idtext);
    return vrx_se_play_unposted(id, param);
}

extern "C" int32_t vrx_se_play_unposted(int32_t id, const vrxSeParam* param) {
    if (param)
        printf("[AUDIO] vrxSePlay(seId=%d, flag=%#x vol=%d pan=%d)\n", id, param->flags,
               param->volume, param->pan);
    else
        printf("[AUDIO] vrxSePlay(seId=%d, param=NULL)\n", id);
    if (!vrx_bank_loaded) {
        printf("[AUDIO] vrxSePlay: no .vrx bank loaded on this checkout -- returning "
               "VRX_ERR_OPENFAIL\n");
        return VRX_ERR_OPENFAIL;
    }
    host_mutex_lock(&vrx_bank_lock);
    if (id < 0 || id >= vrx_se_count) {
        host_mutex_unlock(&vrx_bank_lock);
        return VRX_ERR_ID_RANGE;
    }
    const vrx_se_def def = vrx_se_defs[id];
    if (def.gid == 0xFFFF) {
        host_mutex_unlock(&vrx_bank_lock);
        return VRX_ERR_REMOVEDID;
    }
    resolved r{};
    const int32_t rc = resolve(id, def, &r); // releases the bank lock
    if (rc != VRX_OK)
        return rc;

    const uint32_t n = r.sdir.count;
    if (n == 0) {
        printf("[AUDIO] vrxSePlay: seId=%d has zero-length or implausible audio -- nothing to "
               "play\n",
               id);
        return VRX_ERR_MALFORMED;
    }
    const uint32_t frames = static_cast<uint32_t>((static_cast<uint64_t>(n) + 13) / 14);
    if (static_cast<uint64_t>(n) + 13 >= 33554444ull) {
        printf("[AUDIO] vrxSePlay: seId=%d decode budget rejected %u ADPCM frames\n", id, frames);
        return VRX_ERR_MALFORMED;
    }
    const uint64_t bytes = 8ull * frames;
    const uint64_t bank_off = static_cast<uint64_t>(r.pool_file_off) + r.sdir.pool_off;
    if (r.sdir.pool_off > r.pool_size || bytes > r.pool_size - r.sdir.pool_off ||
        bank_off >= 0x100000000ull || bank_off > vrx_bank_size ||
        bytes > vrx_bank_size - bank_off) {
        printf("[AUDIO] vrxSePlay: seId=%d sample span escapes its group pool (offset=%u bytes=%u "
               "pool=%u)\n",
               id, r.sdir.pool_off, static_cast<uint32_t>(bytes), r.pool_size);
        return VRX_ERR_MALFORMED;
    }
    bool looping = false;
    uint32_t loop_end = 0;
    if (r.sdir.loop_len != 0) {
        if (r.sdir.loop_start >= n || static_cast<uint64_t>(r.sdir.loop_start) + r.sdir.loop_len >
                                          static_cast<uint64_t>(n) + 1) {
            printf("[AUDIO] vrxSePlay: seId=%d has invalid loop metadata (total=%u start=%u "
                   "length=%u)\n",
                   id, n, r.sdir.loop_start, r.sdir.loop_len);
            return VRX_ERR_MALFORMED;
        }
        const uint64_t end = static_cast<uint64_t>(r.sdir.loop_start) + r.sdir.loop_len;
        loop_end = static_cast<uint32_t>(end < n ? end : n);
        looping = true;
    }
    const uint32_t rate = r.sdir.rate ? r.sdir.rate : 32000u;
    const uint32_t life = vrx_macro_life_frames(r.life_ms, looping, r.sdir.rate);
    // The voices' PCM together stays within its cap.
    const uint64_t need = 2ull * (life > 14ull * frames ? life : 14ull * frames);
    vrx_audio_lock_enter();
    const uint64_t held = voice_pcm_held();
    vrx_audio_lock_leave();
    if (held + need > VRX_VOICE_PCM_CAP) {
        printf("[AUDIO] vrxSePlay: seId=%d needs %llu bytes of PCM -- the voices already hold "
               "%llu of their %llu-byte cap, dropped\n",
               id, static_cast<unsigned long long>(need), static_cast<unsigned long long>(held),
               static_cast<unsigned long long>(VRX_VOICE_PCM_CAP));
        return VRX_ERR_NOMEM;
    }
    uint8_t* adpcm = static_cast<uint8_t*>(malloc(bytes));
    if (!adpcm)
        return VRX_ERR_NOMEM;
    if (!vrx_bank_read(static_cast<uint32_t>(bank_off), static_cast<uint32_t>(bytes), adpcm)) {
        free(adpcm);
        return VRX_ERR_READ;
    }
    int16_t* pcm = static_cast<int16_t*>(malloc(2ull * 14 * frames));
    if (!pcm) {
        free(adpcm);
        return VRX_ERR_NOMEM;
    }
    int16_t hist[2] = {0, 0};
    vrx_adpcm_decode(adpcm, frames, r.coefs, hist, pcm);
    const uint8_t first_header = adpcm[0];
    free(adpcm);

    uint32_t voice_frames = 14 * frames;
    if (life != 0) {
        bool ok = true;
        if (life > 14 * frames) {
            int16_t* longer = static_cast<int16_t*>(malloc(2ull * life));
            if (longer) {
                const uint32_t head = loop_end < life ? loop_end : life;
                memcpy(longer, pcm, 2ull * head);
                const uint32_t body = loop_end - r.sdir.loop_start;
                for (uint32_t i = head; i < life; ++i)
                    longer[i] = pcm[r.sdir.loop_start + (i - head) % body];
                free(pcm);
                pcm = longer;
            } else {
                ok = false;
            }
        }
        if (ok) {
            voice_frames = life;
            loop_end = 0;
            looping = false;
        }
    }
    if (!looping)
        loop_end = 0;

    vrx_voice fill{};
    jbx_se_install_env(&fill, &r.plan, r.sdir.rate, looping);
    const int32_t vol = param && (param->flags & 0x1) ? vrx_param_volume(param->volume) : 127;
    int8_t pan_byte = param && (param->flags & 0x2) ? param->pan : def.pan;
    const int32_t pan = pan_byte < 0 ? 0 : pan_byte;

    vrx_free_list list{};
    vrx_kg_release recs[VRX_VOICES];
    vrx_audio_lock_enter();
    const int32_t released = vrx_keygroup_release(r.key_group, r.kill, &list, recs, id);
    const uint32_t limit = vrx_live_voice_limit_latch();
    int32_t slot = -1;
    for (uint32_t i = 0; i < limit && i < VRX_VOICES && slot < 0; ++i)
        if (!vrx_voices[i].active)
            slot = static_cast<int32_t>(i);
    const bool exhausted = vrx_handle_counter == 0x7FFFFFFF;
    if (slot < 0 || exhausted) {
        vrx_audio_lock_leave();
        vrx_free_list_release(&list);
        vrx_timeline_kgrel(recs, released, id, r.key_group);
        vrx_pcm_free(pcm);
        if (slot < 0)
            printf("[AUDIO] vrxSePlay: seId=%d -- all %d SFX voice slots busy, dropped\n", id,
                   static_cast<int32_t>(limit));
        else
            printf("[AUDIO] vrxSePlay: SE handle space exhausted -- dropped safely\n");
        return VRX_ERR_NO_VOICE;
    }
    vrx_voice& v = vrx_voices[slot];
    vrx_free_list_add(&list, v.pcm);
    v = fill; // the envelope
    v.active = 1;
    v.paused = 0;
    v.loop = looping ? 1 : 0;
    v.pcm = pcm;
    v.frames = voice_frames;
    v.loop_start = r.sdir.loop_start;
    v.loop_end = loop_end;
    v.pos = 0;
    v.step = static_cast<uint32_t>(static_cast<uint64_t>(rate) * 65536u / 32000u);
    v.authored_vol = def.vol;
    v.vol = vol;
    v.gain_l = static_cast<float>(127 - pan) / 127.0f;
    v.gain_r = static_cast<float>(pan) / 127.0f;
    v.pan = pan;
    v.se_id = id;
    v.grp_idx = r.grp_idx;
    v.handle = vrx_handle_counter++;
    v.gid = r.gid;
    v.key_group = vrx_switch_no_keygroup() ? 0 : r.key_group;
    v.fade_gain = 1.0f;
    v.fade_step = 0.0f;
    v.fade_mode = 0;
    v.start_tick = vrx_current_tick();
    v.wraps = 0;
    v.wrap_logged = 0;
    const int32_t handle = v.handle;
    const int32_t applied = v.env_segs != 0;
    const bool first = !vrx_first_play_started;
    vrx_first_play_started = 1;
    vrx_audio_lock_leave();
    vrx_free_list_release(&list);
    vrx_timeline_kgrel(recs, released, id, r.key_group);
    if (first)
        printf("[AUDIO] vrxSePlay: first real SFX playback -- JBX_AUDIO_WAV_DUMP capture window "
               "(if enabled) starts now\n");
    printf("[AUDIO] vrxSePlay: seId=%d gid=%u fxId=%d -> voice slot=%d sampleId=%d frq=%uHz "
           "authoredVol=%d pan=%d duration=%.2fs (%u samples, %u adpcm frames, loopStart=%u "
           "loopLen=%u%s)\n",
           id, r.gid, r.fx_id, slot, r.sample_id, r.sdir.rate, def.vol, pan,
           static_cast<double>(voice_frames) / rate, voice_frames, frames, r.sdir.loop_start,
           r.sdir.loop_len,
           r.initial_ps != first_header ? " -- WARNING initialPS!=frame0-PS, offsets suspect" : "");
    if (r.plan.count) {
        char text[256];
        vrx_env_describe(&r.plan, text, sizeof text);
        printf("[AUDIO] vrxSePlay: seId=%d authored volume envelope %s -- segs=%d applied=%d%s\n",
               id, text, r.plan.count, applied,
               applied                     ? ""
               : vrx_switch_no_macro_env() ? " (JBX_AUDIO_NO_MACRO_ENV)"
                                           : " (voice still loops -- see jbx_se_install_env)");
    }
    if (vrx_timeline_enabled()) {
        const int64_t tick = vrx_current_tick();
        printf("[SETL] play tick=%llu seNo=%d seId=%d gid=%u fxId=%d slot=%d samp=%d dur=%.3fs "
               "loop=%d loopFrames=%u..%u macroLifeMs=%u\n",
               static_cast<unsigned long long>(tick), handle, id, r.gid, r.fx_id, slot, r.sample_id,
               static_cast<double>(voice_frames) / rate, looping ? 1 : 0, r.sdir.loop_start,
               loop_end, r.life_ms);
        printf("[SETL] kgset tick=%llu seNo=%d seId=%d kg=%d kill=%d released=%d\n",
               static_cast<unsigned long long>(tick), handle, id, r.key_group, r.kill, released);
        fflush(stdout);
    }
    return handle;
}

extern "C" void vrx_set_live_voice_limit(void) {
    const uint32_t fresh = vrx_voice_limit_setting();
    if (vrx_initialised == 0) {
        vrx_live_voice_limit = fresh;
        return;
    }
    vrx_free_list list{};
    int32_t retired = 0;
    vrx_audio_lock_enter();
    const uint32_t old = vrx_live_voice_limit;
    if (fresh == 16) {
        for (int i = 16; i < VRX_VOICES; ++i) {
            vrx_voice& v = vrx_voices[i];
            retired += v.active ? 1 : 0;
            vrx_free_list_add(&list, v.pcm);
            v = vrx_voice{};
        }
    }
    vrx_live_voice_limit = fresh;
    vrx_audio_lock_leave();
    vrx_free_list_release(&list);
    if (old != fresh) {
        printf("[AUDIO] live voice limit: %d -> %d (%d extra voices retired)\n",
               static_cast<int32_t>(old), static_cast<int32_t>(fresh), retired);
        fflush(stdout);
    }
}

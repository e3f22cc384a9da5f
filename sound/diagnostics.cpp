// The bank's three reports, each only when its variable asks: the effect census, the
// envelope census and the macro dump. Groups are built into scratch slots, never into
// the sound system's own.
#include "sound/vrx.h"
#include "runtime/host/switch_text.h"
#include "sound/vrx_be.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

bool env_on(const char* name) {
    const char* v = getenv(name);
    return jbx_switch_text_on(v);
}

// Calls fn(def id, def, fx entry, fx index, sdir info, slot) for every resolved effect of
// every group that builds; unbuildable groups go to failed(index, gid).
template <typename F, typename G> void walk(const char* name, F fn, G failed) {
    for (int32_t g = 1; g < vrx_grp_info_count; ++g) {
        vrx_group_slot scratch{};
        if (se_group_materialize(&scratch, g, 0, 0, name) != VRX_OK) {
            failed(g, vrx_grp_infos[g].gid);
            vrx_group_slot_free(&scratch);
            continue;
        }
        for (int32_t id = 0; id < vrx_se_count; ++id) {
            const vrx_se_def& def = vrx_se_defs[id];
            if (def.gid != scratch.gid)
                continue;
            fn(id, def, &scratch, -1, nullptr); // every def of the group
            for (int32_t i = 0; i < scratch.fx_count; ++i) {
                if (scratch.fx[i].fx_id != def.fx_id)
                    continue;
                vrx_sdir_info info;
                if (vrx_sdir_find(&scratch, scratch.fx[i].sample_id, &info) && info.comp == 0)
                    fn(id, def, &scratch, i, &info);
                break;
            }
        }
        vrx_group_slot_free(&scratch);
    }
}

bool loop_valid(const vrx_sdir_info& s) {
    return s.loop_len != 0 && s.loop_start < s.count &&
           static_cast<uint64_t>(s.loop_start) + s.loop_len <= static_cast<uint64_t>(s.count) + 1;
}

uint32_t loop_end(const vrx_sdir_info& s) {
    const uint64_t e = static_cast<uint64_t>(s.loop_start) + s.loop_len;
    return static_cast<uint32_t>(e < s.count ? e : s.count);
}

const vrx_env_plan* plan_of(const vrx_group_slot* s, int32_t fx_index) {
    for (int32_t r = 0; r < s->env_count; ++r)
        if (s->env_rows[r].pos == static_cast<uint32_t>(fx_index))
            return &s->env_rows[r].plan;
    return nullptr;
}

} // namespace

extern "C" void vrx_se_census(void) {
    if (!env_on("JBX_AUDIO_SE_CENSUS"))
        return;
    printf("[SECENSUS] begin -- %d SE defs, %d grpInfo entries\n", vrx_se_count,
           vrx_grp_info_count);
    int defs = 0, resolved = 0, flagged = 0, bounded = 0, unbounded = 0;
    int cat[5] = {}; // keyoffWait, tickWait, branch, noEnd, other
    int sample_end_only = 0, keyoff_only = 0, both = 0, neither = 0;
    int kg = 0, kg_kill = 0, kg_keyoff = 0, kg_adsr = 0, kg_loop = 0;
    walk(
        "census",
        [&](int32_t id, const vrx_se_def& def, vrx_group_slot* s, int32_t i,
            const vrx_sdir_info* info) {
            if (i < 0) {
                ++defs;
                return;
            }
            const vrx_fx_entry& fx = s->fx[i];
            if (fx.key_group) {
                ++kg;
                kg_kill += fx.kill ? 1 : 0;
                kg_adsr += fx.custom_adsr ? 1 : 0;
                kg_keyoff += fx.kill ? 0 : 1;
                printf("[SECENSUS] KEYGROUP seId=%d gid=%u fxId=%d samp=%d kg=%u kill=%u adsr=%u "
                       "len=%u loopLen=%u\n",
                       id, def.gid, def.fx_id, fx.sample_id, fx.key_group, fx.kill, fx.custom_adsr,
                       info->count, info->loop_len);
            }
            ++resolved;
            if (!loop_valid(*info))
                return;
            ++flagged;
            kg_loop += fx.key_group ? 1 : 0;
            if (vrx_macro_life_frames(fx.life_ms, 1, info->rate) != 0) {
                ++bounded;
                return;
            }
            ++unbounded;
            const uint8_t w = fx.wait_bits;
            if (w & 0x01) {
                const bool k = w & 0x80, e = fx.resume_on_end;
                (k && e ? both : k ? keyoff_only : e ? sample_end_only : neither)++;
            }
            ++cat[w & 0x01 ? 0 : w & 0x02 ? 1 : w & 0x04 ? 2 : w & 0x08 ? 3 : 4];
            const double rate = info->rate ? info->rate : 32000.0;
            printf(
                "[SECENSUS] UNBOUNDED seId=%d gid=%u fxId=%d samp=%d rate=%uHz len=%u "
                "loop=%u..%u (%.3fs body, %.3fs loop) lifeMs=%u ticks=%u why=%#x%s%s%s%s%s%s%s\n",
                id, def.gid, def.fx_id, fx.sample_id, info->rate, info->count, info->loop_start,
                loop_end(*info), info->count / rate, (loop_end(*info) - info->loop_start) / rate,
                fx.life_ms, fx.tick_waits, w, w & 0x01 ? " KEYOFFWAIT" : "",
                w & 0x02 ? " TICKWAIT" : "", w & 0x04 ? " BRANCH" : "", w & 0x08 ? " NOEND" : "",
                w & 0x10 ? " RANDWAIT" : "", w & 0x20 ? " STOPSAMPLE" : "",
                w & 0x40 ? " KEYOFFCMD" : "");
            if (w & 0x01)
                printf("[SECENSUS]     resume: keyoff=%d sampleEnd=%d\n", (w & 0x80) ? 1 : 0,
                       fx.resume_on_end);
        },
        [](int32_t g, uint16_t gid) {
            printf("[SECENSUS] grpIdx=%d gid=%u UNPARSEABLE -- skipped\n", g, gid);
        });
    printf("[SECENSUS] done -- defs=%d resolved=%d loopFlagged=%d bounded=%d UNBOUNDED=%d "
           "(keyoffWait=%d tickWait=%d branch=%d noEnd=%d other=%d)\n",
           defs, resolved, flagged, bounded, unbounded, cat[0], cat[1], cat[2], cat[3], cat[4]);
    printf("[SECENSUS] indefinite-Wait resume split -- sampleEndOnly=%d keyoffOnly=%d both=%d "
           "neither=%d\n",
           sample_end_only, keyoff_only, both, neither);
    printf("[SECENSUS] key groups -- seDefs with a SetKeyGroup=%d (kill=%d keyoff=%d, "
           "customADSR=%d, loopFlagged=%d)\n",
           kg, kg_kill, kg_keyoff, kg_adsr, kg_loop);
    fflush(stdout);
}

extern "C" void vrx_se_env_census(void) {
    if (!env_on("JBX_AUDIO_SE_ENV_CENSUS"))
        return;
    printf("[SEENV] begin -- %d SE defs, %d grpInfo entries, maxSegs=%d, disabled=%d, fxEntry=%u "
           "bytes/fx, envRow=%u bytes/COMPILED program\n",
           vrx_se_count, vrx_grp_info_count, VRX_ENV_SEGS, vrx_switch_no_macro_env() ? 1 : 0, 20u,
           104u);
    int resolved = 0, volop = 0, compiled = 0, applied_n = 0, blocked = 0, refused = 0;
    int rows = 0;
    int refusals[8] = {};
    static const char* const names[9] = {"volop", "UNMODELLED", "TIMEUNKNOWN", "TOOMANY", "OVERLAP",
                                         "ADSR",  "KEYOFF",     "PRESTART",    "BRANCH"};
    int32_t last_group = -1;
    walk(
        "envcensus",
        [&](int32_t id, const vrx_se_def& def, vrx_group_slot* s, int32_t i,
            const vrx_sdir_info* info) {
            if (s->grp_idx != last_group) {
                last_group = s->grp_idx;
                rows += s->env_count;
            }
            if (i < 0)
                return;
            const vrx_fx_entry& fx = s->fx[i];
            const vrx_env_plan* plan = plan_of(s, i);
            ++resolved;
            for (int b = 0; b < 8; ++b)
                refusals[b] += (fx.env_flags >> (b + 1)) & 1;
            if (!plan && !(fx.env_flags & 0x001))
                return;
            bool loop = false;
            if (info->loop_len != 0)
                loop = !loop_valid(*info) || vrx_macro_life_frames(fx.life_ms, 1, info->rate) == 0;
            int applied = 0;
            if (plan) {
                ++compiled;
                vrx_voice trial{};
                applied = jbx_se_install_env(&trial, plan, info->rate, loop ? 1 : 0);
                if (applied)
                    ++applied_n;
                else if (loop)
                    ++blocked;
                else
                    ++refused;
            }
            volop += (fx.env_flags & 0x001) ? 1 : 0;
            char why[128] = "";
            size_t len = 0;
            for (int b = 0; b < 9; ++b) {
                if (!((fx.env_flags >> b) & 1))
                    continue;
                const size_t add = strlen(names[b]) + (len ? 1 : 0);
                if (len + add >= 126)
                    break;
                len += static_cast<size_t>(
                    snprintf(why + len, sizeof why - len, "%s%s", len ? " " : "", names[b]));
            }
            char program[256] = "";
            if (plan)
                vrx_env_describe(plan, program, sizeof program);
            printf("[SEENV] seId=%d gid=%u fxId=%d samp=%d rate=%uHz len=%u loopLen=%u lifeMs=%u "
                   "segs=%d applied=%d loop=%d why=%#x %s program=%s\n",
                   id, def.gid, def.fx_id, fx.sample_id, info->rate, info->count, info->loop_len,
                   fx.life_ms, plan ? plan->count : 0, applied, loop ? 1 : 0, fx.env_flags, why,
                   program);
        },
        [](int32_t, uint16_t) {});
    printf("[SEENV] done -- resolved=%d withVolumeOpcode=%d compiled=%d APPLIED=%d loopBlocked=%d "
           "planRefused=%d envRows=%d (%u bytes bank-wide)\n",
           resolved, volop, compiled, applied_n, blocked, refused, rows,
           104u * static_cast<uint32_t>(rows));
    printf("[SEENV] refusals -- unmodelled=%d timeUnknown=%d tooMany=%d overlap=%d adsr=%d "
           "keyoff=%d preStartRamp=%d branch=%d\n",
           refusals[0], refusals[1], refusals[2], refusals[3], refusals[4], refusals[5],
           refusals[6], refusals[7]);
    fflush(stdout);
}

extern "C" void vrx_macro_dump_object(vrx_group_slot* s, uint16_t id, int32_t key, int32_t depth) {
    for (int hop = 0;; ++hop) {
        key = key < 0 ? 0 : key > 127 ? 127 : key;
        if (hop >= depth) {
            printf("[SEMACRO]   (recursion limit)\n");
            return;
        }
        if (id >= 0xC000) {
            printf("[SEMACRO]   object %#x has no table\n", id);
            return;
        }
        if (id >= 0x4000 && id < 0x8000) {
            const int64_t km = vrx_pool_find(s, 8, id);
            if (km < 0) {
                printf("[SEMACRO]   keymap %#x NOT FOUND\n", id);
                return;
            }
            const uint64_t row = static_cast<uint64_t>(km) + 8 + 8ull * key;
            if (!vrx_blob_span_ok(s, row, 8, "KEYMAP entry"))
                return;
            const uint16_t target = vrx_be16(s->blob + row);
            const int8_t transpose = static_cast<int8_t>(s->blob[row + 2]);
            printf("[SEMACRO]   keymap %#x key=%d -> %#x transpose=%d\n", id, key, target,
                   transpose);
            if (target == 0xFFFF)
                return;
            id = target;
            key += transpose;
            continue;
        }
        if (id >= 0x8000) {
            const int64_t layer = vrx_pool_find(s, 12, id);
            if (layer < 0) {
                printf("[SEMACRO]   layer %#x NOT FOUND\n", id);
                return;
            }
            const uint64_t at = static_cast<uint64_t>(layer);
            if (!vrx_blob_span_ok(s, at, 12, "LAYER header"))
                return;
            const uint32_t rows = vrx_be32(s->blob + at + 8);
            if (rows > 128 || !vrx_blob_span_ok(s, at + 12, 12ull * rows, "LAYER rows"))
                return;
            for (uint32_t r = 0; r < rows; ++r) {
                const uint8_t* row = s->blob + at + 12 + 12ull * r;
                const uint16_t target = vrx_be16(row);
                if (target == 0xFFFF || key < row[2] || key > row[3])
                    continue;
                printf("[SEMACRO]   layer %#x row %u -> %#x keys %u..%u transpose=%d\n", id, r,
                       target, row[2], row[3], static_cast<int8_t>(row[4]));
                vrx_macro_dump_object(s, target, key + static_cast<int8_t>(row[4]),
                                      depth - hop - 1);
            }
            return;
        }
        const int64_t macro = vrx_pool_find(s, 0, id);
        if (macro < 0) {
            printf("[SEMACRO]   macro %#x NOT FOUND\n", id);
            return;
        }
        printf("[SEMACRO]   macro %#x steps:\n", id);
        for (int j = 0; j < 64; ++j) {
            const uint64_t at = static_cast<uint64_t>(macro) + 8 + 8ull * j;
            if (at > s->blob_len || s->blob_len - at < 8)
                break;
            const uint8_t* b = s->blob + at;
            const uint32_t op = b[3] & 0x7F;
            printf("[SEMACRO]     %2d: op=%#04x p0=%08x p1=%08x  b1=%u b2=%u b3=%u  q0=%u q1=%u "
                   "time=%u\n",
                   j, op, vrx_be32(b), vrx_be32(b + 4), b[2], b[1], b[0], b[7], b[6],
                   vrx_be16(b + 4));
            if (op == 0x00 || op == 0x01)
                break;
        }
        return;
    }
}

extern "C" void vrx_se_macro_dump(void) {
    const char* v = getenv("JBX_AUDIO_SE_MACRO_DUMP");
    if (!v || !*v)
        return;
    char list[256];
    strncpy(list, v, 255);
    list[255] = 0;
    char* save = nullptr;
    for (char* item = strtok_r(list, ",", &save); item; item = strtok_r(nullptr, ",", &save)) {
        const int32_t id = static_cast<int32_t>(strtol(item, nullptr, 10));
        if (id < 0 || id >= vrx_se_count) {
            printf("[SEMACRO] seId=%d out of range (0..%d)\n", id, vrx_se_count - 1);
            continue;
        }
        const vrx_se_def& def = vrx_se_defs[id];
        printf("[SEMACRO] seId=%d gid=%u fxId=%d vol=%d pan=%d\n", id, def.gid, def.fx_id, def.vol,
               def.pan);
        bool found = false;
        for (int32_t g = 1; g < vrx_grp_info_count && !found; ++g) {
            if (vrx_grp_infos[g].gid != def.gid)
                continue;
            vrx_group_slot s{};
            if (se_group_materialize(&s, g, 0, 0, "macrodump") != VRX_OK) {
                vrx_group_slot_free(&s);
                continue;
            }
            uint64_t rel = 0;
            int64_t entry = -1;
            for (int links = 0; links <= 64; ++links) {
                const uint64_t at = static_cast<uint64_t>(s.group_off) + rel;
                if (!vrx_blob_span_ok(&s, at, 40, "GROUP_DATA"))
                    break;
                if (vrx_be16(s.blob + at + 4) == def.gid) {
                    entry = static_cast<int64_t>(at);
                    break;
                }
                const uint32_t next = vrx_be32(s.blob + at);
                if (next == 0xFFFFFFFFu || next == rel || links == 64)
                    break;
                rel = next;
            }
            if (entry >= 0) {
                const uint64_t fx =
                    static_cast<uint64_t>(s.group_off) + vrx_be32(s.blob + entry + 28);
                if (vrx_blob_span_ok(&s, fx, 4, "FX_DATA header")) {
                    const uint32_t count = vrx_be16(s.blob + fx);
                    if (vrx_blob_span_ok(&s, fx + 4, 10ull * count, "FX_DATA entries")) {
                        for (uint32_t k = 0; k < count && !found; ++k) {
                            const uint8_t* e = s.blob + fx + 4 + 10ull * k;
                            if (vrx_be16(e) != def.fx_id)
                                continue;
                            found = true;
                            printf("[SEMACRO]   fx entry: obj=%#x key=%u (grpIdx=%d gid=%u)\n",
                                   vrx_be16(e + 2), e[8], g, s.gid);
                            vrx_macro_dump_object(&s, vrx_be16(e + 2), e[8], 4);
                        }
                    }
                }
            }
            vrx_group_slot_free(&s);
        }
        if (!found)
            printf("[SEMACRO]   no fx entry found for seId=%d\n", id);
    }
    fflush(stdout);
}

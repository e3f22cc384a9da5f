// Sound groups: 24 slots, each a group's data blob read from the bank, validated, with
// its FX index and envelope rows. Every blob access checks its span first.
#include "sound/vrx.h"
#include "sound/vrx_be.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

extern "C" {
vrx_group_slot vrx_group_slots[VRX_GROUP_SLOTS];
int32_t vrx_load_counter = 1;
}

namespace {

int32_t slots_in_use(uint32_t* meta) {
    int32_t n = 0;
    uint32_t m = 0;
    for (const vrx_group_slot& s : vrx_group_slots)
        if (s.in_use) {
            ++n;
            m += vrx_group_slot_metadata(&s);
        }
    if (meta)
        *meta = m;
    return n;
}

void mark_silent(vrx_group_slot* s) {
    s->malformed = 1;
}

void print_malformed(vrx_group_slot* s, const char* fmt, uint32_t a, uint32_t b = 0, uint32_t c = 0,
                     uint32_t d = 0) {
    if (!s->malformed) {
        char what[192];
        snprintf(what, sizeof what, fmt, a, b, c, d);
        fprintf(stderr, "[AUDIO] malformed .vrx group idx=%d gid=%u: %s\n", s->grp_idx, s->gid,
                what);
    }
    s->malformed = 1;
}

} // namespace

extern "C" uint32_t vrx_group_slot_metadata(const vrx_group_slot* s) {
    return s->blob_len + 20u * static_cast<uint32_t>(s->fx_cap) +
           104u * static_cast<uint32_t>(s->env_cap);
}

extern "C" void vrx_group_slot_free(vrx_group_slot* s) {
    free(s->blob);
    free(s->fx);
    free(s->env_rows);
    memset(s, 0, sizeof *s);
}

extern "C" bool vrx_blob_span_ok(vrx_group_slot* s, uint64_t offset, uint64_t size,
                                 const char* span) {
    if (offset <= s->blob_len && size <= s->blob_len - offset)
        return true;
    if (!s->malformed)
        fprintf(stderr,
                "[AUDIO] malformed .vrx group idx=%d gid=%u: %s span offset=%llu size=%llu "
                "escapes %u-byte blob\n",
                s->grp_idx, s->gid, span, static_cast<unsigned long long>(offset),
                static_cast<unsigned long long>(size), s->blob_len);
    s->malformed = 1;
    return false;
}

namespace {

// Walks the SDIR; with want set, stops at that sample. 1 found, 0 end of table, -1 broken.
int32_t sdir_walk(vrx_group_slot* s, bool validate, uint16_t want, vrx_sdir_info* out) {
    uint64_t at = s->sdir_off;
    for (;;) {
        if (!vrx_blob_span_ok(s, at, 2, at == s->sdir_off ? "SDIR table" : "SDIR terminator/entry"))
            return -1;
        const uint16_t id = vrx_be16(s->blob + at);
        if (id == 0xFFFF)
            return 0;
        if (!vrx_blob_span_ok(s, at, 32, "SDIR entry"))
            return -1;
        const uint8_t* e = s->blob + at;
        vrx_sdir_info info = {vrx_be32(e + 4),  vrx_be24(e + 17), e[16],           vrx_be32(e + 28),
                              vrx_be16(e + 14), vrx_be32(e + 20), vrx_be32(e + 24)};
        if (validate && info.comp == 0) {
            const uint64_t bytes = 8ull * ((static_cast<uint64_t>(info.count) + 13) / 14);
            if (info.count == 0) {
                print_malformed(s, "SDIR sample %u has zero length", id);
                return -1;
            }
            if (info.pool_off > s->samp_pool_size || bytes > s->samp_pool_size - info.pool_off) {
                print_malformed(s, "SDIR sample %u span %#x+%#x escapes %#x-byte pool", id,
                                info.pool_off, static_cast<uint32_t>(bytes), s->samp_pool_size);
                return -1;
            }
            const uint64_t block = static_cast<uint64_t>(s->sdir_off) + info.adpcm_off;
            if (!vrx_blob_span_ok(s, block, 40, "ADPCM coefficient block"))
                return -1;
            if (vrx_be16(s->blob + block) != 8) {
                print_malformed(s, "SDIR sample %u coefficient count is not 8", id);
                return -1;
            }
            if (info.loop_len != 0 && (info.loop_start >= info.count ||
                                       static_cast<uint64_t>(info.loop_start) + info.loop_len >
                                           static_cast<uint64_t>(info.count) + 1)) {
                print_malformed(s, "SDIR sample %u has invalid loop bounds", id);
                return -1;
            }
        }
        if (!validate && id == want) {
            *out = info;
            return 1;
        }
        at += 32;
    }
}

} // namespace

extern "C" bool vrx_sdir_validate(vrx_group_slot* s) {
    return sdir_walk(s, true, 0, nullptr) == 0;
}

extern "C" int32_t vrx_sdir_find(vrx_group_slot* s, uint16_t sample_id, vrx_sdir_info* out) {
    return sdir_walk(s, false, sample_id, out) == 1 ? 1 : 0;
}

extern "C" int64_t vrx_group_find_entry(vrx_group_slot* s, uint16_t gid) {
    uint64_t rel = 0;
    for (int n = 0; n < 65; ++n) {
        const uint64_t at = static_cast<uint64_t>(s->group_off) + rel;
        if (!vrx_blob_span_ok(s, at, 40, "GROUP_DATA"))
            return -1;
        if (vrx_be16(s->blob + at + 4) == gid)
            return static_cast<int64_t>(rel);
        const uint32_t next = vrx_be32(s->blob + at);
        if (next == 0xFFFFFFFFu)
            return -1;
        if (next == rel) {
            mark_silent(s);
            return -1;
        }
        rel = next;
    }
    mark_silent(s);
    return -1;
}

extern "C" int64_t vrx_pool_find(vrx_group_slot* s, uint32_t table, uint16_t object_id) {
    if (!vrx_blob_span_ok(s, s->pool_off, 16, "POOL_DATA"))
        return -1;
    const uint32_t off = vrx_be32(s->blob + s->pool_off + table);
    if (off == 0)
        return -1;
    if (off < 16) {
        mark_silent(s);
        return -1;
    }
    uint64_t at = static_cast<uint64_t>(s->pool_off) + off;
    for (int links = 0; links <= 4096; ++links) {
        if (!vrx_blob_span_ok(s, at, 8, "MEM_DATA"))
            return -1;
        if (vrx_be16(s->blob + at + 4) == object_id)
            return static_cast<int64_t>(at);
        const uint32_t link = vrx_be32(s->blob + at);
        if (link == 0xFFFFFFFFu)
            return -1;
        if (link == 0 || links == 4096 || at + link > 0xFFFFFFFFull) {
            mark_silent(s);
            return -1;
        }
        at += link;
    }
    mark_silent(s);
    return -1;
}

extern "C" int32_t se_group_materialize(vrx_group_slot* s, int32_t grp_idx, int32_t base,
                                        int32_t added_base, const char* name) {
    if (!s || grp_idx < 1 || grp_idx >= vrx_grp_info_count)
        return VRX_ERR_GROUP_RANGE;
    const vrx_grp_info& g = vrx_grp_infos[grp_idx];
    const uint64_t file_off = static_cast<uint64_t>(vrx_grp_data_off) + g.data_off;
    if (g.data_size < 12 || file_off > 0xFFFFFFFFull || file_off > vrx_bank_size ||
        g.data_size > vrx_bank_size - file_off) {
        fprintf(stderr,
                "[AUDIO] se_group_materialize(%s): grpIdx=%d gid=%u has an invalid data "
                "blob\n",
                name, grp_idx, g.gid);
        return VRX_ERR_MALFORMED;
    }
    memset(s, 0, sizeof *s);
    s->blob = static_cast<uint8_t*>(malloc(g.data_size));
    if (!s->blob)
        return VRX_ERR_NOMEM;
    if (!vrx_bank_read(static_cast<uint32_t>(file_off), g.data_size, s->blob)) {
        vrx_group_slot_free(s);
        return VRX_ERR_READ;
    }
    s->gid = g.gid;
    s->grp_idx = grp_idx;
    s->blob_len = g.data_size;
    s->pool_off = vrx_be32(s->blob);
    s->group_off = vrx_be32(s->blob + 4);
    s->sdir_off = vrx_be32(s->blob + 8);
    s->samp_pool_file_off = vrx_samp_data_off + g.samp_off;
    s->samp_pool_size = g.samp_size;
    s->base = base;
    s->added_base = added_base;
    if (s->pool_off < 12 || s->group_off < 12 || s->sdir_off < 12 ||
        !vrx_blob_span_ok(s, s->pool_off, 16, "POOL_DATA") ||
        !vrx_blob_span_ok(s, s->group_off, 40, "project GROUP_DATA") ||
        !vrx_blob_span_ok(s, s->sdir_off, 2, "SDIR table") || !vrx_sdir_validate(s)) {
        vrx_group_slot_free(s);
        return VRX_ERR_MALFORMED;
    }
    const int64_t entry = vrx_group_find_entry(s, s->gid);
    if (entry >= 0)
        vrx_fx_index_build(s, static_cast<uint32_t>(entry));
    if (s->malformed) {
        vrx_group_slot_free(s);
        return VRX_ERR_MALFORMED;
    }
    s->in_use = 1;
    return VRX_OK;
}

extern "C" int32_t se_group_load(int32_t grp_idx, int32_t base, int32_t added_base,
                                 const char* name) {
    if (grp_idx < 1 || grp_idx >= vrx_grp_info_count) {
        fprintf(stderr, "[AUDIO] se_group_load(%s): grpIdx=%d out of range (1..%d) -- VRX_ERR_64\n",
                name, grp_idx, vrx_grp_info_count - 1);
        return VRX_ERR_GROUP_RANGE;
    }
    const uint16_t gid = vrx_grp_infos[grp_idx].gid;
    for (vrx_group_slot& s : vrx_group_slots) {
        if (s.in_use && s.gid == gid) {
            if (base && !s.base) {
                s.base = 1;
                s.added_base = added_base;
                printf("[AUDIO] se_group_load(%s): grpIdx=%d gid=%u already loaded -- PROMOTED "
                       "to base\n",
                       name, grp_idx, gid);
            }
            return VRX_OK;
        }
    }
    vrx_group_slot* slot = nullptr;
    for (vrx_group_slot& s : vrx_group_slots)
        if (!s.in_use) {
            slot = &s;
            break;
        }
    if (!slot) {
        fprintf(stderr,
                "[AUDIO] se_group_load(%s): all %d group slots busy -- VRX_ERR_STACK_OVERFLOW "
                "(real caps: %d base + stackA/B, see init log)\n",
                name, VRX_GROUP_SLOTS, vrx_base_count);
        return VRX_ERR_NO_SLOT;
    }
    const int32_t rc = se_group_materialize(slot, grp_idx, base, added_base, name);
    if (rc != VRX_OK)
        return rc;
    slot->load_seq = vrx_load_counter++;
    uint32_t meta = 0;
    const int32_t n = slots_in_use(&meta);
    printf("[AUDIO] vrx group LOADED (%s): grpIdx=%d gid=%u%s blob=%u bytes fx=%d "
           "sampPool@%#x+%#x -- now %d group(s), %u metadata bytes total\n",
           name, grp_idx, gid, base ? " BASE" : "", slot->blob_len, slot->fx_count,
           slot->samp_pool_file_off, slot->samp_pool_size, n, meta);
    return VRX_OK;
}

extern "C" int32_t vrxSysLoadGroup(int32_t grp, void* buf, int32_t flag) {
    printf("[AUDIO] vrxSysLoadGroup(grp=%d, buf=%p, flag=%d)\n", grp, buf, flag);
    if (!vrx_bank_loaded) {
        printf("[AUDIO] vrxSysLoadGroup: no .vrx bank loaded on this checkout -- no-op (SFX "
               "already degraded-silent, matching vrxSysInit's own never-block-boot policy)\n");
        return 0;
    }
    if (!buf) {
        fprintf(stderr, "[AUDIO] vrxSysLoadGroup: buf==NULL (game-side staging malloc failed?) "
                        "-- returning 0 without loading, exactly as the real engine does\n");
        return 0;
    }
    if (grp == 0) {
        printf("[AUDIO] vrxSysLoadGroup: grp=0 (base-group reload) -- base groups are "
               "permanently resident in this port, nothing to do\n");
        return 0;
    }
    host_mutex_lock(&vrx_bank_lock);
    if (grp > 0 && grp < vrx_grp_info_count && vrx_grp_infos[grp].sub_grp > 0) {
        const int32_t rc =
            se_group_load(vrx_grp_infos[grp].sub_grp, 0, 0, "vrxSysLoadGroup-subGrp");
        if (rc != 0) {
            host_mutex_unlock(&vrx_bank_lock);
            return rc;
        }
    }
    const int32_t rc = se_group_load(grp, 0, 0, "vrxSysLoadGroup");
    host_mutex_unlock(&vrx_bank_lock);
    return rc;
}

extern "C" int32_t vrxSysDelGroupAll(void) {
    if (!vrx_bank_loaded)
        return 0;
    host_mutex_lock(&vrx_bank_lock);
    int32_t freed = 0;
    uint32_t freed_meta = 0;
    for (vrx_group_slot& s : vrx_group_slots)
        if (s.in_use && !s.base) {
            ++freed;
            freed_meta += vrx_group_slot_metadata(&s);
            vrx_group_slot_free(&s);
        }
    uint32_t meta = 0;
    const int32_t left = slots_in_use(&meta);
    host_mutex_unlock(&vrx_bank_lock);
    printf("[AUDIO] vrxSysDelGroupAll: unloaded %d dynamic group(s), freed %u metadata bytes -- "
           "%d group(s) remain (%u bytes)\n",
           freed, freed_meta, left, meta);
    return 0;
}

extern "C" int32_t vrxSysLoadGroupBase(int32_t grp, void* buf) {
    printf("[AUDIO] vrxSysLoadGroupBase(grpId=%d, buf=%p)\n", grp, buf);
    if (!vrx_bank_loaded)
        return 0;
    vrxSysDelGroupAll();
    host_mutex_lock(&vrx_bank_lock);
    const int32_t rc = se_group_load(grp, 1, 1, "vrxSysLoadGroupBase");
    host_mutex_unlock(&vrx_bank_lock);
    return rc;
}

extern "C" int32_t vrxSysDelGroupBase(int32_t n) {
    printf("[AUDIO] vrxSysDelGroupBase(grpNum=%d)\n", n);
    if (!vrx_bank_loaded)
        return 0;
    host_mutex_lock(&vrx_bank_lock);
    int32_t added = 0;
    for (const vrx_group_slot& s : vrx_group_slots)
        added += s.in_use && s.added_base;
    if (added == 0) {
        host_mutex_unlock(&vrx_bank_lock);
        return 0;
    }
    const int32_t k = n > 0 && n < added ? n : added;
    host_mutex_unlock(&vrx_bank_lock);
    vrxSysDelGroupAll();
    host_mutex_lock(&vrx_bank_lock);
    int32_t freed = 0;
    uint32_t meta = 0;
    for (int32_t i = 0; i < k; ++i) {
        vrx_group_slot* newest = nullptr;
        for (vrx_group_slot& s : vrx_group_slots)
            if (s.in_use && s.added_base && (!newest || s.load_seq > newest->load_seq))
                newest = &s;
        if (!newest)
            break;
        meta += vrx_group_slot_metadata(newest);
        vrx_group_slot_free(newest);
        ++freed;
    }
    host_mutex_unlock(&vrx_bank_lock);
    printf("[AUDIO] vrxSysDelGroupBase: unloaded %d added-base group(s), freed %u metadata bytes\n",
           freed, meta);
    return 0;
}

extern "C" uint32_t vrxSysGetSampSize(int32_t flag) {
    const uint32_t size = flag ? vrx_stage_max_dyn : vrx_stage_max_base;
    printf("[AUDIO] vrxSysGetSampSize(baseGrp=%d) -> %#x\n", flag, size);
    return size;
}

extern "C" void vrxSysSetGroupLoadMode(uint8_t mode) {
    printf("[AUDIO] vrxSysSetGroupLoadMode(%d)%s\n", mode,
           mode ? " (AUTO -- the real engine's own simple free-slot path, which is also exactly "
                  "what this port implements)"
                : " (MANUAL)");
}

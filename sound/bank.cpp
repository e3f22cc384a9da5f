// The sound bank: the top-level layout checked whole, the effect and group tables kept
// in memory, the base groups loaded. Any fault leaves effects silent.
#include "sound/vrx.h"
#include "sound/vrx_be.h"

#include "runtime/disc/dvd.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

extern "C" {
uint8_t vrx_bank_loaded;
vrx_se_def* vrx_se_defs;
int32_t vrx_se_count;
vrx_grp_info* vrx_grp_infos;
int32_t vrx_grp_info_count;
uint32_t vrx_base_groups[VRX_BASE_MAX];
int32_t vrx_base_count;
uint32_t vrx_grp_data_off;
uint32_t vrx_samp_data_off;
uint32_t vrx_bank_size;
char vrx_bank_path[VRX_PATH_MAX + 1];
uint32_t vrx_stage_max_base;
uint32_t vrx_stage_max_dyn;
}

namespace {

void free_tables() {
    free(vrx_se_defs);
    free(vrx_grp_infos);
    vrx_se_defs = nullptr;
    vrx_grp_infos = nullptr;
    vrx_se_count = 0;
    vrx_grp_info_count = 0;
}

void free_all_slots() {
    for (vrx_group_slot& s : vrx_group_slots)
        if (s.in_use || s.blob)
            vrx_group_slot_free(&s);
}

bool inside(uint64_t off, uint64_t size, uint64_t file) {
    return off <= file && size <= file - off;
}

} // namespace

extern "C" int32_t vrx_bank_read(uint32_t offset, uint32_t length, void* buffer) {
    return vrx_disc_read(vrx_bank_path, "vrx", "DVDReadPrio (vrx)", offset, length, buffer);
}

extern "C" void vrx_se_bank_init(const char* path) {
    host_mutex_lock(&vrx_bank_lock);
    vrx_bank_loaded = 0;
    free_tables();
    vrx_base_count = 0;
    vrx_bank_size = 0;
    vrx_stage_max_base = vrx_stage_max_dyn = 0;
    free_all_slots();
    host_mutex_unlock(&vrx_bank_lock);

    if (!path) {
        printf("[AUDIO] vrx_se_bank_init: no vrxPath given -- SFX stay silent\n");
        return;
    }
    const size_t len = strlen(path);
    if (len > VRX_PATH_MAX) {
        fprintf(stderr,
                "[AUDIO] vrx_se_bank_init: vrxPath too long (%zu bytes) -- SFX stay silent\n", len);
        return;
    }
    memcpy(vrx_bank_path, path, len + 1);
    DVDFileInfo fi{};
    const bool opened = DVDOpen(vrx_bank_path, &fi) != 0;
    if (opened) {
        vrx_bank_size = fi.length;
        DVDClose(&fi);
    }
    if (!opened || vrx_bank_size <= 95) {
        fprintf(stderr, "[AUDIO] vrx_se_bank_init: .vrx is missing or shorter than its header\n");
        return;
    }
    uint8_t h[96];
    if (!vrx_bank_read(0, 96, h)) {
        printf("[AUDIO] vrx_se_bank_init: couldn't read the .vrx header -- SFX stay silent\n");
        return;
    }
    if (memcmp(h, "GSND", 4) != 0) {
        fprintf(stderr,
                "[AUDIO] vrx_se_bank_init: bad magic (expected \"GSND\") -- SFX stay silent\n");
        return;
    }
    if (vrx_be32(h + 4) != 2) {
        fprintf(stderr,
                "[AUDIO] vrx_se_bank_init: unexpected .vrx version %u (expected 2) -- SFX stay "
                "silent\n",
                vrx_be32(h + 4));
        return;
    }
    const uint64_t info_off = vrx_be32(h + 16), info_size = vrx_be32(h + 20),
                   gi_off = vrx_be32(h + 32), gi_size = vrx_be32(h + 36), se_off = vrx_be32(h + 48),
                   se_size = vrx_be32(h + 52), gd_off = vrx_be32(h + 56),
                   gd_size = vrx_be32(h + 60), sd_off = vrx_be32(h + 64),
                   sd_size = vrx_be32(h + 68);
    const uint64_t file = vrx_bank_size;
    const bool spans_ok =
        info_off >= 96 && info_off + info_size <= gi_off && gi_off + gi_size <= se_off &&
        se_off + se_size <= gd_off && gd_off + gd_size <= sd_off && info_size >= 64 &&
        inside(info_off, info_size, file) && gi_size >= 64 && gi_size % 32 == 0 &&
        gi_size < 0x80000000u && inside(gi_off, gi_size, file) && se_size != 0 &&
        se_size % 16 == 0 && se_size < 0x80000000u && inside(se_off, se_size, file) &&
        inside(gd_off, gd_size, file) && inside(sd_off, sd_size, file);
    if (!spans_ok) {
        fprintf(stderr,
                "[AUDIO] vrx_se_bank_init: malformed top-level table span(s) (file=%u "
                "info=%#x+%#x grpInfo=%#x+%#x se=%#x+%#x grpData=%#x+%#x samp=%#x+%#x) -- SFX "
                "stay silent\n",
                vrx_bank_size, static_cast<uint32_t>(info_off), static_cast<uint32_t>(info_size),
                static_cast<uint32_t>(gi_off), static_cast<uint32_t>(gi_size),
                static_cast<uint32_t>(se_off), static_cast<uint32_t>(se_size),
                static_cast<uint32_t>(gd_off), static_cast<uint32_t>(gd_size),
                static_cast<uint32_t>(sd_off), static_cast<uint32_t>(sd_size));
        return;
    }
    uint8_t info[64];
    if (!vrx_bank_read(static_cast<uint32_t>(info_off), 64, info)) {
        fprintf(stderr, "[AUDIO] vrx_se_bank_init: failed reading VRX_INFO -- SFX stay silent\n");
        return;
    }
    const int32_t base_count = info[40];
    if (base_count > VRX_BASE_MAX) {
        fprintf(stderr, "[AUDIO] vrx_se_bank_init: base-group list count %d escapes VRX_INFO\n",
                base_count);
        return;
    }
    const int8_t cap_a = static_cast<int8_t>(info[9]), cap_b = static_cast<int8_t>(info[10]);

    host_mutex_lock(&vrx_bank_lock);
    const int32_t se_count = static_cast<int32_t>(se_size / 16);
    vrx_se_defs =
        static_cast<vrx_se_def*>(calloc(static_cast<size_t>(se_count), sizeof(vrx_se_def)));
    if (!vrx_se_defs) {
        fprintf(stderr, "[AUDIO] vrx_se_bank_init: out of memory allocating %d SE defs\n",
                se_count);
        host_mutex_unlock(&vrx_bank_lock);
        return;
    }
    vrx_se_count = se_count;
    uint8_t* raw = static_cast<uint8_t*>(malloc(se_size));
    if (!raw ||
        !vrx_bank_read(static_cast<uint32_t>(se_off), static_cast<uint32_t>(se_size), raw)) {
        fprintf(stderr, "[AUDIO] vrx_se_bank_init: failed reading SE table -- SFX stay silent\n");
        free(raw);
        free_tables();
        host_mutex_unlock(&vrx_bank_lock);
        return;
    }
    for (int32_t i = 0; i < se_count; ++i) {
        const uint8_t* e = raw + 16 * i;
        vrx_se_defs[i] = {vrx_be16(e), vrx_be16(e + 2), static_cast<int8_t>(e[4]),
                          static_cast<int8_t>(e[5])};
    }
    free(raw);
    raw = static_cast<uint8_t*>(malloc(gi_size));
    if (!raw ||
        !vrx_bank_read(static_cast<uint32_t>(gi_off), static_cast<uint32_t>(gi_size), raw)) {
        fprintf(stderr,
                "[AUDIO] vrx_se_bank_init: failed reading group-info table -- SFX stay silent\n");
        free(raw);
        free_tables();
        host_mutex_unlock(&vrx_bank_lock);
        return;
    }
    const int32_t gi_count = static_cast<int32_t>(gi_size / 32);
    vrx_grp_infos =
        static_cast<vrx_grp_info*>(calloc(static_cast<size_t>(gi_count), sizeof(vrx_grp_info)));
    if (!vrx_grp_infos) {
        fprintf(stderr,
                "[AUDIO] vrx_se_bank_init: out of memory for %d grpInfo entries -- SFX stay "
                "silent\n",
                gi_count);
        free(raw);
        free_tables();
        host_mutex_unlock(&vrx_bank_lock);
        return;
    }
    for (int32_t i = 0; i < gi_count; ++i) {
        const uint8_t* e = raw + 32 * i;
        vrx_grp_info g = {vrx_be16(e),
                          e[2],
                          static_cast<int8_t>(e[3]),
                          vrx_be32(e + 4),
                          vrx_be32(e + 8),
                          vrx_be32(e + 12),
                          vrx_be32(e + 16)};
        if (!inside(g.data_off, g.data_size, gd_size) ||
            !inside(g.samp_off, g.samp_size, sd_size)) {
            fprintf(stderr,
                    "[AUDIO] vrx_se_bank_init: grpInfo[%d] has an out-of-range data/sample span "
                    "-- SFX stay silent\n",
                    i);
            free(raw);
            free_tables();
            host_mutex_unlock(&vrx_bank_lock);
            return;
        }
        vrx_grp_infos[i] = g;
    }
    free(raw);
    vrx_grp_info_count = gi_count;
    vrx_grp_data_off = static_cast<uint32_t>(gd_off);
    vrx_samp_data_off = static_cast<uint32_t>(sd_off);
    vrx_base_count = base_count;
    for (int32_t i = 0; i < base_count; ++i) {
        vrx_base_groups[i] = info[41 + i];
        if (vrx_base_groups[i] == 0 || vrx_base_groups[i] >= static_cast<uint32_t>(gi_count)) {
            fprintf(stderr, "[AUDIO] vrx_se_bank_init: baseGrp[%d]=%u is outside grpInfo\n", i,
                    vrx_base_groups[i]);
            free_tables();
            vrx_base_count = 0;
            host_mutex_unlock(&vrx_bank_lock);
            return;
        }
    }
    if (gi_count >= 2) {
        for (int32_t i = 1; i < gi_count; ++i) {
            bool base = false;
            for (int32_t b = 0; b < base_count; ++b)
                base = base || vrx_base_groups[b] == static_cast<uint32_t>(i);
            uint32_t& max = base ? vrx_stage_max_base : vrx_stage_max_dyn;
            if (vrx_grp_infos[i].samp_size > max)
                max = vrx_grp_infos[i].samp_size;
        }
    }
    int32_t loaded = 0;
    for (int32_t i = 0; i < base_count; ++i)
        if (se_group_load(static_cast<int32_t>(vrx_base_groups[i]), 1, 0, "init-base") == 0)
            ++loaded;
    uint32_t meta = 0;
    for (const vrx_group_slot& s : vrx_group_slots)
        if (s.in_use)
            meta += vrx_group_slot_metadata(&s);
    vrx_bank_loaded = loaded == base_count ? 1 : 0;
    if (!vrx_bank_loaded)
        free_all_slots();
    host_mutex_unlock(&vrx_bank_lock);
    if (vrx_bank_loaded) {
        printf("[AUDIO] vrx_se_bank_init: .vrx bank loaded -- %d SE defs, %d/%d base group(s) "
               "resident (%u metadata bytes), %d grpInfo entries indexed for DYNAMIC loading "
               "(real stack caps A=%d B=%d), staging maxima base=%#x dyn=%#x -- SFX playback is "
               "ACTIVE\n",
               se_count, loaded, base_count, meta, gi_count, cap_a, cap_b, vrx_stage_max_base,
               vrx_stage_max_dyn);
        vrx_se_census();
        vrx_se_env_census();
        vrx_se_macro_dump();
    } else {
        fprintf(stderr,
                "[AUDIO] vrx_se_bank_init: rejected bank because only %d/%d base groups parsed "
                "cleanly -- SFX stay silent\n",
                loaded, base_count);
    }
}

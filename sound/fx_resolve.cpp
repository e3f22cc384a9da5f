// Effect macro resolution: each FX_DATA entry is resolved once, when its group loads,
// to the first sample its program starts, the program's lifetime, key group and a
// volume envelope of at most six linear segments.
#include "sound/vrx.h"
#include "sound/vrx_be.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

enum : uint32_t { FULL = 0x7F0000 };
enum : uint8_t {
    W_KEYOFFWAIT = 0x01,
    W_TICKWAIT = 0x02,
    W_BRANCH = 0x04,
    W_NOEND = 0x08,
    W_RANDWAIT = 0x10,
    W_STOPSAMPLE = 0x20,
    W_KEYOFFCMD = 0x40,
    W_RESUME_KEYOFF = 0x80,
};
enum : uint16_t {
    E_VOLOP = 0x001,
    E_UNMODELLED = 0x002,
    E_TIMEUNKNOWN = 0x004,
    E_TOOMANY = 0x008,
    E_OVERLAP = 0x010,
    E_ADSR = 0x020,
    E_KEYOFF = 0x040,
    E_PRESTART = 0x080,
    E_BRANCH = 0x100,
};

bool is_branch(uint32_t op) {
    switch (op) {
    case 0x02:
    case 0x03:
    case 0x05:
    case 0x06:
    case 0x08:
    case 0x0A:
    case 0x13:
    case 0x24:
    case 0x25:
        return true;
    default:
        return false;
    }
}

float level(uint32_t v) {
    return static_cast<float>(static_cast<double>(v) / 8323072.0);
}

// Scans one macro; 1 when it started a sample.
int32_t scan_macro(vrx_group_slot* s, uint64_t entry, uint16_t* sample_id, vrx_resolve_result* r) {
    bool started = false, life_known = true, timing_known = true, plan_valid = true;
    uint32_t current = FULL, elapsed = 0, total = 0, prev_end = 0, ticks = 0;
    bool finished = false;
    for (int j = 0; j < 64 && !finished; ++j) {
        const uint64_t at = entry + 8 + 8ull * j;
        if (at > s->blob_len || 8 > s->blob_len - at) {
            if (started) {
                r->fx.wait_bits |= W_NOEND;
                life_known = false;
                finished = true;
                total = 0;
                break;
            }
            vrx_blob_span_ok(s, at, 8, "macro MSTEP");
            return 0;
        }
        const uint8_t* b = s->blob + at;
        const uint32_t p0 = vrx_be32(b), p1 = vrx_be32(b + 4);
        const uint32_t op = b[3] & 0x7F;
        const uint16_t time = vrx_be16(b + 4);
        if (op == 0x10) {
            if (!started) {
                *sample_id = vrx_be16(b + 1);
                started = true;
                if (current < FULL) {
                    r->plan.seg[r->plan.count++] = {0, 0, 1.0f, level(current)};
                } else if (current > FULL) {
                    r->fx.env_flags |= E_UNMODELLED;
                    plan_valid = false;
                }
            }
        } else if (op == 0x00 || op == 0x01) {
            finished = true;
        } else if (op == 0x04 || op == 0x07) {
            if (b[1] & 1)
                r->fx.wait_bits |= W_RANDWAIT;
            if (time == 0xFFFF) {
                r->fx.wait_bits |= W_KEYOFFWAIT;
                if (b[2] & 1)
                    r->fx.wait_bits |= W_RESUME_KEYOFF;
                if (started && (b[0] & 1))
                    r->fx.resume_on_end = 1;
                life_known = timing_known = false;
            } else if (op == 0x07 || (b[6] & 1)) {
                if (started) {
                    total += time;
                    if ((b[1] & 1) || (b[7] & 1))
                        timing_known = false;
                    else
                        elapsed += time;
                }
            } else {
                r->fx.wait_bits |= W_TICKWAIT;
                if (started)
                    ticks += time;
                life_known = timing_known = false;
            }
        } else if (is_branch(op)) {
            r->fx.wait_bits |= W_BRANCH;
            life_known = false;
            if (started) {
                r->fx.env_flags |= E_BRANCH;
                plan_valid = false;
            }
        } else if (op == 0x11 || op == 0x12) {
            if (started) {
                r->fx.wait_bits |= op == 0x11 ? W_STOPSAMPLE : W_KEYOFFCMD;
                r->fx.env_flags |= E_KEYOFF;
            }
        } else if (op == 0x0C || op == 0x16 || op == 0x21) {
            r->fx.env_flags |= E_ADSR;
            r->fx.custom_adsr = 1;
            plan_valid = false;
        } else if (op == 0x59) {
            r->fx.kill = b[1] != 0;
            r->fx.key_group = b[2];
        } else if (op == 0x0D || op == 0x0F || op == 0x14) {
            r->fx.env_flags |= E_VOLOP;
            uint32_t start = 0, target = 0, dur = 0;
            if (!vrx_volume_op_segment(op, p0, p1, current, &start, &target, &dur)) {
                r->fx.env_flags |= E_UNMODELLED;
                plan_valid = false;
            } else if (!started) {
                if (dur != 0 && op != 0x0D) {
                    r->fx.env_flags |= E_PRESTART;
                    plan_valid = false;
                } else {
                    current = target;
                }
            } else if (!timing_known) {
                r->fx.env_flags |= E_TIMEUNKNOWN;
                plan_valid = false;
            } else if (r->plan.count >= VRX_ENV_SEGS) {
                r->fx.env_flags |= E_TOOMANY;
                plan_valid = false;
            } else if (elapsed < prev_end) {
                r->fx.env_flags |= E_OVERLAP;
                plan_valid = false;
            } else if (start > FULL || target > FULL) {
                r->fx.env_flags |= E_UNMODELLED;
                plan_valid = false;
            } else {
                r->plan.seg[r->plan.count++] = {elapsed, dur, level(start), level(target)};
                prev_end = elapsed + dur;
                current = target;
            }
        }
    }
    if (!finished)
        r->fx.wait_bits |= W_NOEND;
    r->fx.life_ms = finished && started && life_known && !(r->fx.wait_bits & W_NOEND) ? total : 0;
    r->fx.tick_waits = ticks;
    if (!plan_valid || r->plan.count == 0)
        r->plan.count = 0;
    return started ? 1 : 0;
}

} // namespace

extern "C" int32_t vrx_volume_op_segment(uint32_t op, uint32_t p0, uint32_t p1, uint32_t current,
                                         uint32_t* start, uint32_t* target, uint32_t* duration) {
    const uint8_t b0 = static_cast<uint8_t>(p0 >> 24), b1 = static_cast<uint8_t>(p0 >> 16);
    const uint8_t e = static_cast<uint8_t>(p0 >> 8);
    const uint8_t b6 = static_cast<uint8_t>(p1 >> 8), b7 = static_cast<uint8_t>(p1);
    if (b0 != 0xFF || b1 != 0 || b7 != 0xFF)
        return 0;
    if (op == 0x0D) {
        const uint64_t base = b6 ? FULL : current;
        const uint64_t product = e * base;
        if (product > 127ull * FULL + 126)
            return 0;
        *target = static_cast<uint32_t>(product / 127);
        *start = current;
        *duration = 0;
        return 1;
    }
    if (op == 0x0F || op == 0x14) {
        if (!(b6 & 1))
            return 0;
        const uint64_t product = static_cast<uint64_t>(current) * e;
        if (product > 128ull * FULL + 127)
            return 0;
        *target = static_cast<uint32_t>(product >> 7);
        const uint32_t t = p1 >> 16;
        *duration = t ? t : 1;
        *start = op == 0x0F ? current : 0;
        return 1;
    }
    return 0;
}

extern "C" int32_t resolve_first_sample(vrx_group_slot* s, uint16_t id, int32_t key, int32_t depth,
                                        uint16_t* sample_id, vrx_resolve_result* r) {
    memset(r, 0, sizeof *r);
    if (depth <= 0)
        return 0;
    for (;;) {
        key = key < 0 ? 0 : key > 127 ? 127 : key;
        if (id >= 0xC000)
            return 0;
        if (id >= 0x4000 && id < 0x8000) {
            const int64_t km = vrx_pool_find(s, 8, id);
            if (km < 0)
                return 0;
            const uint64_t row = static_cast<uint64_t>(km) + 8 + 8ull * key;
            if (!vrx_blob_span_ok(s, row, 8, "KEYMAP entry"))
                return 0;
            const uint16_t target = vrx_be16(s->blob + row);
            if (target == 0xFFFF || (target >= 0x4000 && target < 0x8000))
                return 0;
            key += static_cast<int8_t>(s->blob[row + 2]);
            id = target;
            memset(r, 0, sizeof *r);
            if (--depth <= 0)
                return 0;
            continue;
        }
        if (id >= 0x8000) {
            const int64_t layer = vrx_pool_find(s, 12, id);
            if (layer < 0)
                return 0;
            const uint64_t at = static_cast<uint64_t>(layer);
            if (!vrx_blob_span_ok(s, at, 12, "LAYER header"))
                return 0;
            const uint32_t rows = vrx_be32(s->blob + at + 8);
            if (rows > 128) {
                s->malformed = 1;
                return 0;
            }
            if (!vrx_blob_span_ok(s, at + 12, 12ull * rows, "LAYER rows") || rows == 0)
                return 0;
            int32_t covered = 0, found = 0;
            vrx_resolve_result first{};
            uint16_t first_sample = 0;
            for (uint32_t i = 0; i < rows; ++i) {
                const uint8_t* row = s->blob + at + 12 + 12ull * i;
                const uint16_t target = vrx_be16(row);
                if (target == 0xFFFF || key < row[2] || key > row[3])
                    continue;
                ++covered;
                if (!found) {
                    vrx_resolve_result sub;
                    uint16_t sub_sample = 0;
                    if (resolve_first_sample(s, target, key + static_cast<int8_t>(row[4]),
                                             depth - 1, &sub_sample, &sub)) {
                        found = 1;
                        first = sub;
                        first_sample = sub_sample;
                    }
                }
            }
            if (covered >= 2)
                printf("[AUDIO] resolve_first_sample: layer %#x covers key %d with %d rows -- "
                       "single-voice port plays the FIRST row only (see the layer scope note)\n",
                       id, key, covered);
            if (found) {
                *r = first;
                *sample_id = first_sample;
            }
            return found;
        }
        const int64_t macro = vrx_pool_find(s, 0, id);
        if (macro < 0)
            return 0;
        return scan_macro(s, static_cast<uint64_t>(macro), sample_id, r);
    }
}

extern "C" void vrx_fx_index_build(vrx_group_slot* s, uint32_t entry_off) {
    if (!vrx_blob_span_ok(s, s->group_off, 1, "project base"))
        return;
    const uint64_t entry = static_cast<uint64_t>(s->group_off) + entry_off;
    if (!vrx_blob_span_ok(s, entry, 40, "FX GROUP_DATA"))
        return;
    if (vrx_be16(s->blob + entry + 6) != 1)
        return;
    const uint64_t fx = static_cast<uint64_t>(s->group_off) + vrx_be32(s->blob + entry + 28);
    if (!vrx_blob_span_ok(s, fx, 4, "FX_DATA header"))
        return;
    const uint32_t count = vrx_be16(s->blob + fx);
    if (!vrx_blob_span_ok(s, fx + 4, 10ull * count, "FX_DATA entries") || count == 0)
        return;
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t* e = s->blob + fx + 4 + 10ull * i;
        vrx_resolve_result r;
        uint16_t sample = 0;
        if (!resolve_first_sample(s, vrx_be16(e + 2), e[8], 4, &sample, &r))
            continue;
        r.fx.fx_id = vrx_be16(e);
        r.fx.sample_id = sample;
        if (s->fx_count == s->fx_cap) {
            const int32_t cap = s->fx_cap ? 2 * s->fx_cap : 64;
            void* grown = realloc(s->fx, sizeof(vrx_fx_entry) * static_cast<size_t>(cap));
            if (!grown) {
                fprintf(stderr,
                        "[AUDIO] vrx group idx=%d gid=%u: out of memory growing FX index to %d "
                        "entries\n",
                        s->grp_idx, s->gid, cap);
                s->malformed = 1;
                return;
            }
            s->fx = static_cast<vrx_fx_entry*>(grown);
            s->fx_cap = cap;
        }
        if (r.plan.count) {
            if (s->env_count == s->env_cap) {
                const int32_t cap = s->env_cap ? 2 * s->env_cap : 4;
                void* grown = realloc(s->env_rows, sizeof(vrx_env_row) * static_cast<size_t>(cap));
                if (!grown) {
                    fprintf(stderr,
                            "[AUDIO] vrx group idx=%d gid=%u: out of memory growing FX "
                            "volume-envelope table to %d rows\n",
                            s->grp_idx, s->gid, cap);
                    s->malformed = 1;
                    return;
                }
                s->env_rows = static_cast<vrx_env_row*>(grown);
                s->env_cap = cap;
            }
            s->env_rows[s->env_count++] = {static_cast<uint32_t>(s->fx_count), r.plan};
        }
        s->fx[s->fx_count++] = r.fx;
    }
}

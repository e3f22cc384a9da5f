// The rebuild of a sealed tick's stream for a replayed frame: each paired position load
// moved on along its motion by alpha, the normal matrices that follow it made to match,
// and everything that must happen once a tick (offscreen passes, copies to textures,
// texture-cache drops) left out. Reads the sealed record only; writes its own copy.
#include "features/interp/fi_matrix.h"
#include "features/interp/fi_state.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr uint32_t kCacheLoads = 4096;
constexpr int kSlots = 10;

struct build_state {
    uint8_t* out;
    uint32_t out_capacity;
    jbx_fi_scene_event events[JBX_FI_MAX_EVENTS];
    uint32_t event_count;
    // Decompositions of the sealed tick's first loads, kept across its presents.
    jbx_fi_pair_motion* cache;
    uint8_t* state; // per load: 0 not yet, else the decomposition result
    uint32_t cache_capacity, state_capacity, cache_size;
    bool keyed;
    const jbx_fi_tick_record* key_sealed;
    const jbx_fi_tick_record* key_previous;
    long key_tick, key_previous_tick;
    uint32_t key_loads;
    // The commands a build must look at one by one, in stream order; the rest are copied
    // (or, inside an offscreen pass, dropped) as whole spans.
    uint32_t* specials;
    uint32_t special_count, special_capacity;
    const jbx_fi_tick_record* specials_of;
    long specials_tick;
};
build_state g_build;

// What one build did, for the per-replay diagnostics.
struct build_census {
    uint32_t seen, rewritten, unpaired, cam_snap, decomp_snap, gate_snap, byte_eq, scale_hold;
    uint32_t drop_offscreen, drop_copy_exec, drop_copy_bind, drop_destroy, drop_other,
        drop_pos_loads, copy_clear;
    double max_trans, min_qdot, max_scale, max_held, max_resid, max_a0_err;
    int32_t max_scale_model, max_scale_ord, max_held_model, max_held_ord, max_resid_model,
        max_resid_ord, max_a0_model, max_a0_ord;
};

uint32_t be32(const uint8_t* p) {
    return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3];
}

bool is_position_load(const jbx_fi_command& c) {
    return c.opcode == 0x10 && c.words == 12 && c.address < 120;
}

int normal_slot(const jbx_fi_command& c) {
    if (c.opcode != 0x10 || c.words != 9 || c.address < 0x400)
        return -1;
    const uint32_t d = c.address - 0x400;
    return d % 9 == 0 && d / 9 < kSlots ? static_cast<int>(d / 9) : -1;
}

bool is_special(const jbx_fi_command& c) {
    const bool extension = c.opcode >= 0x50 && c.opcode <= 0x57;
    return is_position_load(c) || normal_slot(c) >= 0 ||
           (extension && c.sub >= 0x0032 && c.sub <= 0x003C) ||
           (c.opcode >= 0x60 && c.opcode <= 0x67 && c.reg == 0x52);
}

bool index_specials(const jbx_fi_tick_record* r) {
    build_state& b = g_build;
    if (b.specials_of == r && b.specials_tick == r->tick)
        return true;
    b.specials_of = nullptr;
    b.special_count = 0;
    for (uint32_t k = 0; k < r->command_count; ++k) {
        if (!is_special(r->commands[k]))
            continue;
        if (!jbx_fi_grow_to(&b.specials, &b.special_capacity, b.special_count + 1ull))
            return false;
        b.specials[b.special_count++] = k;
    }
    b.specials_of = r;
    b.specials_tick = r->tick;
    return true;
}

// Keys the decomposition cache to the pair of records; a new key forgets every entry.
void key_cache(const jbx_fi_tick_record* sealed, const jbx_fi_tick_record* previous, uint32_t n) {
    build_state& b = g_build;
    const long prev_tick = previous ? previous->tick : -1;
    if (b.keyed && b.key_sealed == sealed && b.key_previous == previous && b.key_loads == n &&
        b.key_tick == sealed->tick && b.key_previous_tick == prev_tick)
        return;
    b.keyed = true;
    b.key_sealed = sealed;
    b.key_previous = previous;
    b.key_tick = sealed->tick;
    b.key_previous_tick = prev_tick;
    b.key_loads = n;
    const uint32_t want = n ? n : 1;
    if (jbx_fi_grow_to(&b.cache, &b.cache_capacity, want) &&
        jbx_fi_grow_to(&b.state, &b.state_capacity, want)) {
        b.cache_size = n;
        std::memset(b.state, 0, n);
    } else {
        b.cache_size = 0; // without the cache: one scratch entry
    }
}

// The matrix as floats equals the recorded load's 12 big-endian floats.
bool same_floats(const double m[12], const uint8_t* recorded) {
    for (int i = 0; i < 12; ++i) {
        const float f = static_cast<float>(m[i]);
        float r;
        const uint32_t w = be32(recorded + 4 * i);
        std::memcpy(&r, &w, 4);
        if (f != r)
            return false;
    }
    return true;
}

void note_max(double value, double* max, int32_t* model, int32_t* ord, const jbx_fi_tag& t) {
    if (value > *max) {
        *max = value;
        *model = t.key;
        *ord = t.ordinal;
    }
}

void print_built(const build_census& c, uint32_t length) {
    fprintf(stderr,
            "[JBX-FI] built vitick=%ld len=%u pos=%u rewritten=%u unpaired=%u camSnap=%u "
            "decompSnap=%u gateSnap=%u byteEq=%u maxTrans=%.3f minQdot=%.6f maxScale=%.4f "
            "(model=%d ord=%d) scaleHold=%u maxHeld=%.4f (model=%d ord=%d) | drops: offscreen=%u "
            "copyExec=%u copyBind=%u destroy=%u other=%u posLoads=%u copyClear=%u | "
            "maxResid=%.4f (model=%d ord=%d) maxA0Err=%.6f (model=%d ord=%d)\n",
            static_cast<long>(g_fi.replays + g_fi.snaps + 1), length, c.seen, c.rewritten,
            c.unpaired, c.cam_snap, c.decomp_snap, c.gate_snap, c.byte_eq, c.max_trans,
            c.min_qdot, c.max_scale, c.max_scale_model, c.max_scale_ord, c.scale_hold, c.max_held,
            c.max_held_model, c.max_held_ord, c.drop_offscreen, c.drop_copy_exec, c.drop_copy_bind,
            c.drop_destroy, c.drop_other, c.drop_pos_loads, c.copy_clear, c.max_resid,
            c.max_resid_model, c.max_resid_ord, c.max_a0_err, c.max_a0_model, c.max_a0_ord);
    const uint32_t sum =
        c.rewritten + c.unpaired + c.cam_snap + c.byte_eq + c.decomp_snap + c.gate_snap;
    if (sum != c.seen)
        fprintf(stderr,
                "[JBX-FI] CENSUS SUM MISMATCH tick=%ld seen=%u sum=%u (rw=%u unpaired=%u cam=%u "
                "byteEq=%u decomp=%u gate=%u)\n",
                g_build.key_tick, c.seen, sum, c.rewritten, c.unpaired, c.cam_snap, c.byte_eq,
                c.decomp_snap, c.gate_snap);
}

} // namespace

uint32_t jbx_fi_build_frame(const jbx_fi_tick_record* sealed, const jbx_fi_tick_record* previous,
                            int interp, double alpha) {
    build_state& b = g_build;
    b.event_count = 0;
    if (!sealed || !sealed->complete || sealed->length == 0)
        return 0;
    if (!jbx_fi_grow_to(&b.out, &b.out_capacity, sealed->length))
        return 0;
    if (interp && !previous)
        interp = 0;
    const int32_t diag = interp ? jbx_fi_diag_level() : 0;
    const bool hold_off = jbx_fi_scale_hold_off(), residual_off = jbx_fi_residual_off();
    const double scale_snap = jbx_fi_scale_snap();
    const uint32_t n = sealed->load_count < kCacheLoads ? sealed->load_count : kCacheLoads;
    if (interp)
        key_cache(sealed, previous, n);

    build_census census{};
    census.min_qdot = 1.0;
    bool rewritten[kSlots] = {};
    double slot_matrix[kSlots][12];
    jbx_fi_pair_motion scratch;
    const uint8_t* src = sealed->bytes;
    uint8_t* out = b.out;
    uint32_t o = 0, f = 0, event = 0;
    bool offscreen = false;
    uint32_t run_from = 0, run_to = 0, run_length = 0;
    auto flush = [&]() {
        if (run_length)
            std::memcpy(out + run_to, src + run_from, run_length);
        run_length = 0;
    };
    if (!index_specials(sealed))
        return 0;
    const jbx_fi_command* commands = sealed->commands;
    uint32_t next = 0; // the first command not placed yet
    for (uint32_t si = 0;; ++si) {
        const uint32_t stop = si < b.special_count ? b.specials[si] : sealed->command_count;
        if (stop > next) {
            // The commands before the next special one: one span, kept or dropped whole.
            const uint32_t from = commands[next].start;
            const uint32_t to = commands[stop - 1].start + commands[stop - 1].length;
            if (to > sealed->length)
                return 0;
            for (; event < sealed->event_count && sealed->events[event].position < to; ++event) {
                const uint32_t at = sealed->events[event].position;
                if (at < from)
                    return 0;
                b.events[b.event_count] = sealed->events[event];
                b.events[b.event_count++].position = offscreen ? o : o + (at - from);
            }
            if (offscreen) {
                for (uint32_t k = next; diag >= 3 && k < stop; ++k)
                    census.drop_offscreen += commands[k].opcode <= 0x07 ? commands[k].length : 1;
            } else {
                if (run_length && run_from + run_length == from) {
                    run_length += to - from;
                } else {
                    flush();
                    run_from = from;
                    run_to = o;
                    run_length = to - from;
                }
                o += to - from;
            }
        }
        if (stop >= sealed->command_count)
            break;
        next = stop + 1;
        const jbx_fi_command& c = commands[stop];
        for (; event < sealed->event_count && sealed->events[event].position <= c.start; ++event) {
            if (sealed->events[event].position != c.start)
                return 0;
            b.events[b.event_count] = sealed->events[event];
            b.events[b.event_count++].position = o;
        }
        if (uint64_t{c.start} + c.length > sealed->length)
            return 0;
        const uint8_t* cmd = src + c.start;
        const bool position = is_position_load(c);
        const int slot = position ? static_cast<int>(c.address / 12) : -1;
        const uint32_t load = position ? f++ : 0;
        const bool extension = c.opcode >= 0x50 && c.opcode <= 0x57;
        // Once-a-tick work is left out of a replayed frame.
        bool drop = false;
        if (extension && (c.sub == 0x0039 || c.sub == 0x003A)) {
            offscreen = c.sub == 0x0039;
            drop = true;
            ++census.drop_offscreen;
        } else if (offscreen) {
            drop = true;
            census.drop_offscreen += c.opcode <= 0x07 ? c.length : 1;
        } else if (extension && ((c.sub >= 0x0032 && c.sub <= 0x0038) || c.sub == 0x003B ||
                                 c.sub == 0x003C)) {
            drop = true;
            if (c.sub >= 0x0035 && c.sub <= 0x0037)
                ++census.drop_copy_bind;
            else if (c.sub == 0x0038 || c.sub == 0x003B)
                ++census.drop_other;
            else
                ++census.drop_destroy;
        } else if (c.opcode >= 0x60 && c.opcode <= 0x67 && c.reg == 0x52) {
            if (be32(cmd + 1) & 0x800) { // clear after copy: clear as the copy would have
                static const uint8_t kClear[4] = {0x50, 0x00, 0x3D, 0x01};
                flush();
                std::memcpy(out + o, kClear, 4);
                o += 4;
                ++census.copy_clear;
            }
            ++census.drop_copy_exec;
            continue;
        }
        if (drop) {
            if (position) {
                ++census.drop_pos_loads;
                rewritten[slot] = false;
            }
            continue;
        }
        // Kept commands are copied in runs; a command about to be rewritten ends its run.
        const uint32_t at = o;
        if (run_length && run_from + run_length == c.start) {
            run_length += c.length;
        } else {
            flush();
            run_from = c.start;
            run_to = o;
            run_length = c.length;
        }
        o += c.length;
        if (position) {
            ++census.seen;
            bool done = false;
            const int32_t pair = load < sealed->load_count ? sealed->pairs[load] : -1;
            if (!interp || pair < 0 || static_cast<uint32_t>(pair) >= previous->load_count) {
                ++census.unpaired;
            } else if (!jbx_fi_camera_continuous(sealed->tags[load].camera)) {
                ++census.cam_snap;
            } else {
                const jbx_fi_tag& tag = sealed->tags[load];
                jbx_fi_pair_motion* m = load < b.cache_size ? &b.cache[load] : &scratch;
                int result = load < b.cache_size ? b.state[load] : 0;
                if (!result) {
                    result = jbx_fi_decompose_pair(previous->bytes + previous->loads[pair],
                                                   src + sealed->loads[load], m);
                    if (load < b.cache_size)
                        b.state[load] = static_cast<uint8_t>(result);
                }
                if (result == JBX_FI_DECOMP_EQUAL) {
                    ++census.byte_eq;
                } else if (result != JBX_FI_DECOMP_OK) {
                    ++census.decomp_snap;
                } else {
                    const double trans = std::sqrt(m->dist2);
                    if (diag >= 1 && static_cast<uint32_t>(pair) != load)
                        fprintf(stderr,
                                "[JBX-FI] interp-fallback tick=%ld model=%d sub=%u ord=%u "
                                "pairIdx %u->%d dTrans=%.2f qdot=%.5f\n",
                                sealed->tick, tag.key, tag.sub, tag.ordinal, load, pair, trans,
                                m->qdot);
                    if (!jbx_fi_gate_passed(*m)) {
                        ++census.gate_snap;
                    } else {
                        const bool hold = !hold_off && m->scale_change >= scale_snap;
                        if (diag >= 3 && trans > 1.0) {
                            const jbx_fi_tag& pt = previous->tags[pair];
                            fprintf(stderr,
                                    "[JBX-FI] rewrite vitick=%ld tick=%ld prevTick=%ld alpha=%.3f "
                                    "idx %u->%u cam=%d model=%d gen=%u sub=%u ord=%u prevCam=%d "
                                    "prevModel=%d prevGen=%u prevSub=%u prevOrd=%u dTrans=%.2f "
                                    "qdot=%.5f\n",
                                    static_cast<long>(g_fi.replays + g_fi.snaps + 1), sealed->tick,
                                    previous->tick, alpha, pair, load, tag.camera, tag.key,
                                    tag.generation, tag.sub, tag.ordinal, pt.camera, pt.key,
                                    pt.generation, pt.sub, pt.ordinal, trans, m->qdot);
                        }
                        jbx_fi_trs moved;
                        jbx_fi_extrapolate_trs(m->prev, m->cur, alpha, hold, &moved);
                        double* mat = slot_matrix[slot];
                        jbx_fi_compose_matrix(moved, mat);
                        double resid = 0;
                        if (!residual_off) {
                            for (int row = 0; row < 3; ++row)
                                for (int col = 0; col < 3; ++col) {
                                    const double r = m->residual[3 * row + col];
                                    mat[4 * row + col] += r;
                                    resid = std::fmax(resid, std::fabs(r));
                                }
                        }
                        // A result equal to the recorded matrix (alpha 0) keeps the recorded
                        // bytes, and the normal matrix that follows stays as recorded too.
                        if (!same_floats(mat, src + sealed->loads[load])) {
                            flush();
                            jbx_fi_write_matrix(out + at + 5, mat);
                            rewritten[slot] = true;
                            done = true;
                        }
                        ++census.rewritten;
                        census.scale_hold += hold;
                        if (diag >= 3) {
                            census.max_trans = std::fmax(census.max_trans, trans);
                            census.min_qdot = std::fmin(census.min_qdot, m->qdot);
                            note_max(m->scale_change, hold ? &census.max_held : &census.max_scale,
                                     hold ? &census.max_held_model : &census.max_scale_model,
                                     hold ? &census.max_held_ord : &census.max_scale_ord, tag);
                            note_max(resid, &census.max_resid, &census.max_resid_model,
                                     &census.max_resid_ord, tag);
                            jbx_fi_trs at0;
                            double a0[12];
                            jbx_fi_extrapolate_trs(m->prev, m->cur, 0.0, hold, &at0);
                            jbx_fi_compose_matrix(at0, a0);
                            double err = 0;
                            for (int i = 0; i < 12; ++i) {
                                const bool rot = i % 4 != 3;
                                const double v =
                                    a0[i] + (rot && !residual_off ? m->cur_m[i] - m->recomposed[i]
                                                                  : 0.0);
                                err = std::fmax(err, std::fabs(v - m->cur_m[i]));
                            }
                            note_max(err, &census.max_a0_err, &census.max_a0_model,
                                     &census.max_a0_ord, tag);
                        }
                    }
                }
            }
            if (!done)
                rewritten[slot] = false;
        } else if (const int ns = normal_slot(c); ns >= 0 && rewritten[ns]) {
            flush();
            jbx_fi_write_normal_matrix(out + at + 5, slot_matrix[ns]);
        }
    }
    flush();
    for (; event < sealed->event_count && sealed->events[event].position == sealed->length;
         ++event) {
        b.events[b.event_count] = sealed->events[event];
        b.events[b.event_count++].position = o;
    }
    if (event != sealed->event_count)
        return 0;
    if (diag >= 3)
        print_built(census, o);
    return o;
}

const uint8_t* jbx_fi_build_output(void) {
    return g_build.out;
}

uint32_t jbx_fi_build_event_count(void) {
    return g_build.event_count;
}

const jbx_fi_scene_event* jbx_fi_build_event(uint32_t index) {
    return index < g_build.event_count ? &g_build.events[index] : nullptr;
}

void jbx_fi_drop_build_cache(void) {
    g_build.keyed = false;
    g_build.specials_of = nullptr;
}

void jbx_fi_free_build(void) {
    free(g_build.out);
    free(g_build.cache);
    free(g_build.state);
    free(g_build.specials);
    g_build = build_state{};
}

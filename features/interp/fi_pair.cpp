// Pairing: each position load of a sealed tick is matched with the previous tick's load
// of the same object, found through its identity. Only identities that occur once in both
// ticks, in groups of the same size, pair; everything else is drawn as recorded.
#include "features/interp/fi_state.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

struct slot {
    uint64_t group;
    uint32_t rest; // sub and ordinal; 0 in a group table
    uint32_t count; // 0 = empty
    int32_t first;
};

struct table {
    slot* slots;
    uint32_t size; // a power of two
};
// This tick's groups and identities, then the previous tick's.
table g_tables[4];

uint64_t group_of(const jbx_fi_tag& t) {
    return uint64_t{static_cast<uint16_t>(t.key)} << 40 | uint64_t{t.camera} << 32 | t.generation;
}
uint32_t rest_of(const jbx_fi_tag& t) {
    return uint32_t{t.sub} << 16 | t.ordinal;
}

uint32_t hash(uint64_t group, uint32_t rest) {
    uint64_t h = (group ^ (uint64_t{rest} << 21)) * 0x9E3779B97F4A7C15ull;
    return static_cast<uint32_t>(h >> 32);
}

slot* find(const table& t, uint64_t group, uint32_t rest) {
    if (!t.size)
        return nullptr;
    for (uint32_t i = hash(group, rest) & (t.size - 1);; i = (i + 1) & (t.size - 1)) {
        slot& s = t.slots[i];
        if (s.count == 0 || (s.group == group && s.rest == rest))
            return &s;
    }
}

bool build(table& t, const jbx_fi_tag* tags, uint32_t n, bool full) {
    uint64_t want = 64;
    while (want < 2ull * n)
        want *= 2;
    if (want > t.size) {
        if (want > 0x80000000ull)
            return false;
        void* p = realloc(t.slots, static_cast<size_t>(want) * sizeof(slot));
        if (!p)
            return false;
        t.slots = static_cast<slot*>(p);
        t.size = static_cast<uint32_t>(want);
    }
    std::memset(t.slots, 0, size_t{t.size} * sizeof(slot));
    for (uint32_t i = 0; i < n; ++i) {
        if (!tags[i].valid)
            continue;
        slot* s = find(t, group_of(tags[i]), full ? rest_of(tags[i]) : 0);
        if (s->count++ == 0) {
            s->group = group_of(tags[i]);
            s->rest = full ? rest_of(tags[i]) : 0;
            s->first = static_cast<int32_t>(i);
        }
    }
    return true;
}

struct counts {
    uint32_t g, o, pg, po;
    int32_t at;
};

counts lookup(const jbx_fi_tag& t, bool with_previous) {
    counts c{0, 0, 0, 0, -1};
    const uint64_t group = group_of(t);
    const uint32_t rest = rest_of(t);
    c.g = find(g_tables[0], group, 0)->count;
    c.o = find(g_tables[1], group, rest)->count;
    if (with_previous) {
        c.pg = find(g_tables[2], group, 0)->count;
        const slot* po = find(g_tables[3], group, rest);
        c.po = po->count;
        c.at = po->count ? po->first : -1;
    }
    return c;
}

bool same_identity(const jbx_fi_tag& a, const jbx_fi_tag& b) {
    return b.valid && group_of(a) == group_of(b) && rest_of(a) == rest_of(b);
}

// The counts again by a plain scan of both tag lists.
counts scan(const jbx_fi_tag& t, const jbx_fi_tick_record* r, const jbx_fi_tick_record* prev) {
    counts c{0, 0, 0, 0, -1};
    for (uint32_t j = 0; j < r->tag_count; ++j) {
        const jbx_fi_tag& u = r->tags[j];
        c.g += u.valid && group_of(u) == group_of(t);
        c.o += same_identity(t, u);
    }
    for (uint32_t j = 0; prev && j < prev->tag_count; ++j) {
        const jbx_fi_tag& u = prev->tags[j];
        c.pg += u.valid && group_of(u) == group_of(t);
        if (same_identity(t, u) && c.po++ == 0)
            c.at = static_cast<int32_t>(j);
    }
    return c;
}

} // namespace

bool jbx_fi_pair(jbx_fi_tick_record* r, const jbx_fi_tick_record* prev, int32_t diag) {
    if (!jbx_fi_grow_to(&r->pairs, &r->pair_capacity, r->load_count))
        return false;
    if (!build(g_tables[0], r->tags, r->tag_count, false) ||
        !build(g_tables[1], r->tags, r->tag_count, true))
        return false;
    if (prev && (!build(g_tables[2], prev->tags, prev->tag_count, false) ||
                 !build(g_tables[3], prev->tags, prev->tag_count, true)))
        return false;
    uint32_t paired = 0, reordered = 0, nokey = 0, incam = 0, noprev = 0, noprevgroup = 0,
             countdiff = 0, dup = 0;
    r->pos_changed = 0;
    for (uint32_t i = 0; i < r->load_count; ++i) {
        r->pairs[i] = -1;
        const jbx_fi_tag& t = r->tags[i];
        if (!t.valid) {
            ++nokey;
            incam += t.camera != 0xFF;
            continue;
        }
        if (!prev) {
            ++noprev;
            continue;
        }
        const counts c = lookup(t, true);
        if (diag >= 3) {
            const counts s = scan(t, r, prev);
            if (s.g != c.g || s.o != c.o || s.pg != c.pg || s.po != c.po || s.at != c.at)
                fprintf(stderr,
                        "[JBX-FI] CENSUS MISMATCH tick=%ld idx=%u table(g=%u o=%u pg=%u po=%u "
                        "at=%d) scan(g=%u o=%u pg=%u po=%u at=%d)\n",
                        r->tick, i, c.g, c.o, c.pg, c.po, c.at, s.g, s.o, s.pg, s.po, s.at);
        }
        if (c.pg == c.g && c.o == 1 && c.po == 1) {
            int32_t j = static_cast<int32_t>(i);
            if (i >= prev->load_count || !same_identity(t, prev->tags[i])) {
                j = c.at;
                ++reordered;
            }
            if (j < 0 || static_cast<uint32_t>(j) >= prev->load_count)
                continue;
            r->pairs[i] = j;
            ++paired;
            if (std::memcmp(r->bytes + r->loads[i], prev->bytes + prev->loads[j], 48) != 0)
                ++r->pos_changed;
        } else if (c.pg == 0) {
            ++noprevgroup;
        } else if (c.o == 1 && c.po == 1) {
            ++countdiff;
        } else {
            ++dup;
        }
    }
    const uint32_t unmatched = r->load_count - paired;
    if (diag >= 3)
        fprintf(stderr,
                "[JBX-FI] pair tick=%ld pos=%u paired=%u reordered=%u | unpaired: nokey=%u "
                "(incam=%u) noprev=%u noprevgroup=%u countdiff=%u dup=%u unmatched=%u\n",
                r->tick, r->load_count, paired, reordered, nokey, incam, noprev, noprevgroup,
                countdiff, dup, unmatched);
    else if (diag >= 1 && (reordered || countdiff))
        fprintf(stderr, "[JBX-FI] pair tick=%ld pos=%u reordered=%u unmatched=%u groupsnap=%u\n",
                r->tick, r->load_count, reordered, unmatched, countdiff);
    return true;
}

void jbx_fi_free_pair_tables(void) {
    for (table& t : g_tables) {
        free(t.slots);
        t = table{};
    }
}

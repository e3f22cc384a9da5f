// The frame's priority-ordered list of every group member, its walk, and the table
// that hooks sprite layers into the 3D engine's draw layers.
#include "src/game/scene.h"
#include "src/game/sprite.h"
#include "src/game/sprite_frame.h"

#include "src/null/sdk_shim_log.h"
#include "src/null/shims_manual.h"

#include <algorithm>
#include <cmath>
#include <emmintrin.h>
#include <utility>

KYSPRORDER KySprOrder[KySprOrderMax];
int32_t KySprOrderNum;
KYSPRLAYERHOOK KySprLayerHook[KYSPR_LAYERHOOK_MAX];
static int32_t KySprOrderCursor;
// The entry count the list's links were last built for (0: none yet). A frame whose
// entries carry the same priorities in the same order gets the same links, so they are
// kept.
static int32_t KySprOrderLinked;
static bool KySprFrameLookupLogged, KySprPatternLookupLogged;

namespace {
void group_matrix(KYSPRGRP& g) {
    Mtx34 rot, scale;
    PSMTXRotRad(rot, 'z', g.zRot * static_cast<float>(M_PI) / 180.0f);
    PSMTXScale(scale, g.scaleX, g.scaleY, 1.0f);
    Mtx34 ts;
    PSMTXTrans(ts, g.centerX * g.scaleX, g.centerY * g.scaleY, 0.0f);
    PSMTXConcat(ts, scale, ts);
    PSMTXConcat(rot, ts, g.mtx);
    g.mtx[0][3] += g.x;
    g.mtx[1][3] += g.y;
}
} // namespace

namespace {
// Links entry n in: before the first entry whose stored priority, read as unsigned,
// is below the new one, read as signed.
void link_entry(int16_t n) {
    int16_t pri = KySprOrder[n].pri;
    // Every entry up to the one added last passes a walk for a priority no higher than
    // its own, so such a walk may start there.
    int16_t at = n > 1 && pri <= KySprOrder[n - 1].pri ? static_cast<int16_t>(n - 1) : 0;
    while (KySprOrder[at].next && !(static_cast<int32_t>(static_cast<uint16_t>(
                                        KySprOrder[KySprOrder[at].next].pri)) < pri))
        at = KySprOrder[at].next;
    KySprOrder[n].next = KySprOrder[at].next;
    KySprOrder[at].next = n;
}

int16_t s_sorted[KySprOrderMax], s_by_low[KySprOrderMax];
uint16_t s_key[KySprOrderMax];

// A stable sort of entries 1..count by rising key into s_sorted: one counting pass over
// the keys' range when it is narrow (a frame's priorities usually are), else one pass per
// key byte, the high byte's skipped when every key shares it.
void sort_by_key(int32_t count, uint16_t kmin, uint16_t kmax) {
    constexpr int32_t kNarrow = 1024;
    if (int32_t range = kmax - kmin + 1; range <= kNarrow) {
        alignas(16) int32_t at[kNarrow];
        int32_t lanes = (range + 3) & ~3;
        std::fill_n(at, lanes, 0);
        for (int16_t n = 1; n <= count; ++n)
            ++at[s_key[n] - kmin];
        // The counts' running sums four at a time.
        __m128i carry = _mm_setzero_si128();
        for (int32_t b = 0; b < lanes; b += 4) {
            auto* p = reinterpret_cast<__m128i*>(at + b);
            __m128i x = _mm_load_si128(p);
            __m128i sum = _mm_add_epi32(x, _mm_slli_si128(x, 4));
            sum = _mm_add_epi32(_mm_add_epi32(sum, _mm_slli_si128(sum, 8)), carry);
            _mm_store_si128(p, _mm_sub_epi32(sum, x));
            carry = _mm_shuffle_epi32(sum, _MM_SHUFFLE(3, 3, 3, 3));
        }
        for (int16_t n = 1; n <= count; ++n)
            s_sorted[at[s_key[n] - kmin]++] = n;
        return;
    }
    int32_t low[256] = {}, high[256] = {};
    for (int16_t n = 1; n <= count; ++n) {
        ++low[s_key[n] & 0xFF];
        ++high[s_key[n] >> 8];
    }
    bool one_high = false;
    for (int32_t b = 0, sum = 0; b < 256; ++b) {
        one_high |= high[b] == count;
        sum += std::exchange(high[b], sum);
    }
    for (int32_t b = 0, sum = 0; b < 256; ++b)
        sum += std::exchange(low[b], sum);
    int16_t* by_low = one_high ? s_sorted : s_by_low;
    for (int16_t n = 1; n <= count; ++n)
        by_low[low[s_key[n] & 0xFF]++] = n;
    if (!one_high)
        for (int32_t i = 0; i < count; ++i)
            s_sorted[high[s_key[s_by_low[i]] >> 8]++] = s_by_low[i];
}
} // namespace

extern "C" void KySprOrderBuild(void) {
    int32_t num = 1;
    KySprOrder[0].pri = static_cast<int16_t>(0xFFFF);
    bool negative = false, changed = false;
    // The sort's key = 0x7FFF - priority and its range (unused with a negative).
    uint16_t kmin = 0xFFFF, kmax = 0;
    for (int g = 0; g < spr_group_bound; ++g) {
        KYSPRGRP& grp = KySprGrpWork[g];
        if (grp.num <= 0)
            continue;
        group_matrix(grp);
        // Held apart: the entries' stores below could alias them.
        const int16_t members = grp.num;
        const int16_t* member = grp.member;
        for (int m = 0; m < members; ++m) {
            int16_t s = member[m];
            if (s == -1)
                continue;
            if (num >= KySprOrderMax) {
                sdk_report_printf("Order Max Over!\n");
                continue;
            }
            // Sprites of a stale slot are listed but never drawn.
            int16_t pri = (KySprWork && s > 0 && s < KYSPR_MAX) ? KySprWork[s].pri : 0;
            uint16_t k = static_cast<uint16_t>(0x7FFF - pri);
            kmin = std::min(kmin, k);
            kmax = std::max(kmax, k);
            s_key[num] = k;
            KYSPRORDER& e = KySprOrder[num++];
            changed |= e.pri != pri;
            e.grp = static_cast<uint16_t>(g);
            e.spr = static_cast<uint16_t>(s);
            e.pri = pri;
            negative |= pri < 0;
        }
    }
    KySprOrderNum = num;
    KySprOrderCursor = 0;
    if (!changed && num == KySprOrderLinked)
        return;
    KySprOrderLinked = num;
    KySprOrder[0].next = 0;
    if (negative) {
        // Negative priorities read as large unsigned ones: only the walk gives their order.
        for (int16_t n = 1; n < num; ++n)
            link_entry(n);
    } else {
        // Without them the walk is a sort by falling priority that keeps the order added.
        int32_t count = num - 1;
        if (count > 0)
            sort_by_key(count, kmin, kmax);
        int16_t prev = 0;
        for (int32_t i = 0; i < count; ++i) {
            KySprOrder[prev].next = s_sorted[i];
            prev = s_sorted[i];
        }
        KySprOrder[prev].next = 0;
    }
}

extern "C" KYSPRITE* KySprCall(void) {
    for (;;) {
        KySprOrderCursor = KySprOrder[KySprOrderCursor].next;
        if (KySprOrderCursor == 0)
            return nullptr;
        const KYSPRORDER& e = KySprOrder[KySprOrderCursor];
        if (!KySprWork || e.spr == 0 || e.spr >= KYSPR_MAX || !KySprWork[e.spr].anim)
            continue; // killed since the build
        KYSPRITE* s = &KySprWork[e.spr];
        s->grpMtx = &KySprGrpWork[e.grp].mtx;
        if (s->attr & KYSPR_ATTR_FUNC)
            return s;
        s->frameCur = nullptr;
        s->patCur = nullptr;
        KYANMFRAME* f = sprite_frame_of(s);
        if (!f) {
            if (!KySprFrameLookupLogged)
                sdk_shim_log("SPR", "KySprCall-invalid-frame-lookup");
            KySprFrameLookupLogged = true;
        } else if (f->patNo < 0 || f->patNo >= s->anim->patNum) {
            if (!KySprPatternLookupLogged)
                sdk_shim_log("SPR", "KySprCall-invalid-pattern-lookup");
            KySprPatternLookupLogged = true;
        } else {
            s->frameCur = f;
            s->patCur = &s->anim->pat[f->patNo];
        }
        return s;
    }
}

extern "C" void KySprLayerDraw(int32_t layer) {
    while (KYSPRITE* s = KySprCall())
        if (!(s->attr & KYSPR_ATTR_DISPOFF) && s->dispLayer == layer)
            KySprDraw(s);
}

extern "C" void KySprLayerHookReset(void) {
    for (KYSPRLAYERHOOK& h : KySprLayerHook)
        h = {0, -1, 0};
}

static void KySprLayerHookCall(int32_t layer3D) {
    KySprLayerHookFunc(static_cast<int16_t>(layer3D));
}

extern "C" void KySprDispLayerHookSet(int16_t sprLayer, int16_t cameraMask, int16_t layer3D) {
    for (KYSPRLAYERHOOK& h : KySprLayerHook) {
        if (h.layer3D != -1)
            continue;
        h = {sprLayer, layer3D, cameraMask};
        Ky3DLayerHookAllSet(layer3D, KySprLayerHookCall);
        return;
    }
}

extern "C" void KySprLayerHookSet(int16_t sprLayer, int16_t layer3D) {
    KySprDispLayerHookSet(sprLayer, -1, layer3D);
}

extern "C" void KySprLayerHookFunc(int16_t layer3D) {
    for (KYSPRLAYERHOOK& h : KySprLayerHook) {
        if (h.layer3D != layer3D)
            continue;
        if (static_cast<uint16_t>(h.cameraMask) & Ky3DCameraBit) {
            KySprDrawSetup();
            KySprLayerDraw(h.sprLayer);
        }
        return;
    }
}

// The sprite and group tables: creation, release and the setters. Every id that does
// not name a live record is ignored, so a stale handle never writes a free record.
#include "src/game/sprite.h"

#include "runtime/memory/game_heaps.h"
#include "src/null/shims_manual.h"

#include <cstring>

KYSPRITE* KySprWork;
KYSPRGRP KySprGrpWork[KYSPRGRP_MAX];
int32_t KySprPause;
int32_t spr_group_bound;

namespace {
// Record 0 is never handed out: its non-null animation marks it in use.
KYANM* const kReserved = reinterpret_cast<KYANM*>(KySprGrpWork);

bool sprite_live(int16_t s) {
    return KySprWork && s > 0 && s < KYSPR_MAX && KySprWork[s].anim;
}

KYSPRGRP* group(int16_t g) {
    return g >= 0 && g < KYSPRGRP_MAX && KySprGrpWork[g].num > 0 ? &KySprGrpWork[g] : nullptr;
}

void release(KYSPRITE& s) {
    if (!s.anim)
        return;
    if (!(s.attr & KYSPR_ATTR_FUNC))
        KySprAnimKill(s.anim);
    if (s.bgAnim) {
        KySprAnimKill(s.bgAnim);
        s.bgAnim = nullptr;
    }
    if ((s.attr & KYSPR_ATTR_USERDATA) && s.userData)
        KyMemDirectFree(s.userData);
    s.userData = nullptr;
    s.anim = nullptr;
}

int16_t take_free(KYANM* anim, int16_t pri, int16_t bank) {
    if (!KySprWork)
        return -1;
    for (int16_t i = 1; i < KYSPR_MAX; ++i) {
        KYSPRITE& s = KySprWork[i];
        if (s.anim)
            continue;
        memset(&s, 0, sizeof s);
        s.r = s.g = s.b = 255;
        s.bank = bank;
        s.attr = KYSPR_ATTR_BILINEAR;
        s.pri = pri;
        s.scaleX = s.scaleY = 1.0f;
        s.speed = 1.0f;
        s.tpLvl = 255.0f;
        s.repeatS = s.repeatT = 1;
        s.anim = anim;
        s.owner = -1;
        s.scissorW = 640;
        s.scissorH = 480;
        return i;
    }
    sdk_report_printf("Error: Sprite Max Over!\n");
    return -1;
}

// A private copy of an owned user block, in the heap and tag of the original.
void* duplicate_block(void* block) {
    int32_t heap;
    uint32_t size, tag;
    if (!jbx_heap_block_info(block, &heap, &size, &tag))
        return nullptr;
    void* copy = KyMemDirectMallocNum(heap, size, tag);
    if (copy)
        memcpy(copy, block, size);
    return copy;
}
} // namespace

extern "C" void KySprLayerHookReset(void);

extern "C" void KySprInit(void) {
    // Kept for the run; a table that is no longer a live block (heaps made anew) is replaced.
    int32_t heap;
    uint32_t size;
    if (!KySprWork || !jbx_heap_block_info(KySprWork, &heap, &size, nullptr) || heap != HEAP_HEAP ||
        size < KYSPR_MAX * sizeof(KYSPRITE))
        KySprWork =
            static_cast<KYSPRITE*>(KyMemDirectMalloc(HEAP_HEAP, KYSPR_MAX * sizeof(KYSPRITE)));
    if (KySprWork) {
        memset(KySprWork, 0, KYSPR_MAX * sizeof(KYSPRITE));
        KySprWork[0].anim = kReserved;
    }
    for (KYSPRGRP& g : KySprGrpWork)
        g.num = 0;
    spr_group_bound = 0;
    KySprLayerHookReset();
    KySprPause = 0;
}

extern "C" void KySprClose(void) {
    for (int16_t g = 0; g < KYSPRGRP_MAX; ++g)
        if (KySprGrpWork[g].num > 0)
            KySprGrpKill(g);
    if (KySprWork)
        for (int i = 1; i < KYSPR_MAX; ++i)
            release(KySprWork[i]);
    KySprLayerHookReset();
    KySprPause = 0;
}

extern "C" int16_t KySprCreate(KYANM* anim, int16_t pri, int16_t bank) {
    int16_t s = take_free(anim, pri, bank);
    if (s >= 0 && anim)
        KySprAnimLock(anim);
    return s;
}

extern "C" int16_t KySprFuncCreate(KySprFunc func, int16_t pri) {
    int16_t s = take_free(reinterpret_cast<KYANM*>(func), pri, 0);
    if (s >= 0)
        KySprWork[s].attr |= KYSPR_ATTR_FUNC;
    return s;
}

extern "C" void KySprKill(int16_t sprite) {
    if (sprite_live(sprite))
        release(KySprWork[sprite]);
}

extern "C" int16_t KySprGrpCreate(int16_t count) {
    if (count < 1)
        return -1;
    for (int16_t i = 0; i < KYSPRGRP_MAX; ++i) {
        KYSPRGRP& g = KySprGrpWork[i];
        if (g.num)
            continue;
        auto* member = static_cast<int16_t*>(KyMemDirectMalloc(HEAP_HEAP, count * sizeof(int16_t)));
        if (!member)
            return -1;
        for (int m = 0; m < count; ++m)
            member[m] = -1;
        memset(&g, 0, sizeof g);
        g.num = count;
        g.member = member;
        g.scaleX = g.scaleY = 1.0f;
        if (i >= spr_group_bound)
            spr_group_bound = i + 1;
        return i;
    }
    return -1;
}

extern "C" void KySprGrpKill(int16_t grp) {
    KYSPRGRP* g = group(grp);
    if (!g)
        return;
    for (int m = 0; m < g->num; ++m)
        if (sprite_live(g->member[m]))
            release(KySprWork[g->member[m]]);
    g->num = 0;
    KyMemDirectFree(g->member);
    g->member = nullptr;
    while (spr_group_bound > 0 && KySprGrpWork[spr_group_bound - 1].num <= 0)
        --spr_group_bound;
}

extern "C" int16_t KySprGrpCopy(int16_t grp) {
    KYSPRGRP* src = group(grp);
    if (!src)
        return -1;
    int16_t n = KySprGrpCreate(src->num);
    if (n < 0)
        return -1;
    src = &KySprGrpWork[grp];
    KYSPRGRP& dst = KySprGrpWork[n];
    dst.x = src->x, dst.y = src->y, dst.zRot = src->zRot;
    dst.scaleX = src->scaleX, dst.scaleY = src->scaleY;
    dst.centerX = src->centerX, dst.centerY = src->centerY;
    for (int m = 0; m < src->num; ++m) {
        int16_t from = src->member[m];
        if (!sprite_live(from))
            continue;
        KYSPRITE& a = KySprWork[from];
        int16_t s = (a.attr & KYSPR_ATTR_FUNC) ? take_free(a.anim, a.pri, a.bank)
                                               : KySprCreate(a.anim, a.pri, a.bank);
        if (s < 0)
            continue;
        KYSPRITE& b = KySprWork[s];
        b = a;
        // The copy holds references of its own, so either group may be killed first.
        if (b.bgAnim)
            KySprAnimLock(b.bgAnim);
        if ((b.attr & KYSPR_ATTR_USERDATA) && b.userData) {
            b.userData = duplicate_block(a.userData);
            if (!b.userData)
                b.attr &= ~KYSPR_ATTR_USERDATA;
        }
        dst.member[m] = s;
    }
    return n;
}

extern "C" void KySprGrpMemberSet(int16_t grp, int16_t member, int16_t sprite) {
    KYSPRGRP* g = group(grp);
    if (g && member >= 0 && member < g->num && g->member[member] == -1)
        g->member[member] = sprite;
}

extern "C" void KySprGrpMemberKill(int16_t grp, int16_t member) {
    KYSPRGRP* g = group(grp);
    if (!g || member < 0 || member >= g->num || g->member[member] == -1)
        return;
    KySprKill(g->member[member]);
    g->member[member] = -1;
}

extern "C" KYSPRITE* KySprMemberGet(int16_t grp, int16_t member) {
    KYSPRGRP* g = group(grp);
    if (!g || member < 0 || member >= g->num || !sprite_live(g->member[member]))
        return nullptr;
    return &KySprWork[g->member[member]];
}

#define KYSPR_MEMBER(grp, member)                                                                  \
    KYSPRITE* s = KySprMemberGet(grp, member);                                                     \
    if (!s)                                                                                        \
    return

extern "C" void KySprAttrSet(int16_t grp, int16_t member, uint16_t bits) {
    KYSPR_MEMBER(grp, member);
    s->attr |= bits;
    s->change |= KYSPR_CHANGE_ATTR;
}

extern "C" void KySprAttrReset(int16_t grp, int16_t member, uint16_t bits) {
    KYSPR_MEMBER(grp, member);
    s->attr &= ~bits;
    s->change |= KYSPR_CHANGE_ATTR;
}

extern "C" void KySprPosSet(int16_t grp, int16_t member, float x, float y) {
    KYSPR_MEMBER(grp, member);
    s->x = x;
    s->y = y;
    s->change |= KYSPR_CHANGE_POS;
}

extern "C" void KySprZRotSet(int16_t grp, int16_t member, float degrees) {
    KYSPR_MEMBER(grp, member);
    s->zRot = degrees;
    s->change |= KYSPR_CHANGE_POS;
}

extern "C" void KySprScaleSet(int16_t grp, int16_t member, float sx, float sy) {
    KYSPR_MEMBER(grp, member);
    s->scaleX = sx;
    s->scaleY = sy;
    s->change |= KYSPR_CHANGE_POS;
}

extern "C" void KySprTPLvlSet(int16_t grp, int16_t member, float level) {
    KYSPR_MEMBER(grp, member);
    s->tpLvl = level * 255.0f;
    s->change |= KYSPR_CHANGE_COLOR;
}

extern "C" void KySprColorSet(int16_t grp, int16_t member, uint8_t r, uint8_t g, uint8_t b) {
    KYSPR_MEMBER(grp, member);
    s->r = r;
    s->g = g;
    s->b = b;
    s->change |= KYSPR_CHANGE_COLOR;
}

extern "C" void KySprSpeedSet(int16_t grp, int16_t member, float speed) {
    KYSPR_MEMBER(grp, member);
    s->speed = speed > 0.0f ? speed : 0.0f; // a negative speed would never end a step
}

extern "C" void KySprBankSet(int16_t grp, int16_t member, int16_t bank) {
    KYSPR_MEMBER(grp, member);
    s->bank = bank;
    s->frame = 0;
    s->time = 0.0f;
    if ((s->attr & KYSPR_ATTR_REVERSE) && !(s->attr & KYSPR_ATTR_FUNC) && s->anim && bank >= 0 &&
        bank < s->anim->bankNum) {
        KYANMBANK& b = s->anim->bank[bank];
        if (b.frame && b.timeNum > 0) {
            s->frame = static_cast<int16_t>(b.timeNum - 1);
            s->time = b.frame[s->frame].time;
        }
    }
}

extern "C" void KySprLayerSet(int16_t grp, int16_t member, uint8_t layer) {
    KYSPR_MEMBER(grp, member);
    s->dispLayer = layer;
}

extern "C" void KySprPriSet(int16_t grp, int16_t member, int16_t pri) {
    KYSPR_MEMBER(grp, member);
    s->pri = pri;
}

extern "C" void KySprBGSet(int16_t grp, int16_t member, KYANM* bg, int16_t bank) {
    KYSPR_MEMBER(grp, member);
    if (bg)
        KySprAnimLock(bg);
    if (s->bgAnim)
        KySprAnimKill(s->bgAnim); // the replaced map's reference
    s->bgAnim = bg;
    s->bgBank = bank;
    s->wrapS = s->wrapT = 1;
    s->attr &= ~KYSPR_ATTR_BILINEAR;
}

extern "C" void KySprVtxColorSet(int16_t grp, int16_t member, const uint8_t c0[4],
                                 const uint8_t c1[4], const uint8_t c2[4], const uint8_t c3[4]) {
    KYSPR_MEMBER(grp, member);
    const uint8_t* c[4] = {c0, c1, c2, c3};
    for (int i = 0; i < 4; ++i)
        memcpy(s->vtxColor[i], c[i], 4);
    s->attr |= KYSPR_ATTR_VTXCOLOR;
}

namespace {
template <typename F> void each_member(int16_t grp, F f) {
    KYSPRGRP* g = group(grp);
    if (!g)
        return;
    for (int m = 0; m < g->num; ++m)
        if (sprite_live(g->member[m]))
            f(KySprWork[g->member[m]]);
}
void members_moved(int16_t grp) {
    each_member(grp, [](KYSPRITE& s) { s.change |= KYSPR_CHANGE_POS; });
}
} // namespace

extern "C" void KySprGrpAttrSet(int16_t grp, uint16_t bits) {
    each_member(grp, [bits](KYSPRITE& s) {
        s.attr |= bits;
        s.change |= KYSPR_CHANGE_ATTR;
    });
}

extern "C" void KySprGrpAttrReset(int16_t grp, uint16_t bits) {
    each_member(grp, [bits](KYSPRITE& s) {
        s.attr &= ~bits;
        s.change |= KYSPR_CHANGE_ATTR;
    });
}

extern "C" void KySprGrpPosSet(int16_t grp, float x, float y) {
    if (KYSPRGRP* g = group(grp)) {
        g->x = x;
        g->y = y;
        members_moved(grp);
    }
}

extern "C" void KySprGrpCenterSet(int16_t grp, float cx, float cy) {
    if (KYSPRGRP* g = group(grp)) {
        g->centerX = cx;
        g->centerY = cy;
        members_moved(grp);
    }
}

extern "C" void KySprGrpZRotSet(int16_t grp, float degrees) {
    if (KYSPRGRP* g = group(grp)) {
        g->zRot = degrees;
        members_moved(grp);
    }
}

extern "C" void KySprGrpScaleSet(int16_t grp, float sx, float sy) {
    if (KYSPRGRP* g = group(grp)) {
        g->scaleX = sx;
        g->scaleY = sy;
        members_moved(grp);
    }
}

extern "C" void KySprGrpTPLvlSet(int16_t grp, float level) {
    each_member(grp, [level](KYSPRITE& s) {
        s.tpLvl = level * 255.0f;
        s.change |= KYSPR_CHANGE_COLOR;
    });
}

extern "C" void KySprGrpLayerSet(int16_t grp, uint8_t layer) {
    each_member(grp, [layer](KYSPRITE& s) { s.dispLayer = layer; });
}

extern "C" void KySprGrpScissorSet(int16_t grp, int16_t x, int16_t y, int16_t w, int16_t h) {
    each_member(grp, [=](KYSPRITE& s) {
        s.scissorX = x;
        s.scissorY = y;
        s.scissorW = w;
        s.scissorH = h;
    });
}

extern "C" void KySprPauseSet(int32_t on) {
    KySprPause = on;
}

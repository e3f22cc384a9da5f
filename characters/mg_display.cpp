// The number and timer displays: each owns a sprite group and a small process that
// redraws it once a frame.
#include "characters/mg_display.h"

#include "characters/minigame.h"
#include "runtime/memory/game_heaps.h"
#include "runtime/memory/process.h"
#include "src/game/anm_native.h"
#include "src/game/game_main.h"
#include "src/game/sprite.h"

#include <algorithm>
#include <cstring>

namespace {
constexpr uint32_t kOverlayTag = 0x10000000;
constexpr int16_t kUnitMember = MGNUMBER_DIGITS;
constexpr int32_t kNumberMax = 9999999;
constexpr uint32_t kTimerDigits = 0x9B0030;
constexpr uint32_t kTimerMark = 0x9B0045;

KYANM* anim_read(uint32_t num) {
    void* data = MgSeqDataRead(num);
    return data ? KySprAnimRead(data) : nullptr;
}
void anim_drop(KYANM* a) {
    if (a && a->useNum == 0)
        KySprAnimKill(a);
}
float frame_width(const KYANM* a) {
    return a && a->patNum > 0 && a->pat ? static_cast<float>(a->pat[0].sizeX) : 0.0f;
}

template <typename T>
T* self_work() {
    return static_cast<T*>(KyPrcSelf()->user);
}

void number_proc() {
    MgNumberWork* n = self_work<MgNumberWork>();
    for (;;) {
        MgNumberUpdate(n);
        KyPrcYield();
        n->modePrev = n->mode;
    }
}

void mark(MgNumberWork* n) {
    n->clean = 0;
}

// Which digits show a value: how many (b) and each one's digit, first to last.
int digits_of(const MgNumberWork* n, int32_t v, int16_t out[MGNUMBER_DIGITS]) {
    v = std::clamp(v, 0, kNumberMax);
    int b;
    if (v == 0)
        b = n->zeroFill ? MGNUMBER_DIGITS : 1;
    else if (v > 999999)
        b = MGNUMBER_DIGITS;
    else if (n->zeroFill)
        b = MGNUMBER_DIGITS;
    else
        for (b = 0; b < 6 && v >= [](int k) { int p = 1; while (k--) p *= 10; return p; }(b); ++b) {
        }
    for (int j = b - 1, rest = v; j >= 0; --j, rest /= 10)
        out[j] = static_cast<int16_t>(j == 0 && b == MGNUMBER_DIGITS ? rest : rest % 10);
    return b;
}
} // namespace

extern "C" MgNumberWork* MgNumberCreateEx(uint32_t anim, int32_t unit, int32_t zeroFill) {
    auto* n = static_cast<MgNumberWork*>(
        KyMemDirectMallocNum(HEAP_HEAP, sizeof(MgNumberWork), kOverlayTag));
    if (!n)
        return nullptr;
    std::memset(n, 0, sizeof *n);
    n->spr = static_cast<int16_t*>(
        KyMemDirectMallocNum(HEAP_HEAP, sizeof(int16_t) * (MGNUMBER_DIGITS + 1), kOverlayTag));
    if (!n->spr) {
        KyMemDirectFree(n);
        return nullptr;
    }
    n->scaleX = n->scaleY = n->digitScaleX = n->digitScaleY = 1.0f;
    n->tpLvl = 1.0f;
    n->r = 255, n->g = 216, n->b = 21;
    n->digitNum = 5;
    n->pri = 90;
    n->shown = 1;
    n->zeroFill = zeroFill != 0;
    n->grp = KySprGrpCreate(MGNUMBER_DIGITS + 1);
    n->anim = anim_read(anim);
    n->spacing = frame_width(n->anim);
    for (int16_t i = 0; i <= MGNUMBER_DIGITS; ++i)
        n->spr[i] = -1;
    for (int16_t i = 0; i < MGNUMBER_DIGITS && n->anim && n->grp >= 0; ++i) {
        n->spr[i] = KySprCreate(n->anim, n->pri, 0);
        if (n->spr[i] >= 0)
            KySprGrpMemberSet(n->grp, i, n->spr[i]);
    }
    anim_drop(n->anim);
    if (unit >= 0 && n->grp >= 0) {
        const uint32_t u = static_cast<uint32_t>(unit);
        KYANM* a = anim_read(u);
        const bool fixed = u >= 0x9B0035 && u <= 0x9B0038;
        n->spr[kUnitMember] = a ? KySprCreate(a, n->pri, fixed ? 1 : 0) : -1;
        anim_drop(a);
        if (n->spr[kUnitMember] >= 0)
            KySprGrpMemberSet(n->grp, kUnitMember, n->spr[kUnitMember]);
        if (fixed) {
            static constexpr float kOfs[4] = {28, 28, 34, 40}, kWidth[4] = {8, 8, 10, 12};
            n->unitOfs = kOfs[u - 0x9B0035];
            n->unitWidth = kWidth[u - 0x9B0035];
        } else {
            n->unitWidth = frame_width(a);
        }
    }
    n->proc = KyPrcChildCreate(number_proc, 4096, 4096, 0, KyPrcSelf());
    if (n->proc)
        n->proc->user = n;
    return n;
}

extern "C" MgNumberWork* MgNumberCreate(uint32_t anim) {
    return MgNumberCreateEx(anim, -1, 0);
}

extern "C" void MgNumberValueSet(MgNumberWork* n, int32_t value) {
    n->value = value;
    mark(n);
}
extern "C" void MgNumberPosSet(MgNumberWork* n, float x, float y) {
    n->x = x, n->y = y;
    mark(n);
}
extern "C" void MgNumberScaleSet(MgNumberWork* n, float sx, float sy) {
    n->scaleX = sx, n->scaleY = sy;
    mark(n);
}
extern "C" void MgNumberDigitScaleSet(MgNumberWork* n, float sx, float sy) {
    n->digitScaleX = sx, n->digitScaleY = sy;
    mark(n);
}
extern "C" void MgNumberZRotSet(MgNumberWork* n, float degrees) {
    n->zRot = degrees;
    mark(n);
}
extern "C" void MgNumberTPLvlSet(MgNumberWork* n, float level) {
    n->tpLvl = level;
    mark(n);
}
extern "C" void MgNumberColorSet(MgNumberWork* n, uint8_t r, uint8_t g, uint8_t b) {
    n->r = r, n->g = g, n->b = b;
    mark(n);
}
extern "C" void MgNumberDigitNumSet(MgNumberWork* n, int32_t digits) {
    n->digitNum = digits;
    mark(n);
}
extern "C" void MgNumberSpacingSet(MgNumberWork* n, float spacing) {
    n->spacing = spacing;
    mark(n);
}
extern "C" void MgNumberUnitBankSet(MgNumberWork* n, int16_t bank) {
    if (n->spr[kUnitMember] >= 0)
        KySprBankSet(n->grp, kUnitMember, bank);
    mark(n);
}
extern "C" void MgNumberPriSet(MgNumberWork* n, int16_t pri) {
    n->pri = pri;
    for (int16_t i = 0; i <= MGNUMBER_DIGITS; ++i)
        if (n->spr[i] >= 0)
            KySprPriSet(n->grp, i, pri);
    mark(n);
}
extern "C" void MgNumberShow(MgNumberWork* n) {
    n->shown = 1;
    mark(n);
}
extern "C" void MgNumberHide(MgNumberWork* n) {
    n->shown = 0;
    mark(n);
}
extern "C" int32_t MgNumberValueGet(const MgNumberWork* n) {
    return n->value;
}

extern "C" void MgNumberUpdate(MgNumberWork* n) {
    if (n->clean || n->grp < 0)
        return;
    int16_t digit[MGNUMBER_DIGITS];
    const int b = digits_of(n, n->value, digit);
    for (int16_t i = 0; i < MGNUMBER_DIGITS; ++i) {
        if (n->spr[i] < 0)
            continue;
        const int place = n->digitNum - b + i;
        if (i >= b || (n->zeroFill && place < 0) || !n->shown) {
            KySprAttrSet(n->grp, i, KYSPR_ATTR_DISPOFF);
            continue;
        }
        KySprAttrReset(n->grp, i, KYSPR_ATTR_DISPOFF);
        KySprBankSet(n->grp, i, digit[i]);
        KySprPosSet(n->grp, i, static_cast<float>(place) * n->spacing, 0.0f);
        KySprScaleSet(n->grp, i, n->digitScaleX, n->digitScaleY);
        KySprColorSet(n->grp, i, n->r, n->g, n->b);
    }
    if (n->spr[kUnitMember] >= 0) {
        const float x = static_cast<float>(n->digitNum) * n->spacing + n->unitOfs - n->unitWidth;
        KySprPosSet(n->grp, kUnitMember, x, 0.0f);
        KySprColorSet(n->grp, kUnitMember, n->r, n->g, n->b);
        KySprScaleSet(n->grp, kUnitMember, n->digitScaleX, n->digitScaleY);
        if (n->shown)
            KySprAttrReset(n->grp, kUnitMember, KYSPR_ATTR_DISPOFF);
        else
            KySprAttrSet(n->grp, kUnitMember, KYSPR_ATTR_DISPOFF);
    }
    KySprGrpPosSet(n->grp, n->x, n->y);
    KySprGrpZRotSet(n->grp, n->zRot);
    KySprGrpScaleSet(n->grp, n->scaleX, n->scaleY);
    KySprGrpTPLvlSet(n->grp, n->tpLvl);
    n->clean = 1;
}

extern "C" void MgNumberKill(MgNumberWork* n) {
    if (!n)
        return;
    if (n->grp >= 0)
        KySprGrpKill(n->grp);
    if (n->proc)
        KyPrcTerminate(n->proc);
    KyMemDirectFree(n->spr);
    KyMemDirectFree(n);
}

// Timer.
namespace {
struct TimerKind {
    float x, y;
    int16_t unit;
    int16_t boxW, boxH;
};
constexpr TimerKind kKinds[4] = {
    {288, 64, 0, 40, 32}, {292, 70, 60, 152, 64}, {292, 64, 100, 104, 32}, {292, 64, 60, 134, 32}};
constexpr float kOff = -900.0f;

// Member offsets of each kind from the display's position.
void member_offset(int32_t kind, int m, float* x, float* y) {
    *x = *y = kOff;
    if (kind == 1) {
        if (m == 14)
            *x = -64, *y = -16;
        else
            *x = -46.0f + 16.0f * static_cast<float>(m % 7), *y = m < 7 ? 0.0f : -16.0f;
    } else if (kind == 2 && m >= 2 && m <= 6) {
        *x = -39.0f + 16.0f * static_cast<float>(m - 2), *y = -8;
    } else if (kind == 3 && m <= 6) {
        *x = -55.0f + 16.0f * static_cast<float>(m), *y = -8;
    }
}

// Minutes, the seconds' two digits and the hundredths' two digits of a value in frames.
void clock_digits(const MgTimerWork* t, int32_t v, int16_t out[5]) {
    int32_t minutes = 9, seconds = 59, hundredths = 99;
    if (v < 35999) {
        const int32_t per = t->unit * 60;
        minutes = v / per % 10;
        seconds = v % per / 60;
        hundredths = static_cast<int32_t>(static_cast<float>(v % 3600 % 60) * 1.6666666f);
    }
    out[0] = static_cast<int16_t>(minutes);
    out[1] = static_cast<int16_t>(seconds / 10);
    out[2] = static_cast<int16_t>(seconds % 10);
    out[3] = static_cast<int16_t>(hundredths / 10);
    out[4] = static_cast<int16_t>(hundredths % 10);
}

void row_show(MgTimerWork* t, int first, int32_t v) {
    static constexpr int kPlaces[5] = {0, 2, 3, 5, 6};
    int16_t d[5];
    clock_digits(t, v, d);
    for (int i = 0; i < 5; ++i)
        KySprBankSet(t->grp, static_cast<int16_t>(first + kPlaces[i]), d[i]);
}

void timer_members_attr(MgTimerWork* t, bool show) {
    for (int16_t m = 0; m < MGTIMER_MEMBERS; ++m) {
        float x, y;
        member_offset(t->kind, m, &x, &y);
        if (show && x != kOff)
            KySprAttrReset(t->grp, m, KYSPR_ATTR_DISPOFF);
        else
            KySprAttrSet(t->grp, m, KYSPR_ATTR_DISPOFF);
    }
}

void timer_proc() {
    MgTimerWork* t = self_work<MgTimerWork>();
    for (;;) {
        t->modePrev = t->mode;
        if (t->mode == 0) {
            MgTimerUpdate(t);
            KyPrcYield();
            continue;
        }
        if (!t->shown)
            MgTimerShow(t);
        if (t->value == t->end || t->finished) {
            t->finished = 1;
            MgTimerUpdate(t);
            if (t->endAction == 2) {
                t->flags |= MGTIMER_FLASH;
            } else if (t->endAction == 1) {
                if (t->kind == 0)
                    MgTimerHide(t);
                else
                    t->flags |= MGTIMER_FADE, t->fadeCnt = 0;
            }
            t->mode = 0;
            continue;
        }
        t->value += t->step;
        MgTimerUpdate(t);
        KyPrcYield();
    }
}
} // namespace

extern "C" MgTimerWork* MgTimerCreate(int32_t kind) {
    kind = std::clamp(kind, 0, 3);
    auto* t = static_cast<MgTimerWork*>(
        KyMemDirectMallocNum(HEAP_HEAP, sizeof(MgTimerWork), kOverlayTag));
    if (!t)
        return nullptr;
    std::memset(t, 0, sizeof *t);
    t->kind = kind;
    t->x = kKinds[kind].x, t->y = kKinds[kind].y;
    t->unit = kKinds[kind].unit;
    t->seq = -1;
    t->box = -1;
    t->grp = -1;
    t->pulse = 1.0f;
    t->r = t->g = t->b = 255;
    for (int16_t& s : t->spr)
        s = -1;
    if (kind != 0) {
        t->grp = KySprGrpCreate(MGTIMER_MEMBERS);
        KYANM* digits = anim_read(kTimerDigits);
        KYANM* mark = anim_read(kTimerMark);
        for (int16_t m = 0; m < MGTIMER_MEMBERS && t->grp >= 0; ++m) {
            KYANM* a = m == 14 ? mark : digits;
            t->spr[m] = a ? KySprCreate(a, 9, 0) : -1;
            if (t->spr[m] < 0)
                continue;
            KySprGrpMemberSet(t->grp, m, t->spr[m]);
            KySprSpeedSet(t->grp, m, 0.0f);
            if (m >= 7 && m < 14)
                KySprColorSet(t->grp, m, 66, 255, 122);
            KySprAttrSet(t->grp, m, KYSPR_ATTR_DISPOFF);
        }
        anim_drop(digits);
        anim_drop(mark);
        for (int16_t m : {1, 8})
            KySprBankSet(t->grp, m, 10);
        for (int16_t m : {4, 11})
            KySprBankSet(t->grp, m, 11);
        t->box = MgBoxCreate(kKinds[kind].boxW, kKinds[kind].boxH);
        if (t->box >= 0)
            MgBoxHide(t->box);
    }
    t->proc = KyPrcChildCreate(timer_proc, 4096, 4608, 0, KyPrcSelf());
    if (t->proc)
        t->proc->user = t;
    return t;
}

extern "C" void MgTimerSet(MgTimerWork* t, int32_t start, int32_t end, int32_t second) {
    t->value = t->start = start;
    t->end = end;
    t->step = end > start ? 1 : end < start ? -1 : 0;
    t->second = second;
    MgTimerUpdate(t);
}

extern "C" void MgTimerStart(MgTimerWork* t, int32_t endAction) {
    t->endAction = endAction;
    t->finished = 0;
    t->mode = 1;
}

extern "C" void MgTimerBestSet(MgTimerWork* t, int32_t value) {
    if (value == -1) {
        if (t->step == 0)
            return;
        if ((t->step > 0 && t->value < t->second) || (t->step < 0 && t->value > t->second))
            t->second = t->value;
        else
            return;
    } else {
        t->second = value;
    }
    t->flags |= MGTIMER_PULSE;
    t->pulseUp = 1;
}

extern "C" void MgTimerShow(MgTimerWork* t) {
    t->shown = 1;
    if (t->kind == 0) {
        if (t->seq < 0) {
            uint16_t s = MgSeqCreate(1, int64_t{t->value / 60}, int64_t(t->x), int64_t(t->y));
            t->seq = s == MGSEQ_NONE ? -1 : static_cast<int16_t>(s);
        }
        return;
    }
    timer_members_attr(t, true);
    if (t->box >= 0)
        MgBoxShow(t->box);
    t->boxShown = 1;
}

extern "C" void MgTimerHide(MgTimerWork* t) {
    t->shown = 0;
    if (t->kind == 0) {
        if (t->seq >= 0)
            MgSeqParamSet(static_cast<uint16_t>(t->seq), 2, -1);
        t->seq = -1;
        return;
    }
    timer_members_attr(t, false);
    if (t->box >= 0)
        MgBoxHide(t->box);
    t->boxShown = 0;
}

extern "C" void MgTimerPosSet(MgTimerWork* t, float x, float y) {
    t->x = x, t->y = y;
}
extern "C" void MgTimerPosGet(const MgTimerWork* t, float* x, float* y) {
    *x = t->x, *y = t->y;
}
extern "C" void MgTimerColorSet(MgTimerWork* t, uint8_t r, uint8_t g, uint8_t b) {
    t->r = r, t->g = g, t->b = b;
}
extern "C" void MgTimerBoxColorSet(MgTimerWork* t, uint8_t r, uint8_t g, uint8_t b) {
    if (t->box >= 0)
        MgBoxColorSet(t->box, r, g, b);
}
extern "C" int32_t MgTimerValueGet(const MgTimerWork* t) {
    return t->value;
}
extern "C" int32_t MgTimerDoneCheck(const MgTimerWork* t) {
    return t->value == t->end;
}
extern "C" void MgTimerFinish(MgTimerWork* t) {
    t->finished = 1;
}

extern "C" void MgTimerUpdate(MgTimerWork* t) {
    if (t->kind == 0) {
        if (t->seq >= 0 && t->value % 60 == 0) {
            MgSeqParamSet(static_cast<uint16_t>(t->seq), 1, static_cast<int16_t>(t->value / 60));
            MgSeqPosSet(static_cast<uint16_t>(t->seq), t->x, t->y);
        }
        return;
    }
    if (t->grp < 0)
        return;
    for (int16_t m = 0; m < MGTIMER_MEMBERS; ++m) {
        float x, y;
        member_offset(t->kind, m, &x, &y);
        KySprPosSet(t->grp, m, t->x + x, t->y + y);
    }
    if (t->box >= 0)
        MgBoxPosSet(t->box, t->x - 8.0f, t->y - 8.0f);
    row_show(t, 0, t->value);
    row_show(t, 7, t->second);
    const bool flash = (t->flags & MGTIMER_FLASH) && (GameFrameCount / 10) % 2 != 0;
    for (int16_t m = 0; m < 7; ++m)
        if (flash)
            KySprColorSet(t->grp, m, 255, 216, 0);
        else
            KySprColorSet(t->grp, m, t->r, t->g, t->b);
    if (t->flags & MGTIMER_PULSE) {
        if (t->pulseUp) {
            t->pulse += 0.02f;
            if (t->pulse >= 1.2f)
                t->pulse = 1.2f, t->pulseUp = 0;
        } else {
            t->pulse -= 0.04f;
            if (t->pulse <= 1.0f)
                t->pulse = 1.0f, t->pulseUp = 1;
        }
        for (int16_t m = 7; m < 14; ++m)
            KySprScaleSet(t->grp, m, t->pulse, t->pulse);
    }
    if (t->flags & MGTIMER_FADE) {
        const float tp = std::max(0.0f, 1.0f - static_cast<float>(t->fadeCnt) / 60.0f);
        KySprGrpTPLvlSet(t->grp, tp);
        if (t->box >= 0)
            MgBoxTPLvlSet(t->box, tp);
        if (++t->fadeCnt > 60) {
            t->flags &= static_cast<uint8_t>(~MGTIMER_FADE);
            MgTimerHide(t);
        }
    }
}

extern "C" void MgTimerKill(MgTimerWork* t) {
    if (!t)
        return;
    if (t->proc)
        KyPrcTerminate(t->proc);
    if (t->grp >= 0)
        KySprGrpKill(t->grp);
    if (t->box >= 0)
        MgBoxKill(t->box);
    if (t->kind == 0 && t->seq >= 0)
        MgSeqEnd(static_cast<uint16_t>(t->seq));
    KyMemDirectFree(t);
}

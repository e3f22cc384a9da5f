// Sequence type 14, the record display: the minigame's record as a number or a time under
// the language's title, popping in and fading out.
#include "characters/mg_seq_banner.h"
#include "src/game/gamework.h"
#include "src/game/kyaud.h"
#include "src/game/overlay.h"
#include "src/game/sprite.h"

#include <algorithm>
#include <cstdio>

namespace {
constexpr uint32_t kTitle = 0x240009;
constexpr uint32_t kFrame = 0x240008;
constexpr uint32_t kDigits = 0x240007;
constexpr uint32_t kUnit = 0x24000F;
constexpr int16_t kSepSeconds = 11, kSepHundredths = 10;
constexpr int16_t kFirstDigit = 2, kDigitNum = 8, kUnitMember = 10;
constexpr int32_t kNoDigits = -1, kNumber = 0, kWithUnit = 1, kTime = 2;

int32_t arg(va_list args) {
    return static_cast<int32_t>(va_arg(args, int64_t));
}

int32_t mode_of(int32_t ovl) {
    switch (ovl) {
    case 13:
        return kWithUnit;
    case 83:
        return kNumber;
    case 11:
    case 23:
    case 43:
    case 53:
    case 55:
    case 57:
    case 107:
        return kTime;
    default:
        return kNoDigits;
    }
}

uint32_t title_of(int32_t lang) {
    return lang <= 4 ? kTitle + static_cast<uint32_t>(lang) : lang == 5 ? 0x24000E : 0x24000A;
}

void member(int16_t grp, int16_t m, uint32_t num) {
    int16_t spr = MgSeqSprCreate(num, 2);
    if (spr >= 0)
        KySprGrpMemberSet(grp, m, spr);
}

// Shows `banks` on the digit members from the first; the others hidden.
void digits_show(int16_t grp, const int16_t* banks, const float* xs, int n) {
    for (int16_t k = 0; k < kDigitNum; ++k) {
        const int16_t m = static_cast<int16_t>(kFirstDigit + k);
        if (k < n) {
            KySprBankSet(grp, m, banks[k]);
            KySprPosSet(grp, m, xs[k], 32.0f);
        } else {
            KySprAttrSet(grp, m, KYSPR_ATTR_DISPOFF);
        }
    }
}

void time_layout(int16_t grp, int32_t v) {
    v = std::max(v, 0);
    const int32_t minutes = v / 3600;
    const bool wide = minutes >= 10;
    int16_t banks[kDigitNum];
    int n = 0;
    if (wide)
        banks[n++] = static_cast<int16_t>(minutes / 10 % 10);
    banks[n++] = static_cast<int16_t>(minutes % 10);
    banks[n++] = kSepSeconds;
    banks[n++] = static_cast<int16_t>(v % 3600 / 600);
    banks[n++] = static_cast<int16_t>(v % 600 / 60);
    banks[n++] = kSepHundredths;
    const int32_t hundredths = v % 60 * 100 / 60;
    banks[n++] = static_cast<int16_t>(hundredths / 10);
    banks[n++] = static_cast<int16_t>(hundredths % 10);
    float xs[kDigitNum];
    float x = wide ? -130.0f : -106.0f;
    for (int k = 0; k < n; ++k) {
        xs[k] = x;
        const bool sep = banks[k] == kSepSeconds || banks[k] == kSepHundredths;
        x += sep ? 28.0f : 48.0f;
    }
    KySprPosSet(grp, 1, wide ? -178.0f : -154.0f, 32.0f);
    digits_show(grp, banks, xs, n);
}

void number_layout(int16_t grp, int32_t v, int32_t mode) {
    v = std::clamp(v, 0, 999999);
    int16_t banks[kDigitNum] = {};
    int d = 0;
    char text[8];
    snprintf(text, sizeof text, "%d", v);
    for (; text[d]; ++d)
        banks[d] = static_cast<int16_t>(text[d] - '0');
    const float x1 = mode == kWithUnit ? -16.0f - 22.0f * d : -22.0f * d;
    float xs[kDigitNum] = {};
    for (int k = 0; k < d; ++k)
        xs[k] = x1 + 44.0f * k + 46.0f;
    KySprPosSet(grp, 1, x1, 32.0f);
    digits_show(grp, banks, xs, mode == kNoDigits ? 0 : d);
    if (mode == kWithUnit)
        KySprPosSet(grp, kUnitMember, 22.0f * d + 40.0f, 32.0f);
}
} // namespace

extern "C" int32_t MgRecordInit(MgSeqWork* w, va_list args) {
    int32_t value = arg(args);
    const int32_t ovl = omCurrentOvlGet();
    const int32_t mode = mode_of(ovl);
    if (ovl == 107)
        value = GwMgRecordGet(GwSystem.unk03A);
    const int16_t grp = KySprGrpCreate(mode == kWithUnit ? 11 : 10);
    if (grp < 0)
        return 0;
    w->grp[0] = grp;
    w->stage = 1;
    w->value = static_cast<int16_t>(mode);
    member(grp, 0, title_of(MgSeqLang));
    KySprPosSet(grp, 0, 0.0f, -32.0f);
    member(grp, 1, kFrame);
    for (int16_t m = kFirstDigit; m < kFirstDigit + kDigitNum; ++m) {
        member(grp, m, kDigits);
        KySprSpeedSet(grp, m, 0.0f);
    }
    if (mode == kWithUnit)
        member(grp, kUnitMember, kUnit);
    if (mode == kTime)
        time_layout(grp, value);
    else
        number_layout(grp, value, mode);
    KySprGrpPosSet(grp, 288.0f, 240.0f);
    KySprGrpScaleSet(grp, 0.0f, 0.0f);
    return 1;
}

extern "C" int32_t MgRecordExec(MgSeqWork* w) {
    const int32_t f = w->frame;
    const int16_t grp = w->grp[0];
    if (KyFlagCheck(KYFLAG_NO_COIN_CHANGE)) {
        w->stat |= MGSEQ_STAT_CLOSING | MGSEQ_STAT_ENDED;
    } else if (!MgBannerFade(w, true) && w->stage == 1) {
        if (f <= 20) {
            const float z = MgSin(static_cast<float>(f) * 4.5f);
            KySprGrpPosSet(grp, 288.0f, 240.0f);
            KySprGrpScaleSet(grp, z, z);
        }
        if (f <= 20 && 20 < f + std::max(MgSeqRetrace, 1)) {
            KyAudSePlay(27);
            w->stat |= MGSEQ_STAT_MOMENT;
        }
        if (f >= 100) {
            w->stage = 0;
            w->frames = 140;
        }
    }
    w->frame = static_cast<uint16_t>(w->frame + MgSeqRetrace);
    if (!MgSeqKillFlag && !(w->stat & MGSEQ_STAT_ENDED))
        return 1;
    MgSeqSprKill(w);
    return 0;
}

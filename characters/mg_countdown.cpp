// Sequence type 1, the countdown: two digits on a ring that pop in, pulse when the value
// falls to 5 or less, and fade out on request.
#include "characters/minigame.h"

#include "src/game/kyaud.h"
#include "src/game/sprite.h"

#include <cmath>

namespace {
constexpr uint32_t kRing = 0x240002;
constexpr uint32_t kDigits = 0x240003;
constexpr int16_t kOnes = 0, kTens = 1, kRingMember = 2;
constexpr int32_t kPulseSe = 6;
constexpr uint16_t kPopIn = 2, kPulse = 3;
// 5 sin 130 degrees: the pop-in's scale is exactly 1 at its end.
constexpr double kPopInEnd = 3.83022221559489;

float sin_deg(float degrees) {
    return std::sin(degrees * static_cast<float>(M_PI / 180.0));
}

int32_t arg(va_list args) {
    return static_cast<int32_t>(va_arg(args, int64_t));
}

void digits_color(int16_t grp, uint8_t r, uint8_t g, uint8_t b) {
    KySprColorSet(grp, kOnes, r, g, b);
    KySprColorSet(grp, kTens, r, g, b);
}

void digits_look(int16_t grp, float scale, float tp) {
    for (int16_t m : {kOnes, kTens}) {
        KySprScaleSet(grp, m, scale, scale);
        KySprTPLvlSet(grp, m, tp);
    }
}

void fade_start(MgSeqWork* w) {
    w->stat |= MGSEQ_STAT_CLOSING;
    w->phase = MGSEQ_FADE;
    w->time = 0.0f;
}

void pulse_start(MgSeqWork* w) {
    w->phase = kPulse;
    w->time = 0.0f;
}

void value_set(MgSeqWork* w, int16_t grp, int16_t value) {
    if (value < 0) {
        fade_start(w);
    } else if (value >= 100) {
        w->value = 99;
    } else if (value != w->value) {
        w->value = value;
        if (value <= 5) {
            KyAudSePlay(kPulseSe);
            pulse_start(w);
            digits_color(grp, 255, 112, 160);
        } else {
            digits_color(grp, 112, 233, 255);
        }
    }
}

void command(MgSeqWork* w, int16_t grp) {
    if (w->command == 0 || w->phase == MGSEQ_FADE)
        return;
    switch (w->command) {
    case 1:
        value_set(w, grp, w->param);
        break;
    case 2:
        if (w->param == 0) {
            w->phase = kPopIn;
            w->time = 0.0f;
        } else if (w->param == 1) {
            pulse_start(w);
        } else if (w->param == -1) {
            fade_start(w);
        }
        break;
    case 3:
        KySprAttrReset(grp, kOnes, KYSPR_ATTR_DISPOFF);
        KySprAttrReset(grp, kTens, KYSPR_ATTR_DISPOFF);
        w->phase = kPulse;
        break;
    default:
        break;
    }
    w->command = 0;
}

void member(int16_t grp, int16_t m, uint32_t num, int16_t pri) {
    int16_t spr = MgSeqSprCreate(num, pri);
    if (spr >= 0)
        KySprGrpMemberSet(grp, m, spr);
}
} // namespace

extern "C" int32_t MgCountdownInit(MgSeqWork* w, va_list args) {
    int32_t value = arg(args), x = arg(args), y = arg(args);
    w->value = static_cast<int16_t>(value >= 1 && value <= 99 ? value : 99);
    if (x >= 0)
        w->x = static_cast<float>(x);
    if (y >= 0)
        w->y = static_cast<float>(y);
    w->phase = kPopIn;
    w->time = 0.0f;
    int16_t grp = KySprGrpCreate(3);
    if (grp < 0)
        return 0;
    w->grp[0] = grp;
    KySprGrpScaleSet(grp, w->scaleX, w->scaleY);
    member(grp, kOnes, kDigits, 5);
    member(grp, kTens, kDigits, 5);
    member(grp, kRingMember, kRing, 7);
    KySprSpeedSet(grp, kOnes, 0.0f);
    KySprSpeedSet(grp, kTens, 0.0f);
    KySprPosSet(grp, kOnes, 11.0f, 1.0f);
    KySprPosSet(grp, kTens, -11.0f, 1.0f);
    digits_color(grp, 112, 233, 255);
    KySprPosSet(grp, kRingMember, 0.0f, 0.0f);
    KySprTPLvlSet(grp, kRingMember, 1.0f);
    KySprGrpPosSet(grp, -100.0f, -100.0f);
    return 1;
}

extern "C" int32_t MgCountdownExec(MgSeqWork* w) {
    const int16_t grp = w->grp[0];
    command(w, grp);
    if (w->value > 99) {
        KySprBankSet(grp, kOnes, 9);
        KySprBankSet(grp, kTens, 9);
    } else {
        KySprBankSet(grp, kOnes, static_cast<int16_t>(w->value % 10));
        KySprBankSet(grp, kTens, static_cast<int16_t>(w->value / 10));
    }
    KySprGrpPosSet(grp, w->x, w->y);
    KySprGrpScaleSet(grp, w->scaleX, w->scaleY);
    const float retrace = static_cast<float>(MgSeqRetrace);
    if (w->phase == kPopIn) {
        float s = sin_deg(w->time);
        w->time += 5.0f * retrace;
        if (w->time > 130.0f) {
            w->phase = 0;
        } else {
            float k = std::fabs(5.0f * s + 1.0f - static_cast<float>(kPopInEnd));
            KySprGrpScaleSet(grp, w->scaleX * k, w->scaleY * k);
        }
    } else if (w->phase == kPulse) {
        float s = sin_deg(w->time);
        w->time += 18.0f * retrace;
        if (w->time > 180.0f) {
            w->phase = 0;
            digits_look(grp, 1.0f, 1.0f);
        } else {
            digits_look(grp, 1.0f + s, 1.0f - 0.5f * s);
        }
    } else if (w->phase == MGSEQ_FADE) {
        digits_look(grp, 1.0f, 1.0f);
        w->time += 1.0f;
        if (w->time >= 60.0f) {
            float t = 1.0f - (w->time - 60.0f) / 20.0f;
            if (t <= 0.0f) {
                t = 0.0f;
                w->phase = 0;
                w->stat |= MGSEQ_STAT_ENDED;
            }
            for (int16_t m : {kOnes, kTens, kRingMember})
                KySprTPLvlSet(grp, m, t);
        }
    }
    if (!MgSeqKillFlag && !(w->stat & MGSEQ_STAT_ENDED))
        return 1;
    MgSeqSprKill(w);
    return 0;
}

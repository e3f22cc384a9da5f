// The minigame banners: a word of letter sprites that flies in by its category's style,
// pulses and fades (argument 0), or zooms in and flies out (other arguments). Every
// banner shares one timeline; the styles only move the letters.
#include "characters/minigame.h"

#include "characters/mg_seq_banner.h"
#include "src/game/kyaud.h"
#include "src/game/random.h"
#include "src/game/sprite.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

MgBannerState MgBanner;

namespace {
constexpr uint32_t kStartMes = 0x42000A;
constexpr uint32_t kFinishMes = 0x42000B;
constexpr float kLang1Zoom[7] = {40, 40, 24, 8, -8, -24, -40};

int32_t arg(va_list args) {
    return static_cast<int32_t>(va_arg(args, int64_t));
}

// Ran for the pass that covers frame t.
bool at(int32_t f, int32_t t) {
    return f <= t && t < f + std::max(MgSeqRetrace, 1);
}

float grow(float v, float step) {
    return std::min(v + step, 90.0f);
}

// The letter's spot on its row, and the same spot zoomed by z about the slot's x.
float row_x(const MgSeqWork* w, int i) {
    const int n = MgBannerLetters(w);
    float x = w->x + static_cast<float>(56 * i - 28 * n + 28) * w->scaleX;
    if (MgSeqLang == 1)
        x += (i < 2 ? 8.0f : -8.0f) * w->scaleX;
    return x;
}
float zoom_x(const MgSeqWork* w, int i, float z) {
    const int n = MgBannerLetters(w);
    float x = w->x + z * static_cast<float>(56 * i - 28 * n + 28) * w->scaleX;
    if (MgSeqLang == 1 && i < 7)
        x += z * w->scaleX * kLang1Zoom[i];
    return x;
}

void put(const MgSeqWork* w, int i, float x, float y, float scale = 1.0f) {
    KySprPosSet(w->grp[0], static_cast<int16_t>(i), x, y);
    KySprScaleSet(w->grp[0], static_cast<int16_t>(i), scale * w->scaleX, scale * w->scaleY);
}

void zoomed_row(const MgSeqWork* w, float z) {
    for (int i = 0; i < MgBannerLetters(w); ++i)
        put(w, i, zoom_x(w, i, z), w->y, z);
}

// Letters of the middle (the zooming one of the split styles) and the halves.
int middle(const MgSeqWork* w) {
    return MgBannerLetters(w) / 2;
}
bool odd(const MgSeqWork* w) {
    return MgBannerLetters(w) % 2 != 0;
}
bool left_half(const MgSeqWork* w, int i) {
    return i < middle(w);
}

// Spiral (type 6).
float spiral_r(const MgSeqWork* w) {
    return w->x + 112.0f;
}
float spiral_theta(const MgSeqWork* w, int i) {
    const int n = MgBannerLetters(w);
    return MgBanner.letter[i].turn + static_cast<float>(i - 2) * 360.0f / static_cast<float>(n);
}
void spiral_at(const MgSeqWork* w, int i, float dist) {
    const float t = spiral_theta(w, i);
    put(w, i, w->x + MgCos(t) * dist, w->y + MgSin(t) * dist);
}

// Moves a letter from `from` towards `to` with a speed that grows by |to - from| / 15.
float spread(MgBannerLetter& l, float from, float to) {
    l.speed += std::fabs(to - from) / 15.0f;
    float d = std::min(l.speed, std::fabs(to - from));
    return to >= from ? from + d : from - d;
}

void spiral_start(MgSeqWork* w, bool entry) {
    for (int i = 0; i < MgBannerLetters(w); ++i) {
        if (entry)
            spiral_at(w, i, spiral_r(w));
        else
            put(w, i, row_x(w, i), w->y, 0.0f);
    }
}
void spiral_entry(MgSeqWork* w, int32_t f) {
    for (int i = 0; i < MgBannerLetters(w); ++i) {
        MgBannerLetter& l = MgBanner.letter[i];
        if (f < 30) {
            l.angle = grow(l.angle, 3.6f);
            l.turn += 5.0f;
            spiral_at(w, i, (1.0f - MgSin(l.angle)) * spiral_r(w));
        } else if (f < 55) {
            put(w, i, spread(l, w->x, row_x(w, i)), w->y);
        } else {
            put(w, i, row_x(w, i), w->y);
        }
    }
}
void spiral_exit(MgSeqWork* w, int32_t pass) {
    for (int i = 0; i < MgBannerLetters(w); ++i) {
        MgBannerLetter& l = MgBanner.letter[i];
        if (pass == 0)
            l.speed = l.angle = 0.0f;
        if (pass < 20) {
            put(w, i, spread(l, row_x(w, i), w->x), w->y);
        } else {
            l.angle = grow(l.angle, 4.5f);
            l.turn -= 5.0f;
            spiral_at(w, i, (1.0f - MgSin(90.0f - l.angle)) * spiral_r(w));
        }
    }
}

// Drop (types 2 and 7): one letter every 8 frames falls below its spot and rises into it.
void drop_start(MgSeqWork* w, bool entry) {
    for (int i = 0; i < MgBannerLetters(w); ++i)
        if (entry)
            put(w, i, row_x(w, i) - 56.0f, -56.0f);
        else
            put(w, i, row_x(w, i), w->y, 0.0f);
}
void drop_entry(MgSeqWork* w, int32_t f) {
    for (int i = 0; i < MgBannerLetters(w); ++i) {
        MgBannerLetter& l = MgBanner.letter[i];
        const float rx = row_x(w, i);
        if (f < 8 * i)
            continue;
        if (l.angle < 90.0f) {
            l.angle = grow(l.angle, 9.0f);
            put(w, i, rx - 56.0f, w->y + 168.0f - MgCos(l.angle) * (w->y + 224.0f));
        } else {
            l.turn = grow(l.turn, 9.0f);
            put(w, i, rx - MgCos(l.turn) * 56.0f, w->y + (1.0f - MgSin(l.turn)) * 168.0f);
        }
    }
}
void drop_exit(MgSeqWork* w, int32_t pass) {
    for (int i = 0; i < MgBannerLetters(w); ++i) {
        MgBannerLetter& l = MgBanner.letter[i];
        if (pass == 0)
            l.angle = l.turn = 0.0f;
        if (pass < 8 * i)
            continue;
        const float rx = row_x(w, i);
        if (l.angle < 90.0f) {
            l.angle = grow(l.angle, 9.0f);
            put(w, i, rx - MgSin(l.angle) * 56.0f, w->y + 168.0f - MgCos(l.angle) * 168.0f);
        } else {
            l.turn = grow(l.turn, 9.0f);
            put(w, i, rx - 56.0f, w->y + 168.0f - MgSin(l.turn) * (w->y + 224.0f));
        }
    }
}

// Curve (type 5) and split (type 3): letters swing in along quarter curves.
void curve_offsets(MgSeqWork* w) {
    const int n = MgBannerLetters(w);
    for (int i = 0; i < n; ++i) {
        MgBannerLetter& l = MgBanner.letter[i];
        l.dy = w->y + 56.0f;
        l.dx = i == 0 ? row_x(w, 0) + 56.0f
                      : 2.0f * w->x - (n > 1 ? row_x(w, 1) : w->x) + 56.0f;
    }
}
void split_offsets(MgSeqWork* w) {
    const int n = MgBannerLetters(w);
    const float m = odd(w) ? -28.0f : 0.0f;
    float left = w->x + (m - 28.0f) * w->scaleX + 56.0f;
    if (MgSeqLang == 1)
        left += (n > 5 ? -8.0f : 8.0f) * w->scaleX;
    const float right = w->x - (m + 84.0f) * w->scaleX + 56.0f;
    for (int i = 0; i < n; ++i) {
        MgBannerLetter& l = MgBanner.letter[i];
        l.dy = w->y + 56.0f;
        l.dx = left_half(w, i) ? left : right;
    }
}
// The curve position: `from_left` letters come from the lower left, the others from the
// upper right; k runs 0 (away) to 1 (at the spot).
void curve_at(MgSeqWork* w, int i, bool from_left, float sx, float cy) {
    const MgBannerLetter& l = MgBanner.letter[i];
    const float rx = row_x(w, i);
    if (from_left)
        put(w, i, rx - sx * l.dx, w->y + cy * l.dy);
    else
        put(w, i, rx + sx * l.dx, w->y - cy * l.dy);
}
bool curve_from_left(MgSeqWork* w, int i) {
    return w->type == 5 ? i == 0 : left_half(w, i);
}
void curve_start(MgSeqWork* w, bool entry) {
    if (w->type == 5)
        curve_offsets(w);
    else
        split_offsets(w);
    for (int i = 0; i < MgBannerLetters(w); ++i) {
        if (w->type == 3 && i == middle(w))
            put(w, i, row_x(w, i), w->y, entry ? 0.0f : 1.0f);
        else if (entry)
            curve_at(w, i, curve_from_left(w, i), 1.0f, 1.0f);
        else
            put(w, i, row_x(w, i), w->y, 0.0f);
    }
}
void middle_zoom(MgSeqWork* w, int32_t since) {
    if (w->type == 3 || w->type == 10 || w->type == 11) {
        int i = middle(w);
        float s = since < 0 ? 0.0f : since >= 20 ? 1.0f : MgSin(4.5f * static_cast<float>(since));
        put(w, i, row_x(w, i), w->y, s);
    }
}
void middle_swell(MgSeqWork* w, int32_t pass) {
    if (w->type == 3 || w->type == 10 || w->type == 11) {
        int i = middle(w);
        float s = MgSin(4.5f * static_cast<float>(std::min(pass, 20)));
        put(w, i, row_x(w, i), w->y, 1.0f + 3.0f * s);
        KySprTPLvlSet(w->grp[0], static_cast<int16_t>(i), std::max(0.0f, 1.0f - s));
    }
}
void curve_entry(MgSeqWork* w, int32_t f) {
    for (int i = 0; i < MgBannerLetters(w); ++i) {
        if (w->type == 3 && i == middle(w))
            continue;
        MgBannerLetter& l = MgBanner.letter[i];
        l.angle = grow(l.angle, 2.25f);
        curve_at(w, i, curve_from_left(w, i), 1.0f - MgSin(l.angle), MgCos(l.angle));
    }
    middle_zoom(w, f - 20);
}
void curve_exit(MgSeqWork* w, int32_t pass) {
    for (int i = 0; i < MgBannerLetters(w); ++i) {
        if (w->type == 3 && i == middle(w))
            continue;
        MgBannerLetter& l = MgBanner.letter[i];
        if (pass == 0)
            l.angle = 0.0f;
        l.angle = grow(l.angle, 2.25f);
        curve_at(w, i, curve_from_left(w, i), 1.0f - MgCos(l.angle), MgSin(l.angle));
    }
    middle_swell(w, pass);
}

// Slide (type 8) and roll (type 9): an offset off the right edge falls to 0 in 20 passes.
float slide_d(const MgSeqWork* w, bool entry) {
    return entry ? 2.0f * w->x + 56.0f - row_x(w, 0) : 2.0f * w->x - row_x(w, 0);
}
int32_t slide_from(const MgSeqWork* w, int i, bool entry) {
    const int n = std::max(MgBannerLetters(w) - 1, 1);
    if (w->type == 9)
        return entry ? 20 : 0;
    return (entry ? 15 : 0) + 20 * i / n;
}
void slide_start(MgSeqWork* w, bool entry) {
    const float d = slide_d(w, true);
    for (int i = 0; i < MgBannerLetters(w); ++i) {
        MgBannerLetter& l = MgBanner.letter[i];
        l.dx = entry ? d : 0.0f;
        l.turn = w->type == 9 ? 600.0f : 0.0f;
        if (entry)
            put(w, i, row_x(w, i) + d, w->y);
        else
            put(w, i, row_x(w, i), w->y, 0.0f);
        KySprZRotSet(w->grp[0], static_cast<int16_t>(i), entry ? l.turn : 0.0f);
    }
}
void slide_entry(MgSeqWork* w, int32_t f) {
    const float d = slide_d(w, true);
    for (int i = 0; i < MgBannerLetters(w); ++i) {
        MgBannerLetter& l = MgBanner.letter[i];
        if (f >= slide_from(w, i, true))
            l.dx = std::max(0.0f, l.dx - d / 20.0f);
        if (w->type == 9 && f < 40 && f >= 20)
            l.turn -= 30.0f;
        put(w, i, row_x(w, i) + l.dx, w->y);
        KySprZRotSet(w->grp[0], static_cast<int16_t>(i), w->type == 9 ? l.turn : 0.0f);
    }
}
void slide_exit(MgSeqWork* w, int32_t pass) {
    const float d = slide_d(w, false);
    for (int i = 0; i < MgBannerLetters(w); ++i) {
        MgBannerLetter& l = MgBanner.letter[i];
        if (pass == 0) {
            l.dx = 0.0f;
            l.turn = 0.0f;
        }
        if (pass >= slide_from(w, i, false))
            l.dx = std::min(d, l.dx + d / 20.0f);
        if (w->type == 9)
            l.turn -= 30.0f;
        put(w, i, row_x(w, i) - l.dx, w->y);
        KySprZRotSet(w->grp[0], static_cast<int16_t>(i), l.turn);
    }
}

// Vertical split (type 10) and diagonal (type 11): the halves come in from above and below
// (or both from above, outwards), the middle letter zooms.
void vsplit_at(MgSeqWork* w, int i, float off) {
    const float rx = row_x(w, i);
    const bool left = left_half(w, i);
    if (w->type == 10) {
        KySprPosSet(w->grp[0], static_cast<int16_t>(i), rx, left ? w->y - off : w->y + off);
        KySprScaleSet(w->grp[0], static_cast<int16_t>(i), 1.0f, 1.0f);
    } else {
        put(w, i, left ? rx - off : rx + off, w->y - off);
    }
}
bool vsplit_moves(const MgSeqWork* w, int i) {
    return !(odd(w) && i == middle(w));
}
void vsplit_start(MgSeqWork* w, bool entry) {
    const float d = w->y + 56.0f;
    for (int i = 0; i < MgBannerLetters(w); ++i) {
        MgBanner.letter[i].dx = entry ? d : 0.0f;
        if (!entry)
            put(w, i, row_x(w, i), w->y, 0.0f);
        else if (vsplit_moves(w, i))
            vsplit_at(w, i, d);
        else
            put(w, i, row_x(w, i), w->y, 0.0f);
    }
}
void vsplit_entry(MgSeqWork* w, int32_t f) {
    const float d = w->y + 56.0f;
    for (int i = 0; i < MgBannerLetters(w); ++i) {
        if (!vsplit_moves(w, i))
            continue;
        MgBannerLetter& l = MgBanner.letter[i];
        if (f >= 20)
            l.dx = std::max(0.0f, l.dx - d / 20.0f);
        vsplit_at(w, i, l.dx);
    }
    if (odd(w))
        middle_zoom(w, f - 20);
}
void vsplit_exit(MgSeqWork* w, int32_t pass) {
    const float d = w->y + 56.0f;
    for (int i = 0; i < MgBannerLetters(w); ++i) {
        if (!vsplit_moves(w, i))
            continue;
        MgBannerLetter& l = MgBanner.letter[i];
        if (pass == 0)
            l.dx = 0.0f;
        l.dx = std::min(d, l.dx + d / 20.0f);
        vsplit_at(w, i, l.dx);
    }
    if (odd(w))
        middle_swell(w, pass);
}

// Stamp (type 12): the letters land one by one from large, fading in; as each lands its
// five echo copies (groups 1-5) swell from it and fade out, trembling.
constexpr int kStampCopies = 6;
int32_t stamp_active(int32_t f) {
    if (f < 1)
        return 0;
    if (f < 9)
        return 1;
    if (f < 31)
        return 3;
    return 3 + 2 * ((f - 31) / 14 + 1);
}
void stamp_echoes_hide(MgSeqWork* w) {
    for (int k = 1; k < kStampCopies; ++k)
        for (int16_t m = 0; w->grp[k] >= 0 && m < w->memberNum; ++m)
            KySprAttrSet(w->grp[k], m, KYSPR_ATTR_DISPOFF);
}
void stamp_start(MgSeqWork* w, bool entry) {
    for (int k = 1; k < kStampCopies; ++k)
        MgSeqGrpCopy(w, 0);
    for (int k = 1; k < kStampCopies; ++k)
        if (w->grp[k] >= 0) {
            KySprGrpPosSet(w->grp[k], 0.0f, 0.0f);
            for (int16_t m = 0; m < w->memberNum; ++m)
                KySprPriSet(w->grp[k], m, static_cast<int16_t>(5 + k));
        }
    stamp_echoes_hide(w);
    for (int i = 0; i < MgBannerLetters(w); ++i) {
        MgBannerLetter& l = MgBanner.letter[i];
        l.speed = entry ? 21.0f : 1.0f; // the letter's scale
        l.dx = entry ? 0.0f : 1.0f;     // its transparency
        MgBanner.trailPass[i] = 0;      // passes since it landed
        put(w, i, row_x(w, i), w->y, entry ? 0.0f : 0.0f);
        KySprTPLvlSet(w->grp[0], static_cast<int16_t>(i), l.dx);
    }
}
// Echo k of a landed letter, p passes on: scale 1 + 0.02 k p, transparency 0.5 - 0.02 p.
void stamp_echo(MgSeqWork* w, int i, int32_t p) {
    for (int k = 1; k < kStampCopies; ++k) {
        const int16_t g = w->grp[k], m = static_cast<int16_t>(i);
        if (g < 0)
            continue;
        const float tp = 0.5f - 0.02f * static_cast<float>(p);
        if (tp <= 0.0f) {
            KySprAttrSet(g, m, KYSPR_ATTR_DISPOFF);
            continue;
        }
        const float scale = 1.0f + 0.02f * static_cast<float>(k * p);
        const float jx = (KyRandF() * 2.0f - 1.0f) * 0.7f, jy = (KyRandF() * 2.0f - 1.0f) * 0.7f;
        KySprAttrReset(g, m, KYSPR_ATTR_DISPOFF);
        KySprPosSet(g, m, row_x(w, i) + jx, w->y + jy);
        KySprScaleSet(g, m, scale * w->scaleX, scale * w->scaleY);
        KySprTPLvlSet(g, m, tp);
    }
}
void stamp_entry(MgSeqWork* w, int32_t f) {
    const float step = MgSeqLang == 0 ? 20.0f / 22.0f : 20.0f / 24.0f;
    const int active = stamp_active(f);
    for (int i = 0; i < MgBannerLetters(w) && i < active; ++i) {
        MgBannerLetter& l = MgBanner.letter[i];
        l.speed = std::max(1.0f, l.speed - step);
        l.dx = std::min(1.0f, l.dx + 0.017f);
        if (l.speed <= 1.0f) {
            l.dx = 1.0f;
            stamp_echo(w, i, MgBanner.trailPass[i]++);
        }
        put(w, i, row_x(w, i), w->y, l.speed);
        KySprTPLvlSet(w->grp[0], static_cast<int16_t>(i), l.dx);
    }
}
void stamp_exit(MgSeqWork* w, int32_t pass) {
    for (int i = 0; i < MgBannerLetters(w); ++i) {
        MgBannerLetter& l = MgBanner.letter[i];
        if (pass == 0) {
            l.speed = 1.0f;
            l.dx = 1.0f;
        }
        if (pass < 8 * i)
            continue;
        l.speed += 1.5f;
        l.dx = std::max(0.0f, l.dx - 0.07f);
        put(w, i, row_x(w, i), w->y, l.speed);
        KySprTPLvlSet(w->grp[0], static_cast<int16_t>(i), l.dx);
    }
}

struct Style {
    void (*start)(MgSeqWork* w, bool entry);
    void (*entry)(MgSeqWork* w, int32_t frame);
    void (*exit)(MgSeqWork* w, int32_t pass);
};
const Style kDrop = {drop_start, drop_entry, drop_exit};
const Style kCurve = {curve_start, curve_entry, curve_exit};
const Style kSpiral = {spiral_start, spiral_entry, spiral_exit};
const Style kSlide = {slide_start, slide_entry, slide_exit};
const Style kVSplit = {vsplit_start, vsplit_entry, vsplit_exit};
const Style kStamp = {stamp_start, stamp_entry, stamp_exit};

const Style& style_of(uint8_t type) {
    switch (type) {
    case 3:
    case 5:
        return kCurve;
    case 6:
        return kSpiral;
    case 8:
    case 9:
        return kSlide;
    case 10:
    case 11:
        return kVSplit;
    case 12:
        return kStamp;
    default:
        return kDrop;
    }
}

// Where the entry ends and the pulse with its sound starts.
int32_t entry_end(const MgSeqWork* w) {
    return w->type == 12 ? (MgSeqLang == 0 ? 110 : 123) : 60;
}

void pulse(MgSeqWork* w, int32_t f) {
    const float z = 1.0f + 0.5f * MgSin(static_cast<float>(f - entry_end(w)) * 9.0f);
    MgBanner.zoom = z;
    zoomed_row(w, z);
}

void entry_pass(MgSeqWork* w, int32_t f) {
    const int32_t end = entry_end(w);
    if (w->stage == 1) {
        if (f < end)
            style_of(w->type).entry(w, f);
        else
            pulse(w, std::min(f, end + 20));
        if (at(f, end)) {
            if (w->type == 12)
                stamp_echoes_hide(w);
            KyAudSePlay(25);
            w->stat |= MGSEQ_STAT_MOMENT;
        }
        if (f >= end + 20) {
            w->stat |= MGSEQ_STAT_CLOSING;
            w->stage = 0;
            w->frames = static_cast<uint16_t>(end + 50);
            zoomed_row(w, 1.0f);
        }
    }
}

void exit_pass(MgSeqWork* w, int32_t f) {
    if (w->stage != 1)
        return;
    if (f < 20) {
        float z = MgSin(static_cast<float>(f) * 4.5f);
        MgBanner.zoom = z;
        zoomed_row(w, z);
    } else if (f < 50) {
        zoomed_row(w, 1.0f);
    } else {
        style_of(w->type).exit(w, MgBanner.exitPass);
        ++MgBanner.exitPass;
    }
    if (at(f, 20)) {
        KyAudSePlay(w->phase == 1 ? 26 : 28);
        w->stat |= MGSEQ_STAT_MOMENT;
    }
    if (f > (w->type == 12 ? 179 : 119)) {
        w->stage = 0;
        w->stat |= MGSEQ_STAT_ENDED;
    }
}
} // namespace

int MgBannerLetters(const MgSeqWork* w) {
    return std::clamp<int>(w->memberNum, 0, MGBANNER_LETTERS);
}

float MgSin(float degrees) {
    return std::sin(degrees * static_cast<float>(M_PI / 180.0));
}
float MgCos(float degrees) {
    return std::cos(degrees * static_cast<float>(M_PI / 180.0));
}

bool MgBannerFade(MgSeqWork* w, bool scale) {
    if (w->frame >= w->frames && w->stage == 0) {
        w->stat |= MGSEQ_STAT_CLOSING;
        w->stage = -1;
        w->time = 0.0f;
    }
    if (w->stage != -1)
        return false;
    w->time += 0.1f * static_cast<float>(MgSeqRetrace);
    float tp = 1.0f - w->time;
    if (tp <= 0.0f) {
        tp = 0.0f;
        w->stage = 0;
        w->stat |= MGSEQ_STAT_ENDED;
    }
    MgBanner.fade = tp;
    for (int16_t g : w->grp) {
        if (g < 0)
            continue;
        KySprGrpTPLvlSet(g, tp);
        if (scale)
            KySprGrpScaleSet(g, tp, tp);
    }
    return true;
}

extern "C" int32_t MgBannerInit(MgSeqWork* w, va_list args) {
    const int32_t a = arg(args);
    if (a == 2) {
        MgTrailStart(w);
        return 1;
    }
    w->phase = static_cast<uint16_t>(a);
    w->stage = 1;
    w->time = 0.0f;
    if (MgSeqMesCreate(w, a == 0 ? kStartMes : kFinishMes) == MGSEQ_NONE)
        return 0;
    const int16_t grp = w->grp[0];
    // The shared letter state holds 16: letters past it stay hidden.
    for (int16_t m = 0; m < w->memberNum; ++m) {
        KySprPriSet(grp, m, 5);
        if (m >= MGBANNER_LETTERS)
            KySprAttrSet(grp, m, KYSPR_ATTR_DISPOFF);
    }
    KySprGrpPosSet(grp, 0.0f, 0.0f);
    MgBanner = {};
    MgBanner.zoom = MgBanner.fade = 1.0f;
    style_of(w->type).start(w, a == 0);
    MgPauseEnable(0);
    return 1;
}

extern "C" int32_t MgBannerExec(MgSeqWork* w) {
    const int32_t f = w->frame;
    if (!MgBannerFade(w, false)) {
        if (w->phase == 0)
            entry_pass(w, f);
        else
            exit_pass(w, f);
    }
    w->frame = static_cast<uint16_t>(w->frame + MgSeqRetrace);
    if (!MgSeqKillFlag && !(w->stat & MGSEQ_STAT_ENDED))
        return 1;
    MgSeqSprKill(w);
    if (w->phase == 0)
        MgPauseEnable(1);
    return 0;
}

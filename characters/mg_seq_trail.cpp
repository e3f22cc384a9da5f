// Sequence type 13, the trail banner: six copies of one word, whose letters jump one after
// another while the fainter copies follow a pass behind.
#include "characters/mg_seq_banner.h"
#include "src/game/kyaud.h"
#include "src/game/sprite.h"

#include <algorithm>

namespace {
constexpr uint32_t kDrawMes = 0x42000D;
constexpr uint8_t kTrailType = 13;

float trail_row_x(const MgSeqWork* w, int i) {
    const int n = MgBannerLetters(w);
    float x = w->x + static_cast<float>(56 * i - 28 * n + 28) * w->scaleX;
    if (MgSeqLang == 1 && i < 2)
        x += 16.0f * w->scaleX;
    return x;
}

void copy_place(const MgSeqWork* w, int k, float scale) {
    const int16_t grp = w->grp[k];
    if (grp < 0)
        return;
    for (int i = 0; i < MgBannerLetters(w); ++i) {
        KySprPosSet(grp, static_cast<int16_t>(i), trail_row_x(w, i), MgBanner.trailY[k][i]);
        KySprScaleSet(grp, static_cast<int16_t>(i), scale * w->scaleX, scale * w->scaleY);
    }
}
} // namespace

void MgTrailStart(MgSeqWork* w) {
    w->type = kTrailType;
    w->phase = 2;
    w->stage = 1;
    w->time = 0.0f;
    w->frame = 0;
    MgBanner = {};
    MgBanner.zoom = MgBanner.fade = 1.0f;
    for (auto& copy : MgBanner.trailY)
        std::fill(std::begin(copy), std::end(copy), w->y);
    MgBanner.activeNum = 1;
    if (MgSeqMesCreate(w, kDrawMes) == MGSEQ_NONE)
        return;
    for (int k = 1; k < MGTRAIL_COPIES; ++k)
        MgSeqGrpCopy(w, 0);
    const int n = MgBannerLetters(w);
    if (n >= 7)
        w->scaleX = 6.0f / static_cast<float>(n);
    for (int k = 0; k < MGTRAIL_COPIES; ++k) {
        const int16_t grp = w->grp[k];
        if (grp < 0)
            continue;
        KySprGrpPosSet(grp, 0.0f, 0.0f);
        for (int16_t m = 0; m < w->memberNum; ++m) {
            KySprPriSet(grp, m, static_cast<int16_t>(k + 5));
            KySprTPLvlSet(grp, m, 1.0f / static_cast<float>(k + 1));
            if (k > 0 || m >= MGBANNER_LETTERS)
                KySprAttrSet(grp, m, KYSPR_ATTR_DISPOFF);
        }
        copy_place(w, k, k == 0 ? 0.0f : 1.0f);
    }
}

extern "C" int32_t MgTrailInit(MgSeqWork* w, va_list) {
    MgTrailStart(w);
    return 1;
}

extern "C" int32_t MgTrailExec(MgSeqWork* w) {
    const int32_t f = w->frame;
    const int32_t r = std::max(MgSeqRetrace, 1);
    if (w->stage == 1) {
        if (f <= 20)
            copy_place(w, 0, MgSin(static_cast<float>(f) * 4.5f));
        if (f <= 20 && 20 < f + r) {
            KyAudSePlay(28);
            w->stat |= MGSEQ_STAT_MOMENT;
        }
        if (f >= 140) {
            const int n = MgBannerLetters(w);
            for (int k = MGTRAIL_COPIES - 1; k > 0; --k)
                std::copy(std::begin(MgBanner.trailY[k - 1]), std::end(MgBanner.trailY[k - 1]),
                          std::begin(MgBanner.trailY[k]));
            for (int i = 0; i < n && i < MgBanner.activeNum; ++i) {
                const float m = static_cast<float>(++MgBanner.trailPass[i]);
                // A letter lands after 20 passes and stays on its row.
                const float h = m <= 20.0f ? 36.0f * m - 1.8f * m * m : 0.0f;
                MgBanner.trailY[0][i] = w->y - h;
            }
            if ((f - 140) % 10 == 9)
                ++MgBanner.activeNum;
            for (int k = 0; k < MGTRAIL_COPIES; ++k) {
                if (w->grp[k] < 0)
                    continue;
                for (int16_t i = 0; i < n; ++i)
                    KySprAttrReset(w->grp[k], i, KYSPR_ATTR_DISPOFF);
                copy_place(w, k, 1.0f);
            }
        }
        if (f > 209) {
            w->stage = 0;
            w->stat |= MGSEQ_STAT_ENDED;
        }
    }
    w->frame = static_cast<uint16_t>(w->frame + MgSeqRetrace);
    if (!MgSeqKillFlag && !(w->stat & MGSEQ_STAT_ENDED))
        return 1;
    MgSeqSprKill(w);
    return 0;
}

// The status panels' process: each frame it writes the numbers, badges, capsule icons and
// computer markers, steps the moves and keeps the star-distance display; the pause hook
// takes placed panels off the screen while the pause screen is open.
#include "runtime/config/window_policy.h"
#include "src/board/board.h"
#include "src/board/board_math.h"
#include "src/board/board_state.h"
#include "src/board/capsules/capsule.h"
#include "src/board/events/events.h"
#include "src/board/players/players.h"
#include "src/board/screens/pause_panels.h"
#include "src/board/spaces/spaces.h"
#include "src/game/gamework.h"
#include "src/game/sprite.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {
constexpr uint16_t kComputer = 0x4;
constexpr int32_t kEmpty = 255;
constexpr int32_t kStarType = 7;
constexpr int32_t kDistMax = 99; // the digit sheet has two places
constexpr float kDistOnX = 472.0f, kDistOffX = 700.0f, kDistY = 72.0f;
constexpr float kCapsuleY[4] = {34, -34, -32, 32};
// Opposite the capsule row; the board itself uses modes 0 and 1.
constexpr float kMarkerY[4] = {-32, 32, 32, -32};
constexpr double kQuarter = std::numbers::pi / 2.0;

bool s_remembered[TQ_STATUS_PANELS];

void show(int16_t g, int16_t m, bool on) {
    if (on)
        KySprAttrReset(g, m, KYSPR_ATTR_DISPOFF);
    else
        KySprAttrSet(g, m, KYSPR_ATTR_DISPOFF);
}

float margin() {
    return widescreen_x_margin();
}

void capsule_icon(tqStatusWork& w, int32_t j, int32_t kind, float x, float y, bool pulse) {
    auto m = static_cast<int16_t>(18 + j);
    if (kind == kEmpty || kind < 0 || !(w.flags & TQ_STATUS_CAPSULES)) {
        show(w.group, m, false);
        return;
    }
    KySprBankSet(w.group, m, static_cast<int16_t>(tqCapsuleGroupGet(kind)));
    KySprPosSet(w.group, m, x, y);
    show(w.group, m, true);
    if (!pulse)
        return;
    float s = 1.0f;
    if (j == w.hilite) {
        s = static_cast<float>(1.0 + std::fabs(std::cos(8.0 * w.pulse * std::numbers::pi / 180.0)));
        w.pulse++;
    }
    KySprScaleSet(w.group, m, s, s);
}

void team_update(int32_t t) {
    tqStatusWork& w = tqStatusPanel[t];
    if (!(w.flags & TQ_STATUS_CREATED))
        return;
    KySprBankSet(w.group, 2, static_cast<int16_t>(tqTeamRankGet(t) + 2 * t));
    tqStatusNumSet(w.group, 3, tqTeamCoinGet(t));
    tqStatusNumSet(w.group, 7, tqTeamStarGet(t));
    for (int32_t j = 0; j < 5; j++)
        capsule_icon(w, j, tqTeamCapsuleGet(t, j), -24.0f + 24.0f * j, 34.0f, false);
    constexpr float markerX[2] = {-48, 16};
    for (int32_t n = 0; n < 2; n++) {
        auto m = static_cast<int16_t>(15 + n);
        int32_t p = tqTeamPlayerGet(t, n);
        bool com = p >= 0 && p < 4 && (GwPlayer[p].flag1 & kComputer);
        if (com)
            KySprPosSet(w.group, m, markerX[n], -32);
        show(w.group, m, com);
    }
    tqStatusMoveStep(t);
}

void player_update(int32_t i) {
    tqStatusWork& w = tqStatusPanel[i];
    if (!(w.flags & TQ_STATUS_CREATED))
        return;
    bool party = tq_party();
    if (!party && i > 0) {
        for (int16_t m = 0; m < TQ_STATUS_MEMBERS; m++)
            show(w.group, m, false);
        w.flags &= ~TQ_STATUS_MOVING;
        return;
    }
    int32_t r = tqPlayerRankGet(i) & 3;
    GwPlayer[i].rank = static_cast<uint16_t>(r);
    KySprBankSet(w.group, 2, static_cast<int16_t>(r));
    tqStatusNumSet(w.group, 3, tqPlayerCoinGet(i));
    tqStatusNumSet(w.group, 7, party ? tqPlayerStarGet(i) : tqSoloMgCount());
    int32_t mode = static_cast<int32_t>((w.flags & TQ_STATUS_MODE_MASK) >> TQ_STATUS_MODE_SHIFT);
    bool lit = false;
    for (int32_t j = 0; j < 3; j++) {
        int32_t kind = tqPlayerCapsuleGet(i, j);
        capsule_icon(w, j, kind, 24.0f + 24.0f * j, kCapsuleY[mode], true);
        lit = lit || (j == w.hilite && kind != kEmpty && (w.flags & TQ_STATUS_CAPSULES));
    }
    // The pulse starts over once nothing is highlighted.
    if (!lit)
        w.pulse = 0;
    bool com = (GwPlayer[i].flag1 & kComputer) != 0;
    if (com)
        KySprPosSet(w.group, 15, -16, kMarkerY[mode]);
    show(w.group, 15, com);
    tqStatusMoveStep(i);
}

void dist_update() {
    tqStatusDistWork& d = tqStatusDist;
    if (!d.present)
        return;
    KySprGrpPosSet(d.group, (d.shown ? kDistOnX : kDistOffX) + margin(), kDistY);
    if (!d.shown)
        return;
    int32_t cur = GwSystem.curPlayer;
    int32_t v = cur < 4 ? tqMasuDistType(GwPlayer[cur].space, kStarType) : -1;
    bool far = v > 1;
    for (int16_t m : {1, 2})
        show(d.group, m, far);
    for (int16_t m : {3, 4})
        show(d.group, m, !far);
    if (v < 0 || v >= tqMasuNumGet())
        v = 0;
    v = std::min(v, kDistMax);
    show(d.group, 5, v >= 10);
    if (v >= 10)
        KySprBankSet(d.group, 5, static_cast<int16_t>(v / 10));
    KySprBankSet(d.group, 6, static_cast<int16_t>(v % 10 + (v >= 1 && v <= 5 ? 9 : 0)));
    if (v != d.prev) {
        d.pulse = 7;
        d.pulseLen = 8;
        d.prev = v;
    }
    d.value = v;
    if (d.pulse > 0) {
        d.pulse--;
        float s = 1.0f + 0.5f * tqSinD(static_cast<float>(d.pulse) / d.pulseLen * 90.0f);
        for (int16_t m : {5, 6})
            KySprScaleSet(d.group, m, s, s);
    }
}
} // namespace

extern "C" {
void tqStatusNumSet(int16_t group, int16_t member, int32_t value) {
    value = std::clamp(value, 0, 999);
    auto ones = member, tens = static_cast<int16_t>(member + 1),
         hundreds = static_cast<int16_t>(member + 2);
    KySprBankSet(group, hundreds, static_cast<int16_t>(value >= 100 ? value / 100 : 10));
    show(group, hundreds, true);
    show(group, tens, true);
    int32_t b = value % 100;
    // From 100 up both places show, or 105 would read as 15.
    if (b < 10 && value < 100) {
        KySprBankSet(group, tens, static_cast<int16_t>(b));
        show(group, ones, false);
        return;
    }
    KySprBankSet(group, tens, static_cast<int16_t>(b / 10));
    KySprBankSet(group, ones, static_cast<int16_t>(b % 10));
    show(group, ones, true);
}

void tqStatusMoveStep(int32_t panel) {
    tqStatusWork& w = tqStatusPanel[panel];
    if (!(w.flags & TQ_STATUS_MOVING))
        return;
    if (w.counter < w.duration) {
        w.counter++;
        double t = static_cast<double>(w.counter) / w.duration;
        double e = w.curve == 1 ? std::sin(t * kQuarter)
                 : w.curve == 2 ? 1.0 - std::cos(t * kQuarter)
                                : t;
        float x = w.start[0] + static_cast<float>((w.target[0] - w.start[0]) * e);
        float y = w.start[1] + static_cast<float>((w.target[1] - w.start[1]) * e);
        tqStatusGroupPut(w.group, x, y);
    }
    if (w.counter < w.duration)
        return;
    w.flags &= ~TQ_STATUS_MOVING;
    if (margin() != 0.0f) {
        float x = 0;
        tqStatusPanelPosNoGet(panel, &x, nullptr);
        if (x != w.target[0])
            tqStatusGroupPut(w.group, w.target[0], w.target[1]);
    }
}

void tqStatusUpdate(void) {
    if (tq_team()) {
        for (int32_t t = 0; t < 2; t++)
            team_update(t);
    } else {
        for (int32_t i = 0; i < 4; i++)
            player_update(i);
    }
    dist_update();
}

void tqStatusProc(void) {
    tqPauseHookAdd(tqStatusPauseHook);
    for (;;) {
        tqStatusUpdate();
        KyPrcYield();
    }
}

void tqStatusPauseHook(int32_t flag) {
    if (flag == 0) {
        for (int32_t i = 0; i < TQ_STATUS_PANELS; i++) {
            tqStatusWork& w = tqStatusPanel[i];
            s_remembered[i] = (w.flags & TQ_STATUS_CREATED) && (w.flags & TQ_STATUS_PLACED);
            if (s_remembered[i])
                tqStatusGroupPut(w.group, w.start[0], w.start[1]);
        }
        if (tqStatusDist.present)
            KySprGrpPosSet(tqStatusDist.group, kDistOffX + margin(), kDistY);
        return;
    }
    for (int32_t i = 0; i < TQ_STATUS_PANELS; i++) {
        tqStatusWork& w = tqStatusPanel[i];
        if (s_remembered[i] && (w.flags & TQ_STATUS_CREATED))
            tqStatusGroupPut(w.group, w.target[0], w.target[1]);
        s_remembered[i] = false;
    }
    if (tqStatusDist.present) {
        if (!tqPauseActive())
            tqStatusDist.shown = 1;
        KySprGrpPosSet(tqStatusDist.group, kDistOnX + margin(), kDistY);
    }
}
}

// The open and close animations of plain windows: the frame turns in about x on its
// grid, a face spins and grows in. Each frame is one yield of the caller's process.
#include "src/game/window.h"

#include "src/game/window_internal.h"

#include <cmath>

namespace {
constexpr float kDeg = static_cast<float>(M_PI) / 180.0f;

void angle(const KYWINDOW* w, int16_t m, float x) {
    if (w->spr[m] >= 0)
        KySprRot3DAngleSet(w->spr[m], x, 0.0f, 0.0f);
}
void frame_angle(const KYWINDOW* w, float x) {
    angle(w, KYWIN_MEMBER_BG, x);
    angle(w, KYWIN_MEMBER_EDGE, x);
}
} // namespace

extern "C" void KyWinOpen(int16_t window) {
    KYWINDOW* w = KyWinGet(window);
    if (!w)
        return;
    KyWinTextClear(w);
    bool face = w->spr[KYWIN_MEMBER_FACE] >= 0;
    frame_angle(w, 90.0f);
    angle(w, KYWIN_MEMBER_FACE, 90.0f);
    KyWinDispOn(window);
    for (int k = 1; k <= 10; ++k) {
        KyPrcYield();
        if (!(w = KyWinGet(window)))
            return;
        frame_angle(w, 90.0f - 9.0f * k);
    }
    if (!face) {
        frame_angle(w, 0.0f);
        return;
    }
    for (int k = 1; k <= 10; ++k) {
        KyPrcYield();
        if (!(w = KyWinGet(window)))
            return;
        float a = 90.0f - 9.0f * k;
        angle(w, KYWIN_MEMBER_FACE, -3.0f * a);
        float s = (1.0f - std::sin(a * kDeg)) * 0.5f + 0.5f;
        KySprScaleSet(w->grp, KYWIN_MEMBER_FACE, s, s);
    }
}

extern "C" void KyWinClose(int16_t window) {
    KYWINDOW* w = KyWinGet(window);
    if (!w)
        return;
    KyWinTextClear(w);
    if (w->spr[KYWIN_MEMBER_FACE] >= 0) {
        static const float kScale[5] = {0.690983f, 0.41221476f, 0.19098301f, 0.048943482f, 0.0f};
        for (float s : kScale) {
            KySprScaleSet(w->grp, KYWIN_MEMBER_FACE, s, s);
            KyPrcYield();
            if (!(w = KyWinGet(window)))
                return;
        }
    }
    for (int k = 1; k <= 10; ++k) {
        frame_angle(w, 9.0f * k);
        KyPrcYield();
        if (!(w = KyWinGet(window)))
            return;
    }
    frame_angle(w, 90.0f);
    KyWinDispOff(window);
}

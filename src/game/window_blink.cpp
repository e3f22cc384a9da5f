// Blink windows: a window with a title bar and two highlight layers that pulse
// outwards in turn, opened and closed by scaling the whole group.
#include "src/game/window.h"

#include "runtime/memory/game_heaps.h"
#include "src/game/window_internal.h"

#include <cmath>

namespace {
constexpr uint32_t kTitle = 0xF20001, kHighlight = 0xF2000A;
constexpr int16_t kLayerA = 4, kLayerB = 5;
constexpr float kDeg = static_cast<float>(M_PI) / 180.0f;

KYWINBLINK* s_blink[KYWIN_MAX];

KYWINBLINK* blink_of(int16_t window) {
    return window >= 0 && window < KYWIN_MAX ? s_blink[window] : nullptr;
}

void pulse(KYWINDOW* w, int16_t m, int16_t& cnt) {
    if (cnt < 0)
        return;
    float fw = static_cast<float>(w->w), fh = static_cast<float>(w->h);
    float sx = 1.0f + ((fw + 50.0f) / fw - 1.0f) * cnt * 0.025f;
    float sy = 1.0f + ((fh + 50.0f) / fh - 1.0f) * cnt * 0.025f;
    KySprScaleSet(w->grp, m, sx, sy);
    KySprTPLvlSet(w->grp, m, (1.0f - cnt * 0.025f) * 0.7f);
    cnt = cnt >= 40 ? 0 : static_cast<int16_t>(cnt + 1);
}

void group_scale(KYWINDOW* w, float s) {
    KySprGrpScaleSet(w->grp, s, s);
}
} // namespace

void KyWinBlinkRelease(int16_t window) {
    KYWINBLINK* b = blink_of(window);
    if (!b)
        return;
    if (b->proc)
        KyPrcTerminate(b->proc);
    KyMemDirectFree(b);
    s_blink[window] = nullptr;
}

extern "C" void KyWinBlinkProc(void) {
    auto* b = static_cast<KYWINBLINK*>(KyPrcSelf()->user);
    for (;;) {
        if (KYWINDOW* w = KyWinGet(b->window)) {
            pulse(w, kLayerA, b->cntA);
            pulse(w, kLayerB, b->cntB);
        }
        KyPrcYield();
    }
}

extern "C" int16_t KyWinBlinkCreate(float x, float y, int16_t width, int16_t height) {
    int16_t win = KyWinCreate(x, y, width, static_cast<int16_t>(height + 44), 2);
    KYWINDOW* w = KyWinGet(win);
    if (!w)
        return -1;
    auto* b = static_cast<KYWINBLINK*>(KyMemDirectMalloc(HEAP_HEAP, sizeof(KYWINBLINK)));
    if (!b) {
        KyWinKill(win);
        return -1;
    }
    *b = {win, -1, -1, nullptr};
    s_blink[win] = b;
    KySprTPLvlSet(w->grp, KYWIN_MEMBER_BG, 0.9f);
    if (KyWinMemberCreate(w, KYWIN_MEMBER_FACE, KyWinAramAnimRead(kTitle), w->pri, 0) >= 0)
        KySprPosSet(w->grp, KYWIN_MEMBER_FACE, 0.0f, static_cast<float>(28 - w->h / 2));
    for (int16_t m : {kLayerA, kLayerB}) {
        KYANM* anim = KyWinAramAnimRead(kHighlight);
        if (KyWinMemberCreate(w, m, anim, static_cast<int16_t>(w->pri + 2), 0) < 0) {
            KyWinAnimDrop(anim);
            continue;
        }
        KyWinTileMapSet(w, KyWinTileMapCreate(w), {m});
        KySprColorSet(w->grp, m, 192, 0, 0);
    }
    w->top = 52;
    w->left = static_cast<int16_t>(w->left + 4);
    w->right = static_cast<int16_t>(w->right - 4);
    b->proc = KyPrcCreate(KyWinBlinkProc, 100, 4096, 0);
    if (b->proc) {
        KyPrcFlagsSet(b->proc, KYPRC_FLAG_EXEMPT_A | KYPRC_FLAG_EXEMPT_B);
        b->proc->user = b;
    }
    KySprGrpCenterSet(w->grp, 0.0f, 0.0f);
    KySprGrpPosSet(w->grp, w->x + static_cast<float>(w->w / 2),
                   w->y + static_cast<float>(w->h / 2));
    KyWinDispOff(win);
    w->keyPlayer = 0x01;
    return win;
}

extern "C" void KyWinBlinkOpen(int16_t window) {
    KYWINDOW* w = KyWinGet(window);
    if (!w)
        return;
    KyWinTextClear(w);
    if (!(w->attr & KYWIN_ATTR_DISPOFF))
        return;
    w->stat = KYWIN_STAT_IDLE;
    KyWinDispOn(window);
    for (int k = 1; k <= 8; ++k) {
        group_scale(w, std::sin(k / 8.0f * 120.0f * kDeg) * 1.1547005f);
        KyPrcYield();
        if (!(w = KyWinGet(window)))
            return;
    }
    if (KYWINBLINK* b = blink_of(window)) {
        b->cntA = 0;
        b->cntB = 20;
    }
}

extern "C" void KyWinBlinkClose(int16_t window) {
    KYWINDOW* w = KyWinGet(window);
    if (!w)
        return;
    KyWinTextClear(w);
    w->stat = KYWIN_STAT_IDLE;
    if (w->attr & KYWIN_ATTR_DISPOFF)
        return;
    if (KYWINBLINK* b = blink_of(window))
        b->cntA = b->cntB = -1;
    for (int k = 1; k <= 8; ++k) {
        group_scale(w, std::sin((1.0f - k / 8.0f) * 120.0f * kDeg) * 1.1547005f);
        KyPrcYield();
        if (!(w = KyWinGet(window)))
            return;
    }
    KyWinDispOff(window);
}

extern "C" void KyWinBlinkKill(int16_t window) {
    KyWinBlinkRelease(window);
    KyWinKill(window);
}
